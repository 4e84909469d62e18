// The dispatcher of server messages: GereMsg applies one answer of the game
// server (the text of one frame, held in RecvBuffer) message by message, each
// through the handler its code names in the catalogue, then runs the closing
// steps (revival, admin teleport, the request for unknown players, the names
// that left). A handler that meets a bad field raises: the rest of that answer
// is dropped and the caller (the poll step) counts the failure.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/link/character_cache.h"
#include "client/link/message_fields.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"

namespace qm {

class TMChar;

// What the dispatcher keeps for the whole run.
struct DispatcherState {
  // The names that left during the previous answer: messages about them are stale.
  std::vector<std::string> PartisAvant;
  // The other players' descriptions, by name.
  CharacterCache CachePersonnages;
};

extern DispatcherState Dispatcher;

// What one answer builds up; dropped at its end.
struct AnswerState {
  std::vector<std::string> PartisMaintenant;  // names that left during this answer
  std::vector<std::string> NomsInconnus;      // players announced but not known, asked for afterwards
  // The character of the most recent "4" or "8" of this answer, and the name
  // that message carried (a "7", "1" or "5" acts on it).
  SpriteRef<TMChar> DernierPerso;
  std::string DernierNom;
  bool MortAuDebut = false;  // Vie was 0 or less when the answer began
  // The last admin teleport of the answer, carried out after the last message.
  std::string GoAdminCarte;
  std::int32_t GoAdminX = -1, GoAdminY = -1;
};

// The routines of other parts the handlers call. An empty entry falls back to
// the real routine where one exists; the refreshes of sprites that do not
// exist yet are skipped; ShowServerMessage falls back to a log line.
struct DispatchServices {
  std::function<void(const std::string& text)> Send;
  std::function<void()> ReadPlayerInfo;
  std::function<void()> RefreshEvents;
  std::function<void()> RefreshHealthFlask;
  std::function<void()> RefreshManaFlask;
  // The status panel, when it exists (falls back to the link's RefreshStatus hook).
  std::function<void()> RefreshStatus;
  // The one way to put a notice in front of the player (the message-log window).
  std::function<void(const std::string& text)> ShowServerMessage;
  // A line into the chat history without showing the log (empty: a log
  // line), and ScriptLogHidden: the log window opens when the script ends.
  std::function<void(const std::string& text)> AddMessageText;
  std::function<void()> HideScriptLog;
};

extern DispatchServices DispatchHooks;

// Everything a handler works on.
struct DispatchContext {
  GameState& Game;
  WorldState& World;
  DispatcherState& State;
  AnswerState& Answer;
  const DispatchServices& Services;
  TSpriteEngine* Engine;  // null in tests without sprites: nothing is created

  // A character message about a name that left in this answer or the
  // previous one is stale.
  bool IsLeft(const std::string& name) const;

  void Send(const std::string& text) const;
  void ReadPlayerInfo() const;
  void RefreshEvents() const;
  void RefreshHealthFlask() const;
  void RefreshManaFlask() const;
  void RefreshStatus() const;
  void ShowServerMessage(const std::string& text) const;
  void AddMessageText(const std::string& text) const;
  void HideScriptLog() const;
  void Delay(std::uint32_t ms) const;
  // Adds a new sprite to the engine, which owns it from then on; without an
  // engine the sprite is released at once.
  void AddSprite(TSprite* sprite) const;
};

using MessageHandler = void (*)(DispatchContext& ctx, MessageFields& fields);

struct MessageRoute {
  std::string_view Code;
  MessageHandler Handler;  // null: the code is known but its handler is not in yet
};

// The catalogue, in the order the codes are compared.
std::span<const MessageRoute> MessageCatalogue();
// The handler of a code; null for an unknown code and for a code whose
// handler is not in yet (such messages are skipped).
MessageHandler FindMessageHandler(std::string_view code);

// Applies the answer in game.RecvBuffer and leaves it empty. Raises on a bad
// field (DispatchError) or a failed request: the rest of the answer is then
// dropped and the closing steps do not run.
void GereMsg(GameState& game, WorldState& world, DispatcherState& state, TSpriteEngine* engine,
             const DispatchServices& services);
// Over the game state, the world, the sprite engine and DispatchHooks.
void GereMsg();

// Makes GereMsg the dispatcher the poll step calls, and the cache emptied by
// the map load the dispatcher's.
void InstallDispatcher(GameState& game, WorldState& world);
void InstallDispatcher();

}  // namespace qm
