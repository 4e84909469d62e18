#include "client/script/assignments.h"

#include <algorithm>

#include "client/graphics/character_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/player_sprite.h"
#include "client/link/player_info.h"
#include "client/link/poll_step.h"
#include "client/script/assignment_text.h"
#include "client/script/change_report.h"
#include "client/script/expression.h"
#include "client/script/player_assignments.h"
#include "client/script/script_state.h"
#include "client/script/text_expansion.h"
#include "client/state/derived_stats.h"
#include "client/state/game_state.h"
#include "client/world/server_variables.h"
#include "client/world/world_state.h"
#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {
namespace {

constexpr const char* kArea = "ExecuteAssignment";
constexpr std::size_t kSkinMax = 255;
// The slots scripts fill and empty in the inventory and the spell list.
constexpr int kListSlots = 100;
// A server value that reads as this number is kept as text.
constexpr std::int64_t kNotANumber = -32767;

// One call: the sides as written, the report parts and whether to send it.
struct Call {
  GameState& g;
  WorldState& w;
  const std::string& left;
  const std::string& right;
  std::string reportLeft, reportRight;
  bool report = false;

  void Report() { report = true; }
  void Report(const std::string& l, const std::string& r) {
    reportLeft = l;
    reportRight = r;
    report = true;
  }
};

// The first index of `list` whose Nom is `name` exactly, or -1.
template <class T>
int IndexByName(const std::vector<T>& list, const std::string& name) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Nom == name) return static_cast<int>(i);
  return -1;
}

// "GenereMo(" + monster + "," + count + ")": the server makes them; the
// report names the monster by its index.
void GenerateMonsters(Call& c) {
  const std::string head = TextBefore(c.left, ',');
  const std::string args = WithoutLast(TextAfter(c.left, '('));
  const std::string count = TextAfter(args, ',');
  const std::string name = SubstituteVariables(TextBefore(args, ','));
  const int i = IndexByName(c.g.Tables.MonsterList, name);
  if (i < 0) {
    LogError("Monstre inconnu : " + name.substr(0, 100), kArea);
    c.g.Quitter = true;
    return;
  }
  c.Report(head + "," + count + ")", std::to_string(i));
}

// "Variable[n]" or "Variable[a..b]": each slot gets the right side evaluated
// anew (a "%rand(" gives each its own number).
void SetVariables(Call& c) {
  const IndexRange r = ParseIndexRange(IndexText(c.left, true), kVariableCount - 1);
  for (int n = r.First; n <= r.Last; ++n)
    c.g.Joueur.Variable[static_cast<std::size_t>(n)] = Low16(AssignedValue(c.right));
  c.Report();
}

// "Bool[n]" or "Bool[a..b]": flag n is bit n mod 8 of byte n div 8.
void SetFlags(Call& c) {
  const IndexRange r = ParseIndexRange(IndexText(c.left, false), kBoolCount * 8 - 1);
  for (int n = r.First; n <= r.Last; ++n) {
    const bool on = AssignedValue(c.right) > 0;
    std::uint8_t& byte = c.g.Joueur.Bool[static_cast<std::size_t>(n / 8)];
    const auto bit = static_cast<std::uint8_t>(1u << (n % 8));
    byte = static_cast<std::uint8_t>(on ? (byte | bit) : (byte & ~bit));
  }
  c.Report();
}

// "ChangeSkin('file')": the player's sheet. A sheet that cannot be loaded
// leaves the old picture; the server hears of the change all the same.
void ChangeSkin(Call& c) {
  const auto open = c.left.find('(');
  const auto close = c.left.find(')');
  std::string file;
  if (open != std::string::npos && close != std::string::npos && close >= open + 3)
    file = c.left.substr(open + 2, close - open - 3);
  file = SubstituteVariables(file);
  if (file.empty() || file == c.g.Joueur.Skin) return;
  c.g.Joueur.Skin = file.substr(0, kSkinMax);
  FetchCharacterFile(c.g.Joueur.Skin);
  const std::string path = CharacterFilePath(c.g.Joueur.Skin);
  if (SDL_Surface* sheet = path.empty() ? nullptr : LoadImage(path, true)) {
    SetColourKey0(sheet);
    if (c.g.SkinSurface) SDL_FreeSurface(c.g.SkinSurface);
    c.g.SkinSurface = sheet;
  } else {
    LogError("Apparence illisible : " + c.g.Joueur.Skin.substr(0, 100), kArea);
  }
  RenewPlayerSprite();
  c.Report(c.left, c.reportRight);
}

// "AddMagie(name)" and "DelMagie(name)": the player data first, then the
// spell list; the report names the spell by its number. A full list stores
// nothing here (the server's list comes with the next read).
void ChangeSpells(Call& c, bool add) {
  ReadPlayerInfo(c.g);
  if (c.g.Quitter) return;
  const std::string name = WithoutLast(TextAfter(c.left, '('));
  const int i = IndexByName(c.g.Tables.MagicList, name);
  if (i < 0) return;
  const auto number = static_cast<std::int16_t>(i + 1);
  auto& spells = c.g.Joueur.SortsConnus;
  const auto end = spells.begin() + kListSlots;
  const auto slot = std::find(spells.begin(), end, add ? std::int16_t{0} : number);
  if (slot != end) *slot = add ? number : std::int16_t{0};
  // A quick slot bound to a spell the player no longer knows is emptied.
  if (!add) ClearUnknownSpellSlots(c.g.Joueur, c.g.Settings);
  c.Report(c.left, std::to_string(number));
}

