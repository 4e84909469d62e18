// Handlers of the connection and world messages: disconnection, the server's
// block, the map checks, the admin teleport, reputation and gold, server and
// script variables, alignment.
#include "client/game/dispatch_handlers.h"
#include "client/world/server_variables.h"
#include "shared/logger.h"

namespace qm {

void HandleDisconnect(DispatchContext& ctx, MessageFields&) { ctx.Game.Quitter = true; }

void HandleBloque(DispatchContext& ctx, MessageFields&) { ctx.Game.PlayerBlocked = true; }

void HandleDebloque(DispatchContext& ctx, MessageFields&) { ctx.Game.PlayerBlocked = false; }

// Every map's files are checked again at its next load.
void HandleReinitMap(DispatchContext& ctx, MessageFields&) {
  for (TCarte& map : ctx.Game.Tables.MapList) map.SommeCrc = -1;
}

// Only the last one of an answer is carried out, after all its messages.
void HandleGoAdmin(DispatchContext& ctx, MessageFields& f) {
  std::string map = f.Text();
  const std::int32_t x = f.Int32();
  const std::int32_t y = f.RestInt32();
  ctx.Answer.GoAdminCarte = std::move(map);
  ctx.Answer.GoAdminX = x;
  ctx.Answer.GoAdminY = y;
}

void HandleMsg38(DispatchContext& ctx, MessageFields& f) {
  const std::int32_t reputation = f.Int32();
  // Gold is 64-bit everywhere else; a 32-bit read would refuse a rich player.
  const std::int64_t gold = f.RestInt64();
  ctx.Game.Joueur.Reputation = reputation;
  ctx.Game.Joueur.Gold = gold;
  ctx.Game.KillPlayer = true;
  ctx.RefreshEvents();
}

// Only a variable the client has cached is updated; the others are fetched
// when a script needs them.
void HandleMsg133(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  const std::string value = f.Rest();
  if (IndexOfServerVariable(ctx.World, name) < 0) return;
  SetServerVariable(ctx.World, name, value);
  ctx.RefreshEvents();
}

void HandleMsg46(DispatchContext& ctx, MessageFields& f) {
  ctx.Game.Joueur.Alignement = static_cast<std::int16_t>(f.RestInt32());
  ctx.RefreshEvents();
  ctx.RefreshStatus();
}

void HandleMsg95(DispatchContext& ctx, MessageFields& f) {
  const std::int32_t index = f.Int32();
  const std::int32_t value = f.RestInt32();
  auto& vars = ctx.Game.Joueur.Variable;
  if (index < 0 || index >= static_cast<std::int32_t>(vars.size())) {
    // Not a reason to drop the rest of the answer: the other messages are sound.
    if (Log) Log->LogWarning("Variable hors limites : " + std::to_string(index), "GereMsg");
    return;
  }
  vars[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(value);
  ctx.RefreshEvents();
}

}  // namespace qm
