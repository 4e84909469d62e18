// The end of a script, the routing of assignment lines and the helpers the
// commands share.
#include <string>

#include "client/graphics/character_sprites.h"
#include "client/graphics/map_view.h"
#include "client/graphics/player_sprite.h"
#include "client/play/program_state.h"
#include "client/script/assignments.h"
#include "client/script/script_calls.h"
#include "client/script/script_state.h"
#include "client/script/script_steps.h"
#include "client/state/game_state.h"
#include "client/world/script_windows.h"
#include "client/world/world_state.h"
#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {
namespace {

constexpr const char* kArea = "Script";
constexpr std::int32_t kLogComebackFrames = 300;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A moving event stopped by its script walks on to its former target.
void ResumeEventWalk() {
  const TEventCell* cell = World.EventGrid.Find(CurrentScript.CellX, CurrentScript.CellY);
  auto* c = cell ? dynamic_cast<TMChar*>(cell->Sprite.get()) : nullptr;
  if (!c || c->ID != kSpriteMovingEvent) return;
  // A saved target is restored only when both of its coordinates are positive. Resetting them to
  // -1 keeps a later end of script from restoring it again.
  if (c->CibleSauveeX > 0 && c->CibleSauveeY > 0) {
    c->CibleX = c->CibleSauveeX;
    c->CibleY = c->CibleSauveeY;
    c->CibleSauveeX = c->CibleSauveeY = -1;
  }
}

// The message log the script closed comes back for a while.
void BringBackMessageLog() {
  // The log is made again only when the script hid it and no log window exists. The hidden mark is
  // cleared in either case.
  if (CurrentScript.LogHidden && !Program.ServMessageWindow) {
    TSprite* log = ScriptWindows.NewServMessage ? ScriptWindows.NewServMessage("", kLogComebackFrames) : nullptr;
    if (AddWindow(log)) Program.ServMessageWindow = log;
  }
  CurrentScript.LogHidden = false;
}

// The player takes the place of the script's double and gets a sprite again.
void GiveBackPlayer() {
  GameState& g = Game;
  if (Player) return;
  // Only a double built by EnsureScriptDouble, known by its path, hands its place back.
  if (TMChar* d = Doublure.get(); d && d->FinTrajet == kPathScriptDouble) {
    // When the double has moved, its position and direction become the player's, the step offsets
    // are zeroed, and the new position goes out in a "4:" report.
    if (d->PosX != g.Joueur.CaseX || d->PosY != g.Joueur.CaseY) {
      World.DecalagePasX = World.DecalagePasY = 0;
      g.Joueur.CaseX = static_cast<std::int16_t>(d->PosX);
      g.Joueur.CaseY = static_cast<std::int16_t>(d->PosY);
      g.Joueur.Direction = d->Direction;
      ScriptSend("4:" + g.MsgPrefix + "1," + std::to_string(g.Joueur.CaseX) + "," + std::to_string(g.Joueur.CaseY) +
                 "," + std::to_string(g.Joueur.Direction));
    }
    if (!d->IsDead) d->Kill();
    Doublure = nullptr;
  }
  if (SpriteEngine) {
    auto* player = new TPlayer();
    SpriteEngine->AddSprite(player);
    Player = player;
  }
}

}  // namespace

void ScriptSend(const std::string& text) {
  if (!Game.Link) {
    // Failures are logged and never thrown, so the script keeps running without a link. The log
    // keeps only the first 40 characters of the text.
    LogError("Pas de connexion pour : " + text.substr(0, 40), kArea);
    return;
  }
  try {
    Game.Link->SendMsg(text);
  } catch (const NetError& e) {
    LogError(std::string("Envoi impossible : ") + e.what(), kArea);
  }
}

// After false the window is either null or already released, so the caller must keep no pointer to
// it.
bool AddWindow(TSprite* window) {
  if (!window) return false;
  if (!SpriteEngine) {
    window->Release();
    return false;
  }
  SpriteEngine->AddSprite(window);
  return true;
}

bool CallAssignment(std::int32_t i, const std::string& left, const std::string& right) {
  // The page's cell is used when the script's page index is valid for its cell; otherwise the
  // script's own cell is used. A hook, when set, takes the place of ExecuteAssignment.
  std::int32_t x = CurrentScript.CellX, y = CurrentScript.CellY;
  if (const TEventCell* cell = World.EventGrid.Find(CurrentScript.CellX, CurrentScript.CellY);
      cell && CurrentScript.Page >= 0 && CurrentScript.Page < static_cast<std::int32_t>(cell->Pages.size())) {
    x = cell->Pages[static_cast<std::size_t>(CurrentScript.Page)].CaseX;
    y = cell->Pages[static_cast<std::size_t>(CurrentScript.Page)].CaseY;
  }
  if (ScriptHooks.ExecuteAssignment) return ScriptHooks.ExecuteAssignment(x, y, CurrentScript.Page, i, left, right);
  return ExecuteAssignment(x, y, CurrentScript.Page, i, left, right);
}

void RunAssignment(const std::string& line, std::int32_t i) {
  const auto eq = line.find('=');
  const std::string left = eq == std::string::npos ? std::string() : line.substr(0, eq);
  // The line is split at the first "=". With none, the left side is empty and the whole line
  // becomes the right side.
  const std::string right = eq == std::string::npos ? line : line.substr(eq + 1);
  // Player tokens and the three prefixes (compared as written) go unexpanded to the assignment
  // routine. Only a true result marks a change.
  if (IsScriptVariable(left) || StartsWith(left, "Variable[") || StartsWith(left, "Serveur[") ||
      StartsWith(left, "Bool[")) {
    if (CallAssignment(i, left, right)) World.ScriptChanged = true;
    return;
  }
  const std::string value = ExpandText(right);
  if (ScriptHooks.SetEventProperty)
    ScriptHooks.SetEventProperty(left, value);
  else
    SetEventProperty(left, value);
}

void EndOfScript() {
  GameState& g = Game;
  // For an empty script, or while a teleport is pending, the report, walk resumption, log return
  // and page refresh are all skipped. The "49:" report goes out once for each change.
  if (CurrentScript.Lines && !CurrentScript.Lines->empty() && !World.MapChangePending) {
    if (World.ScriptChanged) {
      ScriptSend("49:" + g.NameMap);
      World.ScriptChanged = false;
    }
    ResumeEventWalk();
    BringBackMessageLog();
    RefreshPages();
  }
  // The player and camera resets run in every case. The -1 camera values make the next SScroll
  // start from the player again.
  GiveBackPlayer();
  World.DirectionPas = 0;
  View.CameraX = View.CameraY = View.CibleCameraX = View.CibleCameraY = -1;
  View.ScrollX = View.ScrollY = 0;
  World.VerrouAuto = false;
  g.InDialogue = false;
}

}  // namespace qm
