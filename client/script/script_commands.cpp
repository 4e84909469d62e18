/*
 * Carries out one script command line, picked by its eight-character key, and returns the index of
 * the line to run next. Most commands set World.ScriptChanged so the end of the script reports the
 * change. Commands that touch server-side data poll the server before they act. Window commands
 * open a sprite through the script-window or hook factories and set World.ScriptWait so the
 * interpreter pauses. Block commands (Conditio, OnResult) jump ahead with NextBlock instead.
 * Teleport, SScroll and the sound changes talk to the server or move the camera and the script's
 * double.
 */
#include <algorithm>
#include <exception>
#include <limits>
#include <string_view>

#include "client/graphics/character_sprites.h"
#include "client/graphics/map_view.h"
#include "client/graphics/player_sprite.h"
#include "client/link/player_info.h"
#include "client/link/poll_step.h"
#include "client/scene/map_loading.h"
#include "client/script/script_arguments.h"
#include "client/script/script_calls.h"
#include "client/script/script_double.h"
#include "client/script/script_state.h"
#include "client/script/script_steps.h"
#include "client/state/derived_stats.h"
#include "client/state/file_updater.h"
#include "client/state/game_state.h"
#include "client/state/sound.h"
#include "client/world/script_windows.h"
#include "client/world/world_state.h"
#include "shared/item_names.h"
#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {
namespace {

constexpr const char* kArea = "Script";
constexpr std::size_t kMapNameMax = 50;
constexpr std::size_t kSoundNameMax = 255;

// This is zero when the script has no line list, so NextBlock then finds nothing.
std::int32_t LineCount() { return CurrentScript.Lines ? static_cast<std::int32_t>(CurrentScript.Lines->size()) : 0; }

// The first line after i whose first eight characters equal one of the
// keys (letter case counts); past the last line when there is none.
std::int32_t NextBlock(std::int32_t i, std::initializer_list<std::string_view> keys) {
  const std::int32_t n = LineCount();
  for (std::int32_t j = i + 1; j < n; ++j) {
    // A line shorter than eight characters gives a shorter head, so it matches no key.
    const std::string_view head = std::string_view((*CurrentScript.Lines)[static_cast<std::size_t>(j)]).substr(0, 8);
    for (std::string_view k : keys)
      if (head == k) return j;
  }
  return n;
}

// Opens a window the script then waits on; false when none could be made.
bool OpenWaitWindow(TSprite* window, std::int32_t wait, const std::string& line) {
  // AddWindow releases the window when there is no sprite engine, so after false the window must
  // not be used.
  if (!AddWindow(window)) {
    LogError("Fen\xEAtre indisponible pour : " + line, kArea);
    return false;
  }
  World.ScriptWait = wait;
  return true;
}

void Message(const std::string& line) {
  const std::string text = ExpandText(MessageArgument(line));
  TSprite* box = ScriptWindows.NewMessage ? ScriptWindows.NewMessage(text) : nullptr;
  if (OpenWaitWindow(box, kWaitWindow, line)) World.ScriptWaitSprite = box;
}

void Question(const std::string& line) {
  const std::string text = ExpandText(QuestionArgument(line));
  TSprite* box = ScriptWindows.NewInputQuery ? ScriptWindows.NewInputQuery(text) : nullptr;
  if (OpenWaitWindow(box, kWaitWindow, line)) World.ScriptWaitSprite = box;
}

std::int32_t Condition(const std::string& line, std::int32_t i) {
  const std::string text = MessageArgument(line);
  // A trigger kind is compared exactly with the trigger that started the script. Any other text is
  // evaluated as a condition at the script's cell. The text is not expanded first.
  const bool holds = IsTriggerKindText(text) ? text == CurrentScript.CurrentTrigger
                                         : ConditionHolds(CurrentScript.CellX, CurrentScript.CellY, text);
  // A failing condition jumps to the next Conditio line, or past the end when there is none.
  return holds ? i + 1 : NextBlock(i, {"Conditio"});
}

std::int32_t OnResult(const std::string& line, std::int32_t i) {
  // The expanded text must equal the stored answer exactly. Otherwise the scan stops at the next
  // OnResult or at QueryEnd.
  if (ExpandText(QuestionArgument(line)) == ScriptWindows.QueryAnswer) return i + 1;
  return NextBlock(i, {"OnResult", "QueryEnd"});
}

void Teleport(const std::string& line, std::int32_t i) {
  GameState& g = Game;
  PollServer(g);
  World.ScriptChanged = true;
  const auto f = CallFields(line, 3);
  const std::string& map = f[0];
  // Clamping to ±16000 before doubling keeps the result within ±32000, which fits the int16 cell
  // fields set below: 20 gives 40, and 20000 gives 32000.
  const std::int32_t x2 = 2 * std::clamp<std::int32_t>(EvaluateWhole(ExpandText(f[1])), -16000, 16000);
  const std::int32_t y2 = 2 * std::clamp<std::int32_t>(EvaluateWhole(ExpandText(f[2])), -16000, 16000);
  // A double that is already present is placed on the target, with its position and its target
  // both set.
  if (TMChar* d = Doublure.get()) {
    d->PosX = d->CibleX = x2;
    d->PosY = d->CibleY = y2;
  }
  World.TargetMapNumber = IndexOfMap(map);
  const TEventCell* cell = World.EventGrid.Find(CurrentScript.CellX, CurrentScript.CellY);
  const TEventPage* page = nullptr;
  // The page's own cell is reported when the page index is valid; otherwise the script's cell is
  // reported.
  if (cell && CurrentScript.Page >= 0 && CurrentScript.Page < static_cast<std::int32_t>(cell->Pages.size()))
    page = &cell->Pages[static_cast<std::size_t>(CurrentScript.Page)];
  const std::uint32_t token = g.Tokens.Next(TokenKind::Map);
  // The report's field order is: cell x, cell y, page, line index, the new map token, target x,
  // target y, map number, map name.
  ScriptSend("9:" + g.MsgPrefix + "1," + std::to_string(page ? page->CaseX : CurrentScript.CellX) + "," +
             std::to_string(page ? page->CaseY : CurrentScript.CellY) + "," + std::to_string(CurrentScript.Page) + "," +
             std::to_string(i) + "," + std::to_string(token) + "," + std::to_string(x2) + "," + std::to_string(y2) +
             "," + std::to_string(World.TargetMapNumber) + "," + map);
  // The name is cut to 50 characters. MapChangePending then makes EndOfScript skip its reporting.
  g.Joueur.MapName = map.substr(0, kMapNameMax);
  g.Joueur.CaseX = static_cast<std::int16_t>(x2);
  g.Joueur.CaseY = static_cast<std::int16_t>(y2);
  World.MapChangePending = true;
}

// The camera target stays on the map's pixels, so the camera always gets there.
std::int32_t CameraTarget(std::int32_t cell, int cells) {
  // 64-bit arithmetic keeps 32 * cell from overflowing. With cells 40, cell 5 gives 160, cell 100
  // gives 639 and cell -3 gives 0. With no cells the target is 0.
  const long long px = 32LL * cell, last = std::max(0LL, 16LL * cells - 1);
  return static_cast<std::int32_t>(std::clamp(px, 0LL, last));
}

void CameraScroll(const std::string& line) {
  GameState& g = Game;
  PlayerRecord& j = g.Joueur;
  const auto f = CallFields(line, 2);
  View.CibleCameraX = CameraTarget(EvaluateWhole(ExpandText(f[0])), World.TileGrid.Width());
  View.CibleCameraY = CameraTarget(EvaluateWhole(ExpandText(f[1])), World.TileGrid.Height());
  // -1 marks a camera not yet placed, so it starts at the player's position. EndOfScript sets -1
  // back.
  if (View.CameraX == -1) View.CameraX = 8 * j.CaseX + World.DecalagePasX;
  if (View.CameraY == -1) View.CameraY = 8 * j.CaseY + World.DecalagePasY;
  EnsureScriptDouble();
  World.ScriptWait = kWaitCamera;
}

void Attente(const std::string& line) {
  GameState& g = Game;
  // Its own deadline: a timer mark that expires elsewhere clears TimerCible3,
  // which must not keep the script waiting for ever.
  const std::int32_t n =
      std::clamp<std::int32_t>(EvaluateWhole(ExpandText(BracketArgument(line))), 0,
                               std::numeric_limits<std::int32_t>::max() - 2);
  g.Timer3 = 0;
  g.TimerCible3 = n + 2;
  CurrentScript.AttenteFin = static_cast<std::uint32_t>(n);
  World.ScriptWait = kWaitTimer;
}

// "ChAttaqu" and "ChBlesse": the server accepts (non-zero) or refuses the new
// sound; only a name that is a safe local file is fetched and adopted.
void ChangeSound(const std::string& code, const std::string& line, std::string& field) {
  GameState& g = Game;
  PollServer(g);
  World.ScriptChanged = true;
  // The file name is taken raw, without expansion. Without a link the change is still marked, but
  // nothing is sent.
  const std::string file = ShortArgument(line);
  if (!g.Link) return;
  std::int32_t accepted = 0;
  try {
    g.Link->SendMsg(code + ":" + g.MsgPrefix + file);
    // The reply is read right after the request. A network error on either step is logged, and the
    // sound stays as it was.
    accepted = g.Link->ReadInt32();
  } catch (const NetError& e) {
    LogError(std::string("Changement de son impossible : ") + e.what(), kArea);
    return;
  }
  if (accepted == 0) return;
  if (!LocalItemName(file)) {
    LogError("Nom de fichier refus\xE9 : " + file, kArea);
    return;
  }
  DownloadFiles(file, false);
  field = file.substr(0, kSoundNameMax);
}

void PlaySoundFile(const std::string& line) {
  const std::string file = ExpandText(ShortArgument(line));
  DownloadFiles(file, false);
  PlaySound(file, GameClock(Game).Random(4), 0);
}

void PlayMusicFile(const std::string& line) {
  const std::string file = ExpandText(ShortArgument(line));
  DownloadFiles(file, false);
  PlayMusic(file);
}

}  // namespace

