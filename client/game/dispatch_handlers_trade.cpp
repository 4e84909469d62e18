// Handlers of the trade messages: a request from another player, the window
// the server opens, the partner's changes, the lock, the cancel and the end.
// What they do to the windows goes through TradeHooks.
#include <limits>

#include "client/game/dispatch_handlers.h"
#include "client/graphics/character_lookup.h"
#include "client/graphics/character_sprites.h"
#include "client/state/trade_messages.h"
#include "shared/logger.h"

namespace qm {

TradeServices TradeHooks;

namespace {

bool TradeWindowOpen() { return TradeHooks.WindowOpen && TradeHooks.WindowOpen(); }

bool PartnerPresent(const DispatchContext& ctx, const std::string& name) {
  const TMChar* p = FindCharByName(ctx.Engine, name, kSpriteOtherPlayer);
  return p && !p->IsDead;
}

// The window states a trade request or a trade window closes (each window
// closes itself once its flag is clear).
void CloseOtherWindows(GameState& g) {
  g.SelectionActive = g.EquipOpen = g.InvSelectOpen = g.InDialogue = g.InvOrMagicOpen = false;
  g.ChatInputOpen = g.InputMode = g.MenuOpen = g.StatsOpen = g.MagasinOpen = g.CoffreOpen = false;
}

}  // namespace

std::int32_t ParseTradeGold(const std::string& text) {
  try {
    const std::int64_t n = ParseInt64(text);
    if (n > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (n < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(n);
  } catch (const DispatchError&) {
    // Beyond 64 bits or not a number at all: a digit string still means a
    // large offer, anything else none.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits) return std::numeric_limits<std::int32_t>::max();
    LogError("Or d'\xE9" "change illisible : " + text.substr(0, 40), "GereMsg");
    return 0;
  }
}

void HandleMsg13(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Rest();
  GameState& g = ctx.Game;
  const bool busy = g.PlayerDead || g.PlayerBlocked || g.Bloque || g.InDialogue || g.InputMode || g.EquipOpen ||
                    g.InvSelectOpen || g.YesNoOpen || g.MagasinOpen || g.CoffreOpen || g.EchangeOpen;
  if (busy || !PartnerPresent(ctx, name) || !TradeHooks.OpenRequest) {
    ctx.Send("91:" + g.MsgPrefix + "0");
    return;
  }
  g.YesNoOpen = true;
  CloseOtherWindows(g);
  TradeHooks.OpenRequest(name);
}

void HandleMsg18(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Rest();
  GameState& g = ctx.Game;
  // A waiting script keeps its box or prompt: the trade is refused rather
  // than the script left waiting on a window that is gone.
  const bool scriptWaits = ctx.World.ScriptWait != 0 || g.InDialogue || g.InputMode;
  if (g.PlayerDead || g.PlayerBlocked || g.Bloque || scriptWaits || TradeWindowOpen() || !PartnerPresent(ctx, name) ||
      !TradeHooks.OpenWindow) {
    ctx.Send("118:" + g.NameMap);
    return;
  }
  g.EchangeOpen = true;
  CloseOtherWindows(g);
  g.YesNoOpen = false;
  TradeHooks.OpenWindow(name);
}

void HandleMsg76(DispatchContext&, MessageFields& f) {
  const std::int32_t amount = ParseTradeGold(f.Rest());
  if (TradeWindowOpen() && TradeHooks.PartnerGold) TradeHooks.PartnerGold(amount);
}

void HandleMsg22(DispatchContext&, MessageFields& f) {
  const std::int32_t slot = f.Int32();
  f.Text();  // not used
  const std::int32_t object = f.RestInt32();
  if (slot < 0 || slot >= kTradeSlots) {
    LogError("Emplacement d'\xE9" "change hors limites : " + std::to_string(slot), "GereMsg");
    return;
  }
  if (TradeWindowOpen() && TradeHooks.PartnerObject) TradeHooks.PartnerObject(slot, object);
}

void HandleMsg121(DispatchContext& ctx, MessageFields&) {
  if (TradeWindowOpen()) ctx.Game.EchangeOpen = false;
  ctx.ShowServerMessage("L'\xE9" "change a \xE9t\xE9 annul\xE9");
}

void HandleMsg156(DispatchContext&, MessageFields&) {
  if (TradeWindowOpen() && TradeHooks.Lock) TradeHooks.Lock();
}

void HandleMsg102(DispatchContext& ctx, MessageFields&) {
  ctx.ReadPlayerInfo();
  if (TradeWindowOpen() && TradeHooks.FinishedByServer) TradeHooks.FinishedByServer();
  ctx.RefreshHealthFlask();
  ctx.RefreshManaFlask();
  ctx.RefreshStatus();
  ctx.RefreshEvents();
  ctx.Game.EchangeOpen = false;
}

}  // namespace qm