// "Serveur[name]": the value the client keeps for the server variable,
// fetched first when it does not hold it. A right side that is no number
// (or reads as -32767) is stored as text; "Concat('text')" appends.
void SetServerVar(Call& c) {
  std::string name = WithoutLast(TextAfter(c.left, '['));
  const std::string key = name;
  if (IndexOfServerVariable(c.w, key) == -1) {
    PollServer(c.g);
    if (!c.g.Link) throw NetError("connection closed");
    c.g.Link->SendMsg("getservvar:" + c.g.MsgPrefix + name);
    SetServerVariable(c.w, name, c.g.Link->ReadMsg());
  }
  if (name.find_first_of("%[") != std::string::npos) name = SubstituteVariables(name);
  std::string right = c.right;
  if (right.find_first_of("%[") != std::string::npos) right = SubstituteVariables(right);

  std::string value;
  if (const auto at = right.find("Concat('"); at != std::string::npos) {
    const std::string tail = right.substr(at + 8);
    const std::string text = tail.substr(0, tail.find("')"));
    const std::ptrdiff_t i = IndexOfServerVariable(c.w, key);
    value = (i >= 0 ? c.w.ServerVarValues[static_cast<std::size_t>(i)] : std::string()) + text;
  } else {
    // The value of the expanded text, as every right side has: a token that
    // the expansion brought in (a string holding "%Gold%") gives its value.
    bool number = false;
    std::int64_t n = 0;
    try {
      std::uint8_t err = 0;
      n = AssignedValue(right, err);
      number = err == kExprOk && n != kNotANumber;
    } catch (const ConversionError&) {
      // A value that cannot be read is kept as text, as any other.
    }
    value = number ? std::to_string(n) : right;
  }
  SetServerVariable(c.w, name, value);
  c.Report();
}

// "AddObject(name[,count])" and "DelObject(name[,count])": count copies of
// the object into free slots (or out of the slots that hold it) while there
// are any; the report names the object by its number.
void ChangeObjects(Call& c, bool add) {
  const std::string args = WithoutLast(TextAfter(c.left, '('));
  const bool counted = args.find(',') != std::string::npos;
  const std::string name = counted ? TextBefore(args, ',') : args;
  const std::string countText = counted ? TextAfter(args, ',') : "1";
  const int i = IndexByName(c.g.Tables.ObjectList, name);
  if (i < 0) return;
  const auto number = static_cast<std::int16_t>(i + 1);
  auto& items = c.g.Joueur.Inventaire;
  const auto end = items.begin() + kListSlots;
  for (std::int64_t count = AssignedValue(countText); count > 0; --count) {
    const auto slot = std::find(items.begin(), end, add ? std::int16_t{0} : number);
    if (slot == end) break;
    *slot = add ? number : std::int16_t{0};
  }
  c.Report(c.left, std::to_string(number));
}

bool Holds(const std::string& text, const char* key) { return text.find(key) != std::string::npos; }

}  // namespace

bool ExecuteAssignment(std::int32_t evX, std::int32_t evY, std::int32_t page, std::int32_t line,
                       const std::string& left, const std::string& right) {
  GameState& g = Game;
  Call c{g, World, left, right, MarkReportCopy(left, g), MarkReportCopy(right, g)};

  if (Holds(left, "GenereMo")) {
    GenerateMonsters(c);
  } else if (Holds(left, "Variable[")) {
    SetVariables(c);
  } else if (Holds(left, "Bool[")) {
    SetFlags(c);
  } else if (Holds(left, "ChangeRe")) {
    c.Report(left, c.reportRight);
  } else if (Holds(left, "ChangeSkin(")) {
    ChangeSkin(c);
  } else if (Holds(left, "TueMonst")) {
    c.Report();
  } else if (Holds(left, "AddMagie(")) {
    ChangeSpells(c, true);
  } else if (Holds(left, "DelMagie(")) {
    ChangeSpells(c, false);
  } else if (Holds(left, "Serveur[")) {
    SetServerVar(c);
  } else if (Holds(left, "AddObject(")) {
    ChangeObjects(c, true);
  } else if (Holds(left, "DelObject(")) {
    ChangeObjects(c, false);
  } else {
    const PlayerAssignment done = AssignPlayerVariable(g, World, left, right);
    if (done == PlayerAssignment::Unknown) {
      LogError("Affectation inconnue : " + left.substr(0, 100), kArea);
      g.Quitter = true;
    } else {
      CalculeStats();
      if (done == PlayerAssignment::Reported) c.Report();
    }
  }

  bool sent = false;
  if (c.report && !g.Quitter) {
    SendChangeReport(g, evX, evY, page, line, c.reportLeft, c.reportRight);
    sent = true;
  }
  // The status panel and both flasks: a line may have changed what any of
  // them shows, CalculeStats's bounds included.
  if (g.Hooks.RefreshStatus) g.Hooks.RefreshStatus();
  if (ScriptHooks.RefreshHealthFlask) ScriptHooks.RefreshHealthFlask();
  if (ScriptHooks.RefreshManaFlask) ScriptHooks.RefreshManaFlask();
  return sent;
}

}  // namespace qm
