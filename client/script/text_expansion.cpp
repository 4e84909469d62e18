#include "client/script/text_expansion.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <utility>

#include "client/link/poll_step.h"
#include "client/script/expression.h"
#include "client/script/vocabulary.h"
#include "client/state/game_state.h"
#include "client/world/passability.h"
#include "client/world/server_variables.h"
#include "client/world/world_state.h"
#include "qm_keys.h"
#include "shared/clock.h"
#include "shared/file_names.h"
#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {
namespace {

constexpr const char* kArea = "SubstituteVariables";

// Replaces every occurrence of `token` by `value`, scanning on after each
// inserted value. Refused (text unchanged, false) when the result would
// outgrow the length bound.
bool ReplaceAll(std::string& text, std::string_view token, std::string_view value) {
  if (token.empty()) return true;
  std::size_t pos = text.find(token);
  if (pos == std::string::npos) return true;
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  while (pos != std::string::npos) {
    out.append(text, from, pos - from);
    out.append(value);
    if (out.size() > keys::ExpansionMaxLength) return false;
    from = pos + token.size();
    pos = text.find(token, from);
  }
  out.append(text, from, std::string::npos);
  if (out.size() > keys::ExpansionMaxLength) return false;
  text = std::move(out);
  return true;
}

// A step gave up on the rest of the text.
void Stopped(const std::string& why) {
  if (Log) Log->LogWarning(why, kArea);
}

// What the running expansion may still scan, shared by every nested argument
// and step: nested functions multiply their work with each level, so bounds
// per step and per level alone let one short line hold the client for hours.
struct WorkBudget {
  std::int64_t Left = keys::ExpansionMaxWork;
  bool Told = false;
};
thread_local WorkBudget* Budget = nullptr;

// Charges a scan of `bytes`; false once the expansion has spent its budget.
bool Spend(std::size_t bytes) {
  if (!Budget) return true;
  if (Budget->Left <= 0) {
    if (!Budget->Told) Stopped("Expansion trop longue");
    Budget->Told = true;
    return false;
  }
  Budget->Left -= static_cast<std::int64_t>(bytes) + 1;
  return true;
}

std::string Expand(const std::string& text, int depth);

// Expands a name or argument found inside a token; too deep, or past the
// budget, it stays as written.
std::string ExpandInner(const std::string& text, int depth) {
  if (depth >= keys::ExpansionMaxDepth || !Spend(text.size())) return text;
  return Expand(text, depth + 1);
}

// The value of a server variable, asked of the server when the store does
// not hold it.
std::string ServerValue(const std::string& name) {
  if (IndexOfServerVariable(World, name) < 0) {
    // An outstanding poll answer must not be read as this request's answer.
    PollServer(Game);
    if (!Game.Link) throw NetError("connection closed");
    Game.Link->SendMsg("102:" + Game.MsgPrefix + name);
    SetServerVariable(World, name, Game.Link->ReadMsg());
  }
  const std::ptrdiff_t i = IndexOfServerVariable(World, name);
  if (i < 0 || static_cast<std::size_t>(i) >= World.ServerVarValues.size()) return {};
  return World.ServerVarValues[static_cast<std::size_t>(i)];
}

// "Serveur[" name "]", names holding brackets of their own.
void ServerStep(std::string& text, int depth) {
  static constexpr std::string_view kOpen = "Serveur[";
  for (int n = 0;; ++n) {
    const std::size_t at = text.find(kOpen);
    if (at == std::string::npos) return;
    if (n >= keys::ExpansionMaxResolutions) return Stopped("Trop de variables serveur");
    if (!Spend(text.size())) return;
    const std::string_view after = std::string_view(text).substr(at + kOpen.size());
    const int close = FindClosing('[', ']', after);
    if (close == 0) return Stopped("Variable serveur sans ]");
    const std::string written(after.substr(0, static_cast<std::size_t>(close - 1)));
    const std::string value = ServerValue(ExpandInner(written, depth));
    if (!ReplaceAll(text, std::string(kOpen) + written + "]", value)) return Stopped("Texte trop long");
  }
}

// "Variable[n]" and "Bool[n]": the index runs to the next "]". An index that
// is no decimal number within 64 bits raises a ConversionError, which ends
// the expansion and the script line that asked for it.
void IndexedStep(std::string& text, std::string_view open, const std::function<std::string(std::int64_t)>& value) {
  for (int n = 0;; ++n) {
    const std::size_t at = text.find(open);
    if (at == std::string::npos) return;
    if (n >= keys::ExpansionMaxResolutions) return Stopped("Trop d'index");
    if (!Spend(text.size())) return;
    const std::size_t start = at + open.size();
    const std::size_t close = text.find(']', start);
    if (close == std::string::npos) return Stopped("Index sans ]");
    const std::string index = text.substr(start, close - start);
    if (!ReplaceAll(text, std::string(open) + index + "]", value(WholeNumber(index)))) return Stopped("Texte trop long");
  }
}

std::string VariableValue(std::int64_t n) {
  const auto& vars = Game.Joueur.Variable;
  if (n < 0 || n >= static_cast<std::int64_t>(vars.size())) return "0";
  return std::to_string(vars[static_cast<std::size_t>(n)]);
}

std::string BoolValue(std::int64_t n) {
  const auto& bytes = Game.Joueur.Bool;
  if (n < 0 || n >= static_cast<std::int64_t>(bytes.size()) * 8) return "0";
  return ((bytes[static_cast<std::size_t>(n / 8)] >> (n % 8)) & 1) != 0 ? "1" : "0";
}

std::int64_t Evaluate(const std::string& argument, int depth) {
  return TruncateToInt64(EvalueExpression(ExpandInner(argument, depth)));
}

// "%name(" argument ")%": the argument runs to the next ")%".
void FunctionStep(std::string& text, std::string_view open, int depth,
                  const std::function<std::string(const std::string& argument, int depth)>& value) {
  for (int n = 0;; ++n) {
    const std::size_t at = text.find(open);
    if (at == std::string::npos) return;
    if (n >= keys::ExpansionMaxResolutions) return Stopped("Trop de fonctions");
    if (!Spend(text.size())) return;
    const std::size_t start = at + open.size();
    const std::size_t close = text.find(")%", start);
    if (close == std::string::npos) return Stopped("Fonction sans )%");
    const std::string argument = text.substr(start, close - start);
    if (!ReplaceAll(text, std::string(open) + argument + ")%", value(argument, depth))) {
      return Stopped("Texte trop long");
    }
  }
}

// A range too wide for one draw of the clock is drawn 64 bits at a time;
// this many draws that fall short of a whole multiple of it at most.
constexpr int kWideDrawTries = 16;

// A whole number from 0 to range-1 (0 for a range of 0 or below), through
// the game's clock for every range: one draw while it fits the clock's int,
// else four 16-bit draws from the highest.
std::int64_t RandomBelow(std::int64_t range) {
  if (range <= 0) return 0;
  Clock& clock = GameClock();
  if (range <= INT_MAX) return clock.Random(static_cast<int>(range));
  const auto n = static_cast<std::uint64_t>(range);
  // 2^64 mod n: the values below it would make the low results likelier.
  const std::uint64_t uneven = (0 - n) % n;
  std::uint64_t r = 0;
  for (int tries = 0; tries < kWideDrawTries; ++tries) {
    r = 0;
    for (int part = 0; part < 4; ++part) r = (r << 16) | static_cast<std::uint16_t>(clock.Random(1 << 16));
    if (r >= uneven) break;
  }
  return static_cast<std::int64_t>(r % n);
}

std::string RandValue(const std::string& argument, int depth) {
  return std::to_string(RandomBelow(Evaluate(argument, depth)));
}

std::string UpperValue(const std::string& argument, int depth) { return UpperAlnum(ExpandInner(argument, depth)); }

// "a,b" of %max( and %min(; a missing "," leaves b empty.
std::pair<std::int64_t, std::int64_t> Pair(const std::string& argument, int depth) {
  const std::size_t comma = argument.find(',');
  const std::string a = argument.substr(0, comma);
  const std::string b = comma == std::string::npos ? std::string() : argument.substr(comma + 1);
  return {Evaluate(a, depth), Evaluate(b, depth)};
}

std::string MaxValue(const std::string& argument, int depth) {
  const auto [a, b] = Pair(argument, depth);
  return std::to_string(a > b ? a : b);
}

std::string MinValue(const std::string& argument, int depth) {
  const auto [a, b] = Pair(argument, depth);
  return std::to_string(a < b ? a : b);
}

std::string Flag(bool b) { return b ? "1" : "0"; }

int NbObjetInventaire(const PlayerRecord& p) {
  int n = 0;
  for (std::int16_t o : p.Inventaire) n += o > 0 ? 1 : 0;
  return n;
}

struct PlayerToken {
  const char* token;
  std::string (*value)(const GameState& g);
};

// In the order they are replaced: a value holding a token met earlier stays.
const PlayerToken kPlayerTokens[] = {
    {"%Name%", [](const GameState& g) { return g.PlayerName; }},
    {"%UpperName%", [](const GameState& g) { return UpperAlnum(g.PlayerName); }},
    {"%Classe%", [](const GameState& g) { return g.ClasseJoueur.Nom; }},
    {"%Force%", [](const GameState& g) { return std::to_string(g.Joueur.Force); }},
    {"%Dext%", [](const GameState& g) { return std::to_string(g.Joueur.Dext); }},
    {"%Constit%", [](const GameState& g) { return std::to_string(g.Joueur.Constit); }},
    {"%Magie%", [](const GameState& g) { return std::to_string(g.Joueur.Magie); }},
    {"%Attaque%", [](const GameState& g) { return std::to_string(g.Joueur.Attaque); }},
    {"%Defense%", [](const GameState& g) { return std::to_string(g.Joueur.Defense); }},
    {"%Vie%", [](const GameState& g) { return std::to_string(g.Joueur.Vie); }},
    {"%VieMax%", [](const GameState& g) { return std::to_string(g.Joueur.VieMax); }},
    {"%CurrentMag%", [](const GameState& g) { return std::to_string(g.Joueur.CurrentMag); }},
    {"%MagMax%", [](const GameState& g) { return std::to_string(g.Joueur.MagMax); }},
    {"%Alignement%", [](const GameState& g) { return std::to_string(g.Joueur.Alignement); }},
    {"%Reputation%", [](const GameState& g) { return std::to_string(g.Joueur.Reputation); }},
    {"%Gold%", [](const GameState& g) { return std::to_string(g.Joueur.Gold); }},
    {"%Banque%", [](const GameState& g) { return std::to_string(g.Joueur.Banque); }},
    {"%Lvl%", [](const GameState& g) { return std::to_string(g.Joueur.Lvl); }},
    {"%LvlPoint%", [](const GameState& g) { return std::to_string(g.Joueur.LvlPoint); }},
    {"%CurrentXP%", [](const GameState& g) { return std::to_string(g.Joueur.CurrentXP); }},
    {"%NextXP%", [](const GameState& g) { return std::to_string(g.Joueur.NextXP); }},
    {"%Timer%", [](const GameState& g) { return std::to_string(g.Timer); }},
    {"%Timer2%", [](const GameState& g) { return std::to_string(g.Timer2); }},
    {"%Timer3%", [](const GameState& g) { return std::to_string(g.Timer3); }},
    {"%KillPlayer%", [](const GameState& g) { return Flag(g.KillPlayer); }},
    {"%CaseX%", [](const GameState& g) { return std::to_string(g.Joueur.CaseX); }},
    {"%CaseY%", [](const GameState& g) { return std::to_string(g.Joueur.CaseY); }},
    {"%CentreX%", [](const GameState& g) { return std::to_string(g.Joueur.CentreX); }},
    {"%CentreY%", [](const GameState& g) { return std::to_string(g.Joueur.CentreY); }},
    {"%Direction%", [](const GameState& g) { return std::to_string(g.Joueur.Direction); }},
    {"%Position%", [](const GameState& g) { return std::to_string(static_cast<std::int8_t>(g.Joueur.Position)); }},
    {"%Groupe%", [](const GameState& g) { return g.Groupe; }},
    {"%Guilde%", [](const GameState& g) { return g.Joueur.Guilde; }},
    {"%Skin%", [](const GameState& g) { return g.Joueur.Skin; }},
    {"%Rang%", [](const GameState& g) { return g.Joueur.Rang; }},
    {"%Grade%", [](const GameState& g) { return std::to_string(g.Joueur.Grade); }},
    {"%String1%", [](const GameState& g) { return g.Joueur.String1; }},
    {"%String2%", [](const GameState& g) { return g.Joueur.String2; }},
    {"%String3%", [](const GameState& g) { return g.Joueur.String3; }},
    {"%BloqueChangeSkin%", [](const GameState& g) { return Flag(g.Joueur.BloqueChangeSkin); }},
    {"%BloqueAttaque%", [](const GameState& g) { return Flag(g.Joueur.BloqueAttaque); }},
    {"%BloqueDefense%", [](const GameState& g) { return Flag(g.Joueur.BloqueDefense); }},
    {"%BloqueMagie%", [](const GameState& g) { return Flag(g.Joueur.BloqueMagie); }},
    {"%BloqueDialogue%", [](const GameState& g) { return Flag(g.Joueur.BloqueDialogue); }},
    {"%BloqueChevauchement%", [](const GameState& g) { return Flag(g.Joueur.BloqueChevauchement); }},
    {"%Effect%", [](const GameState& g) { return std::to_string(g.Effect); }},
    {"%NbObjetInventaire%", [](const GameState& g) { return std::to_string(NbObjetInventaire(g.Joueur)); }},
};

void PlayerStep(std::string& text) {
  if (text.find('%') == std::string::npos) return;
  for (const PlayerToken& t : kPlayerTokens) {
    if (text.find(t.token) == std::string::npos) continue;
    if (!ReplaceAll(text, t.token, t.value(Game))) return Stopped("Texte trop long");
  }
}

// The value of property `which` of the current page of `cell` at (x, y).
std::string PropertyValue(const TEventGrid& grid, int x, int y, const TEventPage& page, int which) {
  switch (which) {
    case kPropName: return page.Name;
    case kPropCaseX: return std::to_string(x);
    case kPropCaseY: return std::to_string(y);
    case kPropChipset: return page.Chipset;
    case kPropBloquant: return EventCellBlocking(grid, x, y) ? "1" : "0";
    case kPropTransparent: return page.Transparent ? "1" : "0";
    case kPropVisible: return page.Visible ? "1" : "0";
    case kPropTypeAnim: return std::to_string(page.TypeAnim);
    case kPropDirection: return std::to_string(page.Direction);
    case kPropX: return std::to_string(page.X);
    case kPropY: return std::to_string(page.Y);
    case kPropW: return std::to_string(page.W);
    case kPropH: return std::to_string(page.H);
    case kPropNumAnim: return std::to_string(page.NumAnim);
    default: return std::to_string(page.Vitesse);
  }
}

// The first event, column by column, whose current page bears `name`.
bool FindEvent(const TEventGrid& grid, const std::string& name, int& ex, int& ey) {
  for (int x = 0; x < grid.Width(); ++x) {
    for (int y = 0; y < grid.Height(); ++y) {
      const TEventPage* page = grid(x, y).CurrentPage();
      if (page && page->Name == name) {
        ex = x;
        ey = y;
        return true;
      }
    }
  }
  return false;
}

bool IsWholeTextToken(const std::string& text) {
  static constexpr const char* kTokens[] = {"%EvCaseX%", "%EvCaseY%", "%Inventaire%", "%Arme%",
                                            "%Bouclier%", "%Casque%", "%Armure%"};
  for (const char* t : kTokens) {
    if (text == t) return true;
  }
  return false;
}

std::string Expand(const std::string& input, int depth) {
  if (IsWholeTextToken(input)) return input;
  std::string text = SubstEventProperties(input, false);
  ServerStep(text, depth);
  IndexedStep(text, "Variable[", VariableValue);
  IndexedStep(text, "Bool[", BoolValue);
  FunctionStep(text, "%rand(", depth, RandValue);
  FunctionStep(text, "%upper(", depth, UpperValue);
  FunctionStep(text, "%max(", depth, MaxValue);
  FunctionStep(text, "%min(", depth, MinValue);
  PlayerStep(text);
  return text;
}

}  // namespace

