#include "client/script/script_interpreter.h"

#include <SDL.h>

#include <exception>
#include <utility>

#include "client/graphics/character_sprites.h"
#include "client/graphics/map_view.h"
#include "client/play/program_state.h"
#include "client/script/script_arguments.h"
#include "client/script/script_calls.h"
#include "client/script/script_steps.h"
#include "client/state/game_state.h"
#include "client/world/script_windows.h"
#include "client/world/world_state.h"
#include "shared/logger.h"

namespace qm {
namespace {

constexpr const char* kArea = "Script";

// Marks the lines as being run for as long as the loop lasts.
struct RunningMark {
  RunningMark() { CurrentScript.Running = true; }
  ~RunningMark() { CurrentScript.Running = false; }
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;
};

// The message-log window closes while a script runs; it comes back at the end.
void HideMessageLog() {
  TSprite* log = Program.ServMessageWindow.get();
  if (!log) return;
  if (!log->IsDead) log->Kill();
  Program.ServMessageWindow = nullptr;
  CurrentScript.LogHidden = true;
}

// A moving event that was walking when its script started stops; it walks
// on once the script ends.
void StopWalkingEvent(std::int32_t x, std::int32_t y) {
  const TEventCell* cell = World.EventGrid.Find(x, y);
  auto* c = cell ? dynamic_cast<TMChar*>(cell->Sprite.get()) : nullptr;
  if (!c || c->ID != kSpriteMovingEvent) return;
  if (c->PosX == c->CibleX && c->PosY == c->CibleY) return;
  c->CibleSauveeX = c->CibleX;
  c->CibleSauveeY = c->CibleY;
  c->CibleX = c->PosX;
  c->CibleY = c->PosY;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

enum class PromptOutcome { Answered, Waiting, LeftOut };

// A line with "InputString(": with an answer typed, `line` gets the answer
// in place of the prompt token; without one, the prompt opens and the
// script waits.
PromptOutcome Prompt(std::string& line) {
  Game.NumericInput = StartsWith(line, "Variable[") || StartsWith(line, "Bool[");
  const std::string token = PromptToken(line);
  if (ScriptWindows.InputStringAnswer) {
    const std::string answer = std::move(*ScriptWindows.InputStringAnswer);
    ScriptWindows.InputStringAnswer.reset();
    if (!token.empty()) {
      for (auto at = line.find(token); at != std::string::npos; at = line.find(token, at + answer.size()))
        line.replace(at, token.size(), answer);
    }
    return PromptOutcome::Answered;
  }
  const std::string prompt = ExpandText(PromptText(line));
  TSprite* window = ScriptWindows.NewInputString ? ScriptWindows.NewInputString(prompt) : nullptr;
  if (!AddWindow(window)) {
    // Nothing could end a prompt that is not on screen.
    LogError("Pas de fen\xEAtre de saisie pour : " + line, kArea);
    return PromptOutcome::LeftOut;
  }
  World.ScriptWait = kWaitPrompt;
  Game.InputMode = true;
  SDL_EnableKeyRepeat(500, 30);
  Game.InDialogue = false;
  return PromptOutcome::Waiting;
}

// Runs line i; returns the index of the next line.
std::int32_t RunLine(const std::string& text, std::int32_t i) {
  if (text.size() >= 2 && text[0] == '/' && text[1] == '/') return i + 1;
  std::string line = text;
  if (line.find("InputString(") != std::string::npos) {
    switch (Prompt(line)) {
      case PromptOutcome::Waiting: return i;
      case PromptOutcome::LeftOut: return i + 1;
      case PromptOutcome::Answered: break;
    }
  }
  const std::string key = line.substr(0, 8);
  if (IsCommandKey(key)) return RunCommand(key, line, i);
  RunAssignment(line, i);
  return i + 1;
}

}  // namespace

ScriptState CurrentScript;
ScriptServices ScriptHooks;

void ResetScriptState() {
  CurrentScript = ScriptState{};
  ScriptWindows.QueryAnswer.clear();
  ScriptWindows.InputStringAnswer.reset();
  World.ScriptWait = kWaitNone;
  World.ScriptWaitSprite = nullptr;
  World.ScriptChanged = false;
  World.VerrouAuto = false;
}

bool ScriptBusy() { return CurrentScript.Running || World.ScriptWait != kWaitNone; }

void StartScript(std::int32_t x, std::int32_t y, std::int32_t page, const std::vector<std::string>& lines) {
  ExecuteScript(x, y, page, std::make_shared<const std::vector<std::string>>(lines), 0);
}

void ExecuteScript(std::int32_t x, std::int32_t y, std::int32_t page, ScriptLineList lines, std::int32_t i) {
  if (CurrentScript.Running) {
    LogError("Un script est d\xE9j\xE0 en cours", kArea);
    return;
  }
  if (!lines) lines = std::make_shared<const std::vector<std::string>>();
  RunningMark running;
  CurrentScript.Lines = std::move(lines);
  CurrentScript.CellX = x;
  CurrentScript.CellY = y;
  CurrentScript.Page = page;
  const std::vector<std::string>& list = *CurrentScript.Lines;
  const auto count = static_cast<std::int32_t>(list.size());
  if (i < 0) i = 0;
  const std::uint32_t map = World.MapLoadCount;

  try {
    for (;;) {
      HideMessageLog();
      if (i >= count) break;
      if (i == 0) StopWalkingEvent(CurrentScript.CellX, CurrentScript.CellY);
      CurrentScript.Line = i;
      Game.InDialogue = true;
      i = RunLine(list[static_cast<std::size_t>(i)], i);
      // A map loaded under the line (a server message let in) has put the
      // interpreter back to idle.
      if (World.MapLoadCount != map) return;
      if (World.ScriptWait != kWaitNone || Game.Quitter) return;
    }
  } catch (const std::exception& e) {
    // A line that cannot be run (a malformed index in an expansion, ...)
    // ends the script as its end would.
    LogError(std::string("Erreur dans le script, ligne ") + std::to_string(CurrentScript.Line) + " : " + e.what(), kArea);
    World.ScriptWait = kWaitNone;
    World.ScriptWaitSprite = nullptr;
  }
  EndOfScript();
}

bool WaitOver(std::int32_t kind) {
  const GameState& g = Game;
  switch (kind) {
    case kWaitWalk: {
      TSprite* s = World.ScriptWaitSprite.get();
      if (!s || s->IsDead) return true;
      const auto* c = dynamic_cast<const TMChar*>(s);
      if (!c) return true;
      // A walker that cannot move never reaches its target.
      return (c->PosX == c->CibleX && c->PosY == c->CibleY) || c->Vitesse == 0;
    }
    case kWaitWindow: {
      TSprite* s = World.ScriptWaitSprite.get();
      return !s || s->IsDead;
    }
    case kWaitShop:
      return !g.MagasinOpen;
    case kWaitPrompt:
      return !g.InputMode;
    case kWaitChest:
      return !g.CoffreOpen;
    case kWaitTimer:
      return static_cast<std::uint32_t>(g.Timer3) > CurrentScript.AttenteFin;
    case kWaitCamera:
      return View.CameraX == View.CibleCameraX && View.CameraY == View.CibleCameraY;
    default:
      return false;
  }
}

void ReprendScript() {
  const std::int32_t kind = World.ScriptWait;
  if (kind == kWaitNone || CurrentScript.Running || !WaitOver(kind)) return;
  World.ScriptWait = kWaitNone;
  World.ScriptWaitSprite = nullptr;
  ExecuteScript(CurrentScript.CellX, CurrentScript.CellY, CurrentScript.Page, CurrentScript.Lines,
                kind == kWaitPrompt ? CurrentScript.Line : CurrentScript.Line + 1);
}

}  // namespace qm
