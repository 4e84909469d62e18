/*
 * Loads world.ini from a world folder into a WorldConfig. Reader wraps the ini file and turns a
 * missing key or a bad number into std::runtime_error naming the key. The numbered series
 * (Monster, Player, Say, ServerVar) are read from index 1 up to the first missing index, so a gap
 * ends a series. Required keys are read first, then the series, then the optional start kit.
 */
#include "tests/server/world_config.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "shared/ini_file.h"

namespace qm::test {
namespace {

// Empty fields are kept: "a,,b" gives a, "" and b, and an empty text gives one empty field.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// Words are split on whitespace and each must parse, e.g. "2 30" gives 2 and 30; empty text gives
// no numbers.
std::vector<int> Numbers(const std::string& key, const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    const auto n = ParseDecimal(word);
    if (!n) throw std::runtime_error("world.ini: " + key + ": \"" + word + "\" is not a number");
    out.push_back(*n);
  }
  return out;
}

class Reader {
 public:
  explicit Reader(const std::string& path) {
    if (!ini_.Load(path)) throw std::runtime_error("cannot read " + path);
  }
  std::string Text(const std::string& key) const {
    const auto v = ini_.Get(key);
    if (!v) throw std::runtime_error("world.ini: " + key + " is missing");
    return *v;
  }
  // A missing key reads the same as a key present with empty text.
  std::string Optional(const std::string& key) const { return ini_.Get(key).value_or(""); }
  bool Has(const std::string& key) const { return ini_.Get(key).has_value(); }
  int Number(const std::string& key) const {
    const auto n = ParseDecimal(Text(key));
    if (!n) throw std::runtime_error("world.ini: " + key + " is not a number");
    return *n;
  }
  WorldPlace Place(const std::string& key) const {
    // E.g. "Depart,10,12" gives map Depart at (10, 12); the two numbers are parsed together
    // through Numbers.
    const auto parts = Split(Text(key), ',');
    if (parts.size() != 3) throw std::runtime_error("world.ini: " + key + " is not map,x,y");
    const auto n = Numbers(key, parts[1] + " " + parts[2]);
    return {parts[0], n[0], n[1]};
  }

 private:
  IniFile ini_;
};

// "ServerVar1=name|value", "ServerVar2=..." in order.
void ReadServerVariables(const Reader& r, WorldConfig& c) {
  for (int i = 1; r.Has("ServerVar" + std::to_string(i)); ++i) {
    const std::string text = r.Text("ServerVar" + std::to_string(i));
    // Split at the first bar only, so "a|b|c" gives name a and value "b|c".
    const auto bar = text.find('|');
    if (bar == std::string::npos) throw std::runtime_error("world.ini: ServerVar" + std::to_string(i) + " needs name|value");
    c.ServerVariables.emplace_back(text.substr(0, bar), text.substr(bar + 1));
  }
}

// "StartPoints=n" and "StartObjects=slot object slot object ...", both optional.
void ReadStartKit(const Reader& r, WorldConfig& c) {
  if (r.Has("StartPoints")) c.StartPoints = r.Number("StartPoints");
  if (!r.Has("StartObjects")) return;
  const auto n = Numbers("StartObjects", r.Text("StartObjects"));
  // E.g. "3 12 5 40" gives slot 3 with object 12 and slot 5 with object 40.
  if (n.size() % 2) throw std::runtime_error("world.ini: StartObjects needs slot object pairs");
  for (std::size_t i = 0; i < n.size(); i += 2) {
    if (n[i] < 0 || n[i] >= 100) throw std::runtime_error("world.ini: StartObjects slot out of 0..99");
    c.StartObjects.emplace_back(n[i], n[i + 1]);
  }
}

}  // namespace

