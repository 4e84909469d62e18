// The demo world's side of the change report: what a script told the server
// it changed, applied to the character the server keeps.
#include <algorithm>

#include "shared/ini_file.h"
#include "tests/server/world_game.h"

namespace qm::test {
namespace {

constexpr std::size_t kListSlots = 100;

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The text between the first `open` and the last character.
std::string Inside(const std::string& s, char open) {
  const auto at = s.find(open);
  if (at == std::string::npos || s.size() < at + 2) return "";
  return s.substr(at + 1, s.size() - at - 2);
}

// "n" or "a..b" as a range of indexes (empty when either is no number).
bool Range(const std::string& index, int& a, int& b) {
  const auto dots = index.find("..");
  const auto first = ParseDecimal(index.substr(0, dots));
  const auto last = dots == std::string::npos ? first : ParseDecimal(index.substr(dots + 2));
  if (!first || !last) return false;
  a = *first;
  b = *last;
  return true;
}

}  // namespace

bool World::ApplyReport(int session, const ChangeReport& report, std::string& why) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session)) {
    why = "nobody is logged in";
    return false;
  }
  // The player's prefix, then the left part and the right part. A command
  // line holds commas of its own: its right part follows the last comma.
  const std::string prefix = config_.Character + "," + std::to_string(HeroMap()) + ",";
  if (!StartsWith(report.Rest, prefix.c_str())) {
    why = "the prefix does not name the character on its map";
    return false;
  }
  const std::string body = report.Rest.substr(prefix.size());
  const bool command = body.find('(') != std::string::npos && body.find('(') < body.find(',');
  const auto comma = command ? body.rfind(',') : body.find(',');
  const std::string left = body.substr(0, comma);
  const std::string right = body.substr(comma + 1);
  PlayerInfoFixture& p = hero_.Info;

  if (StartsWith(left, "AddObject(") || StartsWith(left, "DelObject(")) {
    const auto number = ParseDecimal(right);
    if (!number || *number < 1 || static_cast<std::size_t>(*number) > objects_.size()) {
      why = "no object numbered " + right.substr(0, 20);
      return false;
    }
    const std::string args = Inside(left, '(');
    const auto sep = args.find(',');
    const int count = sep == std::string::npos ? 1 : ParseDecimal(args.substr(sep + 1)).value_or(0);
    const bool add = StartsWith(left, "Add");
    const auto end = p.Inventaire.begin() + kListSlots;
    for (int n = 0; n < count; ++n) {
      const auto slot = std::find(p.Inventaire.begin(), end, add ? 0 : *number);
      if (slot == end) break;
      *slot = static_cast<std::int16_t>(add ? *number : 0);
    }
  } else if (StartsWith(left, "AddMagie(") || StartsWith(left, "DelMagie(")) {
    const auto number = ParseDecimal(right);
    if (!number || *number < 1 || static_cast<std::size_t>(*number) > spells_.size()) {
      why = "no spell numbered " + right.substr(0, 20);
      return false;
    }
    const bool add = StartsWith(left, "Add");
    const auto end = p.SortsConnus.begin() + kListSlots;
    if (std::find(p.SortsConnus.begin(), end, *number) != end && add) return true;
    const auto slot = std::find(p.SortsConnus.begin(), end, add ? 0 : *number);
    if (slot != end) *slot = static_cast<std::int16_t>(add ? *number : 0);
  } else if (StartsWith(left, "Variable[") || StartsWith(left, "Bool[")) {
    // The demo's scripts give plain numbers; anything else is not evaluated here.
    int a = 0, b = 0;
    const auto value = ParseDecimal(right);
    if (!Range(Inside(left, '['), a, b) || !value) return true;
    const bool flags = StartsWith(left, "Bool[");
    const int last = flags ? 2007 : 500;
    for (int n = std::max(a, 0); n <= std::min(b, last); ++n) {
      if (!flags) {
        p.Variable[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(*value);
        continue;
      }
      auto& byte = p.Bool[static_cast<std::size_t>(n / 8)];
      const auto bit = static_cast<std::uint8_t>(1u << (n % 8));
      byte = static_cast<std::uint8_t>(*value > 0 ? (byte | bit) : (byte & ~bit));
    }
  } else if (StartsWith(left, "Serveur[")) {
    const std::string name = Inside(left, '[');
    if (const auto at = right.find("Concat('"); at != std::string::npos) {
      const std::string tail = right.substr(at + 8);
      serverVariables_[name] += tail.substr(0, tail.find("')"));
    } else {
      serverVariables_[name] = right;
    }
  }
  return true;
}

std::string World::ServerVariable(const std::string& name) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (const auto it = serverVariables_.find(name); it != serverVariables_.end()) return it->second;
  for (const auto& [n, value] : config_.ServerVariables)
    if (n == name) return value;
  return "0";
}

}  // namespace qm::test
