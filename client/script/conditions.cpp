#include "client/script/conditions.h"

#include <cstdint>
#include <string_view>

#include "client/script/expression.h"
#include "client/script/text_expansion.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

enum class Op { Different, AtLeast, AtMost, Greater, Less, Equal };

struct Operator {
  std::string_view text;
  Op op;
};

// Searched in this order: the first present splits the text at its first occurrence.
constexpr Operator kOperators[] = {{"!=", Op::Different}, {">=", Op::AtLeast}, {"<=", Op::AtMost},
                                   {">", Op::Greater},    {"<", Op::Less},     {"=", Op::Equal}};

constexpr std::string_view kTextSides[] = {"%Name%",   "%UpperName%", "%Classe%",  "%Groupe%",  "%Guilde%",
                                           "%Rang%",   "%String1%",   "%String2%", "%String3%", "%Skin%"};

bool OneOf(std::string_view side, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (side == n) return true;
  }
  return false;
}

bool IsTextSide(std::string_view side) {
  for (std::string_view n : kTextSides) {
    if (side == n) return true;
  }
  return false;
}

std::string TrimBlanks(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// -1, 0 or 1.
template <class T>
int Compare(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

bool Decide(Op op, int order) {
  switch (op) {
    case Op::Different: return order != 0;
    case Op::AtLeast: return order >= 0;
    case Op::AtMost: return order <= 0;
    case Op::Greater: return order > 0;
    case Op::Less: return order < 0;
    default: return order == 0;
  }
}

// Letters a-z upper-cased, then compared as unsigned bytes.
int CompareTexts(const std::string& left, const std::string& right) {
  auto up = [](unsigned char c) -> unsigned char { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; };
  const std::size_t n = left.size() < right.size() ? left.size() : right.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char a = up(static_cast<unsigned char>(left[i]));
    const unsigned char b = up(static_cast<unsigned char>(right[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return Compare(left.size(), right.size());
}

// Inventory and equipment: with "=" some slot matches, with "!=" none does,
// any other operator holds. An empty slot matches an empty right side.
bool SlotsMatch(Op op, const std::int16_t* slots, std::size_t count, const std::string& right) {
  bool found = false;
  for (std::size_t i = 0; i < count && !found; ++i) {
    if (slots[i] <= 0) {
      found = right.empty();
    } else if (const TObjet* o = ObjectByNumber(Game.Tables, slots[i])) {
      found = o->Nom == right;
    }
  }
  if (op == Op::Equal) return found;
  if (op == Op::Different) return !found;
  return true;
}

std::uint32_t* TimerMark(TEventCell* cell, std::string_view left) {
  if (!cell) return nullptr;
  if (left == "%Timer%") return &cell->MarqueTimer1;
  if (left == "%Timer2%") return &cell->MarqueTimer2;
  if (left == "%Timer3%") return &cell->MarqueTimer3;
  return nullptr;
}

}  // namespace

bool EvaluateCondition(int x, int y, const std::string& text) {
  // 1. The split.
  std::string left;
  std::string right = text;
  Op op = Op::Equal;
  for (const Operator& o : kOperators) {
    const std::size_t at = text.find(o.text);
    if (at == std::string::npos) continue;
    left = text.substr(0, at);
    right = text.substr(at + o.text.size());
    op = o.op;
    break;
  }
  // Blanks around the operator are layout: "%Force% >= 10" reads as "%Force%>=10".
  left = TrimBlanks(left);
  right = TrimBlanks(right);
  const std::string written = left;

  // 2. Pages that depend on the facing or on the event's own cell.
  if (OneOf(written, {"%Direction%", "%EvCaseX%", "%EvCaseY%"})) {
    if (TEventCell* cell = World.EventGrid.Find(x, y)) cell->AReevaluer = 1;
  }

  // 3. The kind of comparison.
  bool numeric = true;
  bool leftDone = false;
  if (written.compare(0, 7, "Serveur") == 0) {
    left = SubstituteVariables(left);
    right = SubstituteVariables(right);
    leftDone = true;
    numeric = ReadWholeNumber(left).has_value() && ReadWholeNumber(right).has_value();
  } else {
    numeric = !IsTextSide(written);
  }

  // 4. The right side.
  right = SubstituteVariables(right);

  // 5. Timer marks: the nearest value at which the page must be looked at again.
  if (OneOf(written, {"%Timer%", "%Timer2%", "%Timer3%"})) {
    const std::int64_t v = TruncateToInt64(EvalueExpression(right));
    if (std::uint32_t* mark = TimerMark(World.EventGrid.Find(x, y), written)) {
      const auto target = static_cast<std::uint32_t>(v);
      if (*mark == 0 || *mark < target) *mark = target;
    }
    right = std::to_string(v);
  }

  // 6. The left side.
  if (!leftDone) left = SubstituteVariables(left);

  // 7. The event's own cell.
  if (left == "%EvCaseX%") {
    left = std::to_string(x);
    numeric = true;
  } else if (left == "%EvCaseY%") {
    left = std::to_string(y);
    numeric = true;
  }

  // 8, 9. Inventory and equipment.
  const PlayerRecord& p = Game.Joueur;
  if (left == "%Inventaire%") return SlotsMatch(op, p.Inventaire.data(), 100, right);
  if (left == "%Arme%") return SlotsMatch(op, &p.Arme, 1, right);
  if (left == "%Bouclier%") return SlotsMatch(op, &p.Bouclier, 1, right);
  if (left == "%Casque%") return SlotsMatch(op, &p.Casque, 1, right);
  if (left == "%Armure%") return SlotsMatch(op, &p.Armure, 1, right);

  // 10. Numbers, in 64 bits (gold goes beyond 32).
  if (numeric) {
    std::int64_t a = 0, b = 0;
    if (const auto n = ReadWholeNumber(left)) {
      a = *n;
      b = TruncateToInt64(EvalueExpression(right));
    }
    return Decide(op, Compare(a, b));
  }

  // 11. Texts.
  return Decide(op, CompareTexts(left, right));
}

}  // namespace qm
