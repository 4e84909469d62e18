/*
 * Shows the character sheet: identity, attributes, derived values, experience and worn equipment,
 * drawn as positioned text lines from LignesFeuille. Two cursors share the sheet and only one is
 * live at a time. CurseurStatsPoints moves over the three attribute rows and spends level points.
 * CurseurStatsEquipement moves over the four equipment rows and asks through the yes/no box
 * whether to remove a piece. Section records which cursor is active: moving past either end of one
 * cursor's rows kills it and hands over to the other. While the sheet is open, the status panel is
 * raised above it; when the sheet closes, the panel is lowered again.
 */
#include "client/windows/stats_menu.h"

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/play/program_state.h"
#include "client/state/data_tables.h"
#include "client/state/derived_stats.h"
#include "client/state/game_state.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/windows/yes_no_box.h"

namespace qm {
namespace {

// The status panel's draw order while the sheet is open (times Zoom) and
// after it closed (as it is).
constexpr int kZPanelOverSheet = 450;
constexpr int kZPanelAfterSheet = 390;
// Passed to WindowDelay after each spent point.
constexpr std::uint32_t kPointPause = 200;
constexpr int kLastAttributeRow = 2;
constexpr int kLastPieceRow = 3;
constexpr int kAttributeCursorWidth = 80;
constexpr int kPieceCursorWidth = 246;

// Changing Z alone does not reorder drawing, so the engine is flagged to sort again.
void SetPanelZ(int z) {
  if (TSprite* panel = Program.Stats.get()) {
    panel->Z = z;
    if (SpriteEngine) SpriteEngine->NeedSort = true;
  }
}

TStatsMenu* Sheet() { return dynamic_cast<TStatsMenu*>(Windows.StatsMenu.get()); }

// Attribute rows: 0 Force, 1 Dext, 2 Constit, with the class's cap.
std::int16_t& Attribute(PlayerRecord& p, int row) {
  switch (row) {
    case 0: return p.Force;
    case 1: return p.Dext;
    // Row 2, and any row outside 0 to 2, maps to Constit.
    default: return p.Constit;
  }
}
std::int32_t Cap(const TClasse& c, int row) {
  switch (row) {
    case 0: return c.MaxForce;
    case 1: return c.MaxDext;
    default: return c.MaxConstit;
  }
}
// A negative cap is none; a value at its cap takes no more points.
bool AtCap(std::int32_t value, std::int32_t cap) { return cap >= 0 && value >= cap; }

std::string PieceName(const DataTables& t, int number) {
  const TObjet* o = number > 0 ? ObjectByNumber(t, number) : nullptr;
  return o ? o->Nom : std::string();
}

void AddAttributeCursor(const TStatsMenu& sheet) {
  AddToEngine(new TCurseur(CurseurStatsPoints, kAttributeCursorWidth, sheet.Z + 1));
}

void SpendPoint(int row) {
  WindowPollServer();
  PlayerRecord& p = Game.Joueur;
  // With no points left nothing happens, not even a sound. Otherwise the point leaves the pool
  // before the attribute rises, and the server hears the row number.
  if (p.LvlPoint <= 0) return;
  WindowSound(kConfirmSound, 1);
  p.LvlPoint = static_cast<std::int16_t>(p.LvlPoint - 1);
  std::int16_t& value = Attribute(p, row);
  value = static_cast<std::int16_t>(value + 1);
  WindowSend("220:" + Game.MsgPrefix + std::to_string(row));
  // The server moves its table by the new Force whichever attribute rose.
  WindowShiftKeyTable(static_cast<std::uint8_t>(p.Force & 0xFF));
  CalculeStats();
  WindowRefreshHealthFlask();
  WindowRefreshManaFlask();
  WindowDelay(kPointPause);
  RedessineFeuille();
}

}  // namespace

std::string UnequipQuestion(int row) {
  static const char* const kEnds[4] = {" votre \xE9p\xE9" "e?", " votre bouclier?", " votre casque?",
                                       " votre armure?"};
  // A row outside 0 to 3 falls back to the first question.
  return std::string("Enlever") + kEnds[row < 0 || row > 3 ? 0 : row];
}

std::string LigneExperience(std::int32_t current, std::int32_t next) {
  // The unit is chosen by the current value alone, and next is divided the same way. For example,
  // 12,345,678 and 20,000,000 give "XP : 12M/20M", and 250,000 and 400,000 give "XP : 250K/400K";
  // both divisions truncate.
  if (current > 10000000)
    return "XP : " + std::to_string(current / 1000000) + "M/" + std::to_string(next / 1000000) + "M";
  if (current > 100000) return "XP : " + std::to_string(current / 1000) + "K/" + std::to_string(next / 1000) + "K";
  return "XP : " + std::to_string(current) + "/" + std::to_string(next);
}

std::vector<WindowLine> LignesFeuille(const GameState& g) {
  const PlayerRecord& p = g.Joueur;
  const TClasse& c = g.ClasseJoueur;
  // Attributes at their class cap are drawn in black and all others in white. Further down, Vie
  // turns red below a third of VieMax under integer division: with VieMax 100, 32 is red and 33 is
  // white.
  auto capped = [](std::int32_t value, std::int32_t cap) { return AtCap(value, cap) ? TextBlack : TextWhite; };
  auto n = [](auto v) { return std::to_string(v); };
  return {
      {"Nom : " + g.PlayerName, TextWhite, 5, 2},
      {"Classe : " + c.Nom, TextWhite, 5, 15},
      {"Lvl : " + n(p.Lvl), TextWhite, 5, 28},
      {"Or : " + n(p.Gold), TextWhite, 5, 41},
      {"Force : " + n(p.Force), capped(p.Force, c.MaxForce), 5, 67},
      {"Dext\xE9rite : " + n(p.Dext), capped(p.Dext, c.MaxDext), 5, 80},
      {"Constitution : " + n(p.Constit), capped(p.Constit, c.MaxConstit), 5, 93},
      {"Magie : " + n(p.Magie), TextBlack, 5, 106},
      {"Point restant : " + n(p.LvlPoint), TextWhite, 5, 119},
      {"Attaque : " + n(p.Attaque), TextWhite, 100, 67},
      {"D\xE9" "fense : " + n(p.Defense), TextWhite, 100, 80},
      {"R\xE9put. : " + n(p.Reputation), TextWhite, 100, 93},
      {LigneExperience(p.CurrentXP, p.NextXP), TextWhite, 100, 106},
      {"Vie : " + n(p.Vie) + "/" + n(p.VieMax), p.Vie < p.VieMax / 3 ? TextRed : TextWhite, 180, 67},
      {"Mag : " + n(p.CurrentMag) + "/" + n(p.MagMax), TextWhite, 180, 80},
      {"Arme : " + PieceName(g.Tables, p.Arme), TextWhite, 5, 145},
      {"Bouclier : " + PieceName(g.Tables, p.Bouclier), TextWhite, 5, 158},
      {"Casque : " + PieceName(g.Tables, p.Casque), TextWhite, 5, 171},
      {"Armure : " + PieceName(g.Tables, p.Armure), TextWhite, 5, 184},
  };
}

TStatsMenu::TStatsMenu() : TSprite("", 0, 0) {
  const int z = WindowZoom();
  PlaceWindow(*this, 60, 0, 260, 240, kZMainWindow, z);
  // The panel's over-sheet Z scales with the zoom; the after-sheet value is used unscaled.
  SetPanelZ(kZPanelOverSheet * z);
  Section = 0;
  AddAttributeCursor(*this);
  Redessine();
}

void TStatsMenu::Redessine() {
  // Every call while Section is nonzero adds a new equipment cursor, so the cursors kill
  // themselves before asking for a redraw.
  if (Section != 0) AddToEngine(new TCurseur(CurseurStatsEquipement, kPieceCursorWidth, Z + 1));
  if (Image) SDL_FreeSurface(Image);
  Image = BuildWindowSurface(W, H);
  DrawWindowLines(Image, LignesFeuille(Game), WindowZoom());
}

void TStatsMenu::Draw() {
  DrawWindowImage(*this);
  // The panel is lowered only on the frame the window actually closes.
  if (CloseWindowIf(*this, Game.StatsOpen, false)) SetPanelZ(kZPanelAfterSheet);
}

void OpenStatsMenu() {
  // StatsOpen is set before construction; if the engine refuses the sheet, both the flag and the
  // panel order are put back.
  Game.StatsOpen = true;
  auto* sheet = new TStatsMenu();
  Windows.StatsMenu = sheet;
  if (!AddToEngine(sheet)) {
    Game.StatsOpen = false;
    SetPanelZ(kZPanelAfterSheet);
  }
}

void RedessineFeuille() {
  if (TStatsMenu* sheet = Sheet()) sheet->Redessine();
}

bool StatsMenuOpen() {
  const TStatsMenu* sheet = Sheet();
  // The sheet counts as open only when the flag is set, the window exists and it has not been
  // killed.
  return Game.StatsOpen && sheet && !sheet->IsDead;
}

namespace {

// The start of both sheet cursors: nothing while the yes/no box is open; a
// dead cursor sets n := 0; a closed sheet kills the cursor and sets n := -1;
// else the cursor is placed on its row, `top` units down, and the sheet is
// the answer.
TStatsMenu* LiveSheetCursor(TCurseur& c, std::int32_t& n, int top) {
  // While the yes/no box is up, the cursor neither moves nor counts.
  if (Game.YesNoOpen) return nullptr;
  if (c.IsDead) {
    n = 0;
    return nullptr;
  }
  TStatsMenu* sheet = Sheet();
  if (!Game.StatsOpen || !sheet) {
    c.Kill();
    n = -1;
    return nullptr;
  }
  const int z = WindowZoom();
  c.X = 63 * z;
  c.Y = (c.Ligne * 13 + top) * z;
  return sheet;
}

}  // namespace

void CurseurStatsPoints(TCurseur& c) {
  std::int32_t& n = Windows.CompteurStatsPoints;
  // The offset 68 puts the cursor on the attribute lines, which start at 67; the equipment cursor
  // uses 146 for lines starting at 145.
  TStatsMenu* sheet = LiveSheetCursor(c, n, 68);
  if (!sheet) return;

  const ClientSettings& k = Game.Settings;
  // Up on Force does nothing; only down past Constit leaves this cursor.
  if (n >= kRepeatFrames && KeyDown(k.KUP) && c.Ligne > 0) {
    c.Ligne -= 1;
    WindowSound(kCursorSound, c.Ligne);
    n = 0;
  }
  if (n >= kRepeatFrames && KeyDown(k.KDOWN)) {
    if (c.Ligne < kLastAttributeRow) {
      c.Ligne += 1;
      WindowSound(kCursorSound, c.Ligne);
      n = 0;
    } else {
      // Past Constit: the equipment cursor takes over.
      WindowSound(kCursorSound, c.Ligne + 1);
      n = 0;
      sheet->Section = 1;
      c.Kill();
      sheet->Redessine();
      return;
    }
  }
  if (n >= kRepeatFrames && ConfirmDown()) {
    const int row = c.Ligne;
    // On a capped attribute, confirm only restarts the counter.
    if (!AtCap(Attribute(Game.Joueur, row), Cap(Game.ClasseJoueur, row))) SpendPoint(row);
    n = -1;
  }
  CountUp(n, kRepeatFrames);
}

void CurseurStatsEquipement(TCurseur& c) {
  std::int32_t& n = Windows.CompteurStatsEquipement;
  TStatsMenu* sheet = LiveSheetCursor(c, n, 146);
  if (!sheet) return;

  const ClientSettings& k = Game.Settings;
  if (n >= kRepeatFrames && KeyDown(k.KUP)) {
    if (c.Ligne > 0) {
      c.Ligne -= 1;
      WindowSound(kCursorSound, c.Ligne);
      n = 0;
    } else {
      // Above Arme: the attribute cursor takes over.
      WindowSound(kCursorSound, 0);
      n = 0;
      sheet->Section = 0;
      AddAttributeCursor(*sheet);
      c.Kill();
      sheet->Redessine();
      return;
    }
  }
  if (n >= kRepeatFrames && KeyDown(k.KDOWN) && c.Ligne < kLastPieceRow) {
    c.Ligne += 1;
    WindowSound(kCursorSound, c.Ligne);
    n = 0;
  }
  if (n >= kRepeatFrames && ConfirmDown()) {
    WindowPollServer();
    WindowSound(kConfirmSound, 1);
    const int row = c.Ligne;
    // The row number goes to the box as text; CurseurDesequiper handles the answer.
    OpenYesNo(-1, CurseurDesequiper, UnequipQuestion(row), std::to_string(row));
    // The sheet's redraw after the answer brings a new equipment cursor.
    c.Kill();
    n = -1;
  }
  // This counts even after a confirm set n to -1, so the next action waits a full count.
  CountUp(n, kRepeatFrames);
}

}  // namespace qm
