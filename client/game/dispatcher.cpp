#include "client/game/dispatcher.h"

#include <algorithm>

#include "client/link/player_info.h"
#include "client/scene/event_pages.h"
#include "client/scene/map_loading.h"
#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {

DispatcherState Dispatcher;
DispatchServices DispatchHooks;

namespace {

// The request for unknown players names at most this many per answer; the
// others are asked for when they are announced again.
constexpr std::size_t kMaxUnknownNames = 21;
constexpr std::size_t kMapNameMax = 50;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// After the last message: a death that ended during the answer, the last
// admin teleport, the request for unknown players, the names that left.
void ClosingSteps(DispatchContext& ctx) {
  GameState& g = ctx.Game;
  AnswerState& a = ctx.Answer;

  if (!g.PlayerDead && a.MortAuDebut) {
    ctx.ReadPlayerInfo();
    ctx.RefreshManaFlask();
    ctx.RefreshHealthFlask();
  }

  if (!a.GoAdminCarte.empty() && a.GoAdminX > -1 && a.GoAdminY > -1 && !g.PlayerDead) {
    g.Joueur.MapName = a.GoAdminCarte.substr(0, kMapNameMax);
    g.Joueur.CaseX = static_cast<std::int16_t>(a.GoAdminX);
    g.Joueur.CaseY = static_cast<std::int16_t>(a.GoAdminY);
    ctx.World.TargetMapNumber = IndexOfMap(g.Tables.MapList, g.Joueur.MapName);
    ctx.Send("211:" + g.MsgPrefix + "0," + std::to_string(g.Tokens.Next(TokenKind::Map)) + "," +
             std::to_string(g.Joueur.CaseX) + "," + std::to_string(g.Joueur.CaseY) + "," +
             std::to_string(ctx.World.TargetMapNumber) + "," + g.Joueur.MapName);
    ctx.World.MapChangePending = true;
  }

  if (!a.NomsInconnus.empty()) {
    // With a prefix the text holds two commas in a row: the server expects that.
    std::string text = "36:" + g.MsgPrefix;
    const std::size_t n = std::min(a.NomsInconnus.size(), kMaxUnknownNames);
    for (std::size_t i = 0; i < n; ++i) text += "," + a.NomsInconnus[i];
    ctx.Send(text);
  }

  ctx.State.PartisAvant = a.PartisMaintenant;
}

}  // namespace

bool DispatchContext::IsLeft(const std::string& name) const {
  return Contains(State.PartisAvant, name) || Contains(Answer.PartisMaintenant, name);
}

void DispatchContext::Send(const std::string& text) const {
  if (Services.Send) return Services.Send(text);
  if (!Game.Link) throw NetError("connection closed");
  Game.Link->SendMsg(text);
}

void DispatchContext::ReadPlayerInfo() const {
  if (Services.ReadPlayerInfo) return Services.ReadPlayerInfo();
  qm::ReadPlayerInfo(Game);
}

void DispatchContext::RefreshEvents() const {
  if (Services.RefreshEvents) return Services.RefreshEvents();
  qm::RefreshEvents();
}

void DispatchContext::RefreshHealthFlask() const {
  if (Services.RefreshHealthFlask) Services.RefreshHealthFlask();
}

void DispatchContext::RefreshManaFlask() const {
  if (Services.RefreshManaFlask) Services.RefreshManaFlask();
}

void DispatchContext::RefreshStatus() const {
  if (Services.RefreshStatus) return Services.RefreshStatus();
  if (Game.Hooks.RefreshStatus) Game.Hooks.RefreshStatus();
}

void DispatchContext::ShowServerMessage(const std::string& text) const {
  if (Services.ShowServerMessage) return Services.ShowServerMessage(text);
  // Until the message-log window exists the notice at least reaches the log.
  if (Log) Log->LogStatus(text, "ShowServerMessage");
}

void DispatchContext::AddMessageText(const std::string& text) const {
  if (Services.AddMessageText) return Services.AddMessageText(text);
  if (Log) Log->LogStatus(text, "AddMessageText");
}

void DispatchContext::HideScriptLog() const {
  if (Services.HideScriptLog) Services.HideScriptLog();
}

void DispatchContext::Delay(std::uint32_t ms) const { GameClock(Game).Delay(ms); }

void DispatchContext::AddSprite(TSprite* sprite) const {
  if (!sprite) return;
  if (Engine)
    Engine->AddSprite(sprite);
  else
    sprite->Release();
}

MessageHandler FindMessageHandler(std::string_view code) {
  for (const MessageRoute& route : MessageCatalogue())
    if (route.Code == code) return route.Handler;
  return nullptr;
}

void GereMsg(GameState& game, WorldState& world, DispatcherState& state, TSpriteEngine* engine,
             const DispatchServices& services) {
  if (game.RecvBuffer == "OK") {
    game.RecvBuffer.clear();
    return;
  }
  AnswerState answer;
  answer.MortAuDebut = game.Joueur.Vie <= 0;
  DispatchContext ctx{game, world, state, answer, services, engine};
  try {
    // The answer is taken apart from a copy: a handler that reads the player
    // data may use RecvBuffer for its own exchange.
    const std::string text = std::move(game.RecvBuffer);
    game.RecvBuffer.clear();
    std::string_view rest = text;
    while (!rest.empty()) {
      const auto bar = rest.find('|');
      // Text after the last "|" is not a message.
      const std::string_view message = bar == std::string_view::npos ? std::string_view() : rest.substr(0, bar);
      rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
      const auto colon = message.find(':');
      if (colon == std::string_view::npos) continue;
      const MessageHandler handler = FindMessageHandler(message.substr(0, colon));
      if (!handler) continue;
      MessageFields fields(message.substr(colon + 1));
      handler(ctx, fields);
    }
    ClosingSteps(ctx);
  } catch (...) {
    game.RecvBuffer.clear();
    throw;
  }
  game.RecvBuffer.clear();
}

void GereMsg() { GereMsg(Game, World, Dispatcher, SpriteEngine, DispatchHooks); }

void InstallDispatcher(GameState& game, WorldState& world) {
  game.Hooks.GereMsg = [&game, &world] { GereMsg(game, world, Dispatcher, SpriteEngine, DispatchHooks); };
  world.Services.ClearCharacterCache = [] { Dispatcher.CachePersonnages.Clear(); };
}

void InstallDispatcher() { InstallDispatcher(Game, World); }

}  // namespace qm