std::int32_t RunCommand(const std::string& key, const std::string& line, std::int32_t i) {
  GameState& g = Game;
  // Keys are compared exactly. Every branch except Conditio and OnResult falls through to the next
  // line.
  if (key == "Message(") {
    Message(line);
  } else if (key == "Conditio") {
    return Condition(line, i);
  } else if (key == "AddObjec" || key == "DelObjec") {
    World.ScriptChanged = true;
    PollServer(g);
    // The whole line is passed as the left side, with an empty right side.
    CallAssignment(i, line, "");
    if (line.find("%rand(") != std::string::npos) ReadPlayerInfo(g);
  } else if (key == "AddMagie" || key == "DelMagie") {
    PollServer(g);
    // When polling leaves Quitter set, the spell change is skipped, but DelMagie still clears the
    // slots and refreshes.
    if (!g.Quitter) {
      World.ScriptChanged = true;
      CallAssignment(i, line, "");
    }
    if (key == "DelMagie") {
      // Only the spells' quick slots: an object slot keeps its binding
      // until the quick key finds the object missing.
      ClearUnknownSpellSlots();
      if (ScriptHooks.RefreshStats) ScriptHooks.RefreshStats();
    }
  } else if (key == "Teleport") {
    Teleport(line, i);
  } else if (key == "ChangeRe" || key == "ChangeSk") {
    World.ScriptChanged = true;
    CallAssignment(i, line, "");
  } else if (key == "SScroll(") {
    CameraScroll(line);
  } else if (key == "GenereMo" || key == "TueMonst") {
    CallAssignment(i, line, "");
  } else if (key == "InputQue") {
    Question(line);
  } else if (key == "OnResult") {
    return OnResult(line, i);
  } else if (key == "QueryEnd") {
    ScriptWindows.QueryAnswer.clear();
  } else if (key == "Magasin(") {
    // The change is marked even when no shop window can be opened.
    World.ScriptChanged = true;
    TSprite* shop = ScriptHooks.NewMagasin ? ScriptHooks.NewMagasin(LongArgument(line)) : nullptr;
    if (OpenWaitWindow(shop, kWaitShop, line)) g.MagasinOpen = true;
  } else if (key == "Coffre('") {
    World.ScriptChanged = true;
    TSprite* chest = ScriptHooks.NewCoffre ? ScriptHooks.NewCoffre(ShortArgument(line)) : nullptr;
    if (OpenWaitWindow(chest, kWaitChest, line)) {
      g.CoffreOpen = true;
      g.InDialogue = false;
    }
  } else if (key == "Attente(") {
    Attente(line);
  } else if (key == "PlayMusi") {
    if (g.Settings.Music) PlayMusicFile(line);
  } else if (key == "StopMusi") {
    if (g.Settings.Music) PlayMusic("");
  } else if (key == "PlaySoun") {
    if (g.Settings.Sound) PlaySoundFile(line);
  } else if (key == "ChAttaqu") {
    ChangeSound("229", line, g.Joueur.SonAttaque);
  } else if (key == "ChBlesse") {
    ChangeSound("232", line, g.Joueur.SonBlessure);
  }
  // A key known only in other letter case runs nothing.
  return i + 1;
}

}  // namespace qm