WorldConfig LoadWorldConfig(const std::string& worldDir) {
  // worldDir is joined by plain concatenation, so it must end with a separator.
  const Reader r(worldDir + "world.ini");
  WorldConfig c;
  c.Revision = r.Number("Revision");
  c.News = r.Optional("News");
  c.Account = r.Text("Account");
  c.Password = r.Text("Password");
  c.Character = r.Text("Character");
  c.DataPrefix = r.Text("DataPrefix");
  c.ClassId = static_cast<std::int16_t>(r.Number("ClassId"));
  c.Classes = r.Text("Classes");
  c.Start = r.Place("Start");
  c.Respawn = r.Place("Respawn");
  c.Skin = r.Text("Skin");
  const auto sounds = Split(r.Text("Sounds"), ',');
  if (sounds.size() != 3) throw std::runtime_error("world.ini: Sounds needs three files");
  c.SonAttaque = sounds[0];
  c.SonBlessure = sounds[1];
  c.SonConcentration = sounds[2];
  c.Announce = r.Optional("Announce");
  // Checked only after every required key was read, so a missing key is reported before an empty
  // one; Password may be empty.
  if (c.Account.empty() || c.Character.empty() || c.DataPrefix.empty())
    throw std::runtime_error("world.ini: Account, Character and DataPrefix must not be empty");

  for (int i = 1; r.Has("Monster" + std::to_string(i)); ++i) {
    const std::string key = "Monster" + std::to_string(i);
    const auto parts = Split(r.Text(key), '|');
    // An optional fifth part holds loot numbers; parts past the fifth are not read.
    if (parts.size() < 4) throw std::runtime_error("world.ini: " + key + " needs type|map|area|values");
    const auto area = Numbers(key, parts[2]);
    const auto values = Numbers(key, parts[3]);
    if (area.size() != 4 || values.size() != 3)
      throw std::runtime_error("world.ini: " + key + " needs four area and three value numbers");
    MonsterSpawn m;
    m.Type = parts[0];
    m.Map = parts[1];
    // Corners may come in any order: area "10 5 2 8" gives X1 2, Y1 5, X2 10, Y2 8.
    m.X1 = std::min(area[0], area[2]);
    m.Y1 = std::min(area[1], area[3]);
    m.X2 = std::max(area[0], area[2]);
    m.Y2 = std::max(area[1], area[3]);
    // Life and bite are raised to at least 1 and experience to at least 0, so a zero or negative
    // value still loads.
    m.Vie = std::max(1, values[0]);
    m.Morsure = std::max(1, values[1]);
    m.Xp = std::max(0, values[2]);
    if (parts.size() > 4) m.Loot = Numbers(key, parts[4]);
    c.Monsters.push_back(m);
  }
  for (int i = 1; r.Has("Player" + std::to_string(i)); ++i) {
    const std::string key = "Player" + std::to_string(i);
    const auto parts = Split(r.Text(key), '|');
    if (parts.size() != 5) throw std::runtime_error("world.ini: " + key + " needs name|map|sheet|guild|route");
    const auto route = Numbers(key, parts[4]);
    // The route needs at least one x y pair: "3 4 7 4" gives (3, 4) then (7, 4).
    if (route.size() < 2 || route.size() % 2) throw std::runtime_error("world.ini: " + key + " route needs x y pairs");
    PlayerBot p{parts[0], parts[1], parts[2], parts[3], {}};
    for (std::size_t k = 0; k < route.size(); k += 2) p.Route.emplace_back(route[k], route[k + 1]);
    c.Players.push_back(p);
  }
  for (int i = 1; r.Has("Say" + std::to_string(i)); ++i) {
    const std::string text = r.Text("Say" + std::to_string(i));
    const auto bar = text.find('|');
    if (bar == std::string::npos) throw std::runtime_error("world.ini: Say" + std::to_string(i) + " needs name|line");
    // As with ServerVar, only the first bar splits, so the spoken line may itself contain bars.
    c.Sayings.emplace_back(text.substr(0, bar), text.substr(bar + 1));
  }
  ReadServerVariables(r, c);
  ReadStartKit(r, c);
  return c;
}

}  // namespace qm::test
