// The one script the client runs or keeps waiting at a time: its lines, its
// event, where it stands, and what the windows hand back to it. The wait
// state itself (ScriptWait, ScriptWaitSprite, ScriptChanged, VerrouAuto)
// lives in the world state, which every map load resets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class TSprite;

// The wait states of ScriptWait.
enum ScriptWaitKind : std::int32_t {
  kWaitNone = 0,
  kWaitWalk = 1,    // a sprite walks to its target
  kWaitWindow = 2,  // a message or question box (or an animation) clears ScriptWaitSprite
  kWaitShop = 3,    // MagasinOpen clears
  kWaitPrompt = 4,  // InputMode clears; the same line runs again
  kWaitChest = 5,   // CoffreOpen clears
  kWaitTimer = 6,   // "Attente(": Timer3 passes the deadline
  kWaitCamera = 7,  // the camera reaches its target
};

// A script's lines, held by the script itself, so that an event that walks
// away or a map load cannot free them while it runs or waits.
using ScriptLineList = std::shared_ptr<const std::vector<std::string>>;

struct ScriptState {
  ScriptLineList Lines;  // ScriptLines; null when no script ever ran
  std::int32_t CellX = 0, CellY = 0;  // the event's cell (follows the event when it moves)
  std::int32_t Page = 0;
  std::int32_t Line = 0;  // the line being run or waited on
  std::string CurrentTrigger;
  bool LogHidden = false;  // the script closed the open message-log window
  // Lines are being run now (within ExecuteScript).
  bool Running = false;
  // "Attente(": the value of Timer3 the wait must pass.
  std::uint32_t AttenteFin = 0;
};

extern ScriptState CurrentScript;

// What the interpreter opens in the windows' room besides the boxes of
// ScriptWindows, and the assignment routines in place of the real ones
// (tests). An empty window entry opens nothing (the script goes on at
// once); an empty assignment entry calls the real executor or property
// setter.
struct ScriptServices {
  // Game windows, each not yet added to the engine: the shop (its
  // definition) and the chest (its name). Each sets its open flag when it
  // closes.
  std::function<TSprite*(const std::string& definition)> NewMagasin;
  std::function<TSprite*(const std::string& chest)> NewCoffre;
  // The status panel shows the spell quick slots again.
  std::function<void()> RefreshStats;

  // The assignment executor and the event property setter.
  std::function<bool(std::int32_t x, std::int32_t y, std::int32_t page, std::int32_t line, const std::string& left,
                     const std::string& right)>
      ExecuteAssignment;
  std::function<void(const std::string& left, const std::string& right)> SetEventProperty;

  // The health and mana flasks show the player's values again (after every
  // assignment, whatever it changed).
  std::function<void()> RefreshHealthFlask;
  std::function<void()> RefreshManaFlask;
};

extern ScriptServices ScriptHooks;

// Back to idle without running anything (tests, shutdown).
void ResetScriptState();

}  // namespace qm
