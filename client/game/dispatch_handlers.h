// The handlers of the server messages, one per code of the catalogue. Each
// reads its fields in its fixed order (a bad one raises DispatchError) and
// applies the message. A handler added later is defined in its own file and
// registered by putting its name in its line of the catalogue
// (dispatch_catalogue.cpp).
#pragma once

#include "client/game/dispatcher.h"

namespace qm {

// Connection and world.
void HandleDisconnect(DispatchContext& ctx, MessageFields& f);  // "disconnect"
void HandleBloque(DispatchContext& ctx, MessageFields& f);      // "bloque"
void HandleDebloque(DispatchContext& ctx, MessageFields& f);    // "debloque"
void HandleReinitMap(DispatchContext& ctx, MessageFields& f);   // "reinitmap"
void HandleGoAdmin(DispatchContext& ctx, MessageFields& f);     // "goadmin"
void HandleMsg38(DispatchContext& ctx, MessageFields& f);       // reputation and gold
void HandleMsg133(DispatchContext& ctx, MessageFields& f);      // a server variable
void HandleMsg46(DispatchContext& ctx, MessageFields& f);       // alignment
void HandleMsg95(DispatchContext& ctx, MessageFields& f);       // a script variable

// Other players and monsters.
void HandleMsg4(DispatchContext& ctx, MessageFields& f);    // another player moves
void HandleMsg63(DispatchContext& ctx, MessageFields& f);   // another player's description
void HandleMsg122(DispatchContext& ctx, MessageFields& f);  // another player's new sprite sheet
void HandleMsg72(DispatchContext& ctx, MessageFields& f);   // another player's layer
void HandleMsg32(DispatchContext& ctx, MessageFields& f);   // another player's group
void HandleRes(DispatchContext& ctx, MessageFields& f);     // "res": revival
void HandleMsg8(DispatchContext& ctx, MessageFields& f);    // a monster moves or comes into view
void HandleMsg7(DispatchContext& ctx, MessageFields& f);    // attack pose of the last character
void HandleMsg1(DispatchContext& ctx, MessageFields& f);    // defence pose
void HandleMsg5(DispatchContext& ctx, MessageFields& f);    // spell pose
void HandleMsg3(DispatchContext& ctx, MessageFields& f);    // a character leaves

// Fights, spells and death.
void HandleMsg41(DispatchContext& ctx, MessageFields& f);  // a spell reaches a character
void HandleMsg43(DispatchContext& ctx, MessageFields& f);  // an area spell
void HandleMsg12(DispatchContext& ctx, MessageFields& f);  // health gained
void HandleMsg51(DispatchContext& ctx, MessageFields& f);  // mana gained
void HandleMsg52(DispatchContext& ctx, MessageFields& f);  // a fight won
void HandleDp(DispatchContext& ctx, MessageFields& f);     // "dp": a hit on the local player
void HandleMsg2(DispatchContext& ctx, MessageFields& f);   // a hit on another character
void HandleMsg9(DispatchContext& ctx, MessageFields& f);   // the local player's death

// Trade, speech and system lines.
void HandleMsg13(DispatchContext& ctx, MessageFields& f);   // a trade request
void HandleMsg18(DispatchContext& ctx, MessageFields& f);   // a trade accepted
void HandleMsg76(DispatchContext& ctx, MessageFields& f);   // the partner's gold offer
void HandleMsg22(DispatchContext& ctx, MessageFields& f);   // the partner's object offer
void HandleMsg121(DispatchContext& ctx, MessageFields& f);  // the trade was cancelled
void HandleMsg156(DispatchContext& ctx, MessageFields& f);  // the offers are locked
void HandleMsg102(DispatchContext& ctx, MessageFields& f);  // the trade is done
void HandleS(DispatchContext& ctx, MessageFields& f);       // "s": another player speaks
void HandleSi(DispatchContext& ctx, MessageFields& f);      // "si": a system line

}  // namespace qm