int FindClosing(char open, char close, std::string_view text) {
  int depth = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == open) ++depth;
    if (text[i] == close && --depth == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string SubstEventProperties(const std::string& text, bool report) {
  std::string result = text;
  const TEventGrid& grid = World.EventGrid;
  int which = 0;
  for (const char* suffix : kEventProperties) {
    const int property = which++;
    const std::size_t at = text.find(suffix);
    if (at == std::string::npos) continue;
    // Without a "%" before it the name is all the text before the suffix.
    const std::size_t percent = at == 0 ? std::string::npos : text.rfind('%', at - 1);
    const std::size_t start = percent == std::string::npos ? 0 : percent + 1;
    const std::string name = text.substr(start, at - start);
    int ex = 0, ey = 0;
    if (!FindEvent(grid, name, ex, ey)) continue;
    const std::string value = PropertyValue(grid, ex, ey, *grid(ex, ey).CurrentPage(), property);
    const std::string token = "%" + name + suffix;
    const std::string replacement = report ? "%.." + value + ".." + name + suffix : value;
    if (!ReplaceAll(result, token, replacement)) {
      Stopped("Texte trop long");
      break;
    }
  }
  return result;
}

std::string SubstituteVariables(const std::string& text) {
  // A fresh budget for this expansion; one started under it (a poll answer
  // refreshing the events) has its own, and the outer one is back after.
  WorkBudget budget;
  WorkBudget* const outer = std::exchange(Budget, &budget);
  struct Restore {
    WorkBudget* outer;
    ~Restore() { Budget = outer; }
  } restore{outer};
  Budget->Left -= static_cast<std::int64_t>(text.size());
  return Expand(text, 0);
}

}  // namespace qm
