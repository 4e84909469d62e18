// What drives the trade: the yes/no answer to another player's request, the
// controllers of the trade window's three lists, the gold typed on the
// keyboard, and what the server's trade messages do to the window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace qm {

class TCurseur;

// The request box's answer: "Oui" sends "85:" and opens the window at once
// (unless a script dialogue runs), "Non" sends "86:".
void CurseurDemandeEchange(TCurseur& c);
// List 0: the inventory; confirm offers the object in the first free slot.
void CurseurEchangeInventaire(TCurseur& c);
// List 1: the own offer; confirm takes the object back.
void CurseurEchangeOffre(TCurseur& c);
// List 2: "Accepter" and "Refuser".
void CurseurEchangeValider(TCurseur& c);

// A key-down while the trade window is open: the gold offer typed digit by
// digit, held within the player's gold and the offer's 32-bit field. Nothing
// once the player accepted or the partner locked the offers.
void TradeGoldKey(const SDL_Event& event);

// The dispatcher's side (TradeHooks).
void OpenTradeRequest(const std::string& name);
void OpenTradeWindow(const std::string& name);
bool TradeWindowExists();
void TradePartnerGold(std::int32_t amount);
void TradePartnerObject(int slot, std::int32_t object);
void TradeLock();
void TradeFinishedByServer();

}  // namespace qm
