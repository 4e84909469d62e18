/*
 * Runs the demo world that every connection shares: one hero, the configured monsters and other
 * players, and an outbox per session. Each public method takes mu_, changes the hero or monsters
 * and queues reply fragments with Tell or Broadcast. Poll empties a session's outbox and appends
 * the positions of monsters and other players on the hero's map, and Tick advances monsters, other
 * players, their whispers and a pending placement by one step. Private helpers such as Find, Tell,
 * Hurt and CastLocked take no lock and run with mu_ already held.
 */
#include "tests/server/world_game.h"

#include <algorithm>
#include <cstdlib>

#include "qm_keys.h"
#include "shared/ini_file.h"

namespace qm::test {
namespace {

// Size of one record in the ".obj" and ".magc" tables; a trailing partial record is ignored.
constexpr std::size_t kObjectRecord = 148;
constexpr std::size_t kSpellRecord = 656;

constexpr int kAggroRange = 6;       // half-cells at which a monster notices the player
constexpr int kLeash = 10;           // half-cells a chasing monster may leave its area by
constexpr int kBiteTicks = 6;        // ticks between two bites
constexpr int kRespawnTicks = 32;    // ticks a dead monster stays away
constexpr int kAngryTicks = 24;      // ticks a struck monster chases whatever the range
constexpr int kWaypointPause = 6;    // ticks the other player rests at each turn of its round
// Health and alignment shown for every other player; nothing changes them.
constexpr int kBotHealth = 30;
constexpr int kBotAlignment = 50;

// Little-endian: bytes 0x34, 0x12 read as 0x1234; callers stay within a whole record.
std::int16_t Le16(const std::string& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
std::int32_t Le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  // Built from the highest byte down, so the byte at `at` ends up as the lowest eight bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(v);
}

// Lowers ASCII letters only; every other byte is left as it is.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

std::vector<std::string> SplitComma(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(',', start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// A class's four starting attributes, 5 each when missing or unparsable.
struct ClassEntry {
  std::string Name;
  int Force = 5, Dext = 5, Constit = 5, Magie = 5;
};

// Entries are "name,force,dext,constit,magie|"; one with fewer than five fields is skipped and
// text after the last bar is ignored. Example: "Guerrier,8,6,7,3|Mage,3,5,4,9|" gives classes 0
// and 1.
std::vector<ClassEntry> ParseClasses(const std::string& text) {
  std::vector<ClassEntry> out;
  std::size_t start = 0;
  for (auto bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    const auto f = SplitComma(text.substr(start, bar - start));
    start = bar + 1;
    if (f.size() < 5) continue;
    ClassEntry c;
    c.Name = f[0];
    c.Force = ParseDecimal(f[1]).value_or(5);
    c.Dext = ParseDecimal(f[2]).value_or(5);
    c.Constit = ParseDecimal(f[3]).value_or(5);
    c.Magie = ParseDecimal(f[4]).value_or(5);
    out.push_back(c);
  }
  return out;
}

}  // namespace

// Empty when the file is absent, so every object lookup then fails its bounds check; object n is
// entry n - 1, each field read at a fixed offset of its record.
std::vector<ObjectStats> LoadObjectStats(const WorldFiles& files, const std::string& prefix) {
  std::vector<ObjectStats> out;
  const auto bytes = files.Read(prefix + ".obj");
  if (!bytes) return out;
  for (std::size_t at = 0; at + kObjectRecord <= bytes->size(); at += kObjectRecord) {
    ObjectStats o;
    o.Prix = Le32(*bytes, at + 108);
    o.Type = Le16(*bytes, at + 104);
    o.Sort = Le16(*bytes, at + 106);
    o.Dommages = Le16(*bytes, at + 122);
    o.Defense = Le16(*bytes, at + 124);
    o.Vie = Le32(*bytes, at + 128);
    o.Mag = Le32(*bytes, at + 132);
    o.Force = Le16(*bytes, at + 112);
    o.Dext = Le16(*bytes, at + 114);
    o.Constit = Le16(*bytes, at + 116);
    o.Magie = Le16(*bytes, at + 118);
    out.push_back(o);
  }
  return out;
}

// Same layout rule as objects; spell n is entry n - 1, and an absent file leaves no castable
// spell.
std::vector<SpellStats> LoadSpellStats(const WorldFiles& files, const std::string& prefix) {
  std::vector<SpellStats> out;
  const auto bytes = files.Read(prefix + ".magc");
  if (!bytes) return out;
  for (std::size_t at = 0; at + kSpellRecord <= bytes->size(); at += kSpellRecord) {
    SpellStats s;
    s.Genre = Le16(*bytes, at + 642);
    s.CoutMana = Le32(*bytes, at + 644);
    s.ModeCible = Le16(*bytes, at + 650);
    out.push_back(s);
  }
  return out;
}

// Monsters and other players of maps the world lacks are left out, so positions in monsters_ and
// bots_ need not match the config, and each keeps its own config index.
World::World(WorldConfig config, std::vector<WorldMap> maps, std::vector<ObjectStats> objects,
             std::vector<SpellStats> spells, WorldRandom random)
    : config_(std::move(config)), maps_(std::move(maps)), objects_(std::move(objects)), spells_(std::move(spells)),
      random_(std::move(random)) {
  hero_.Info = NewCharacter(config_.ClassId);
  for (std::size_t i = 0; i < config_.Monsters.size(); ++i) {
    const int map = MapIndex(maps_, config_.Monsters[i].Map);
    if (map < 0) continue;  // a monster of a map the world lacks stays away
    Monster m;
    m.Spawn = i;
    m.Map = map;
    Spawn(m);
    monsters_.push_back(m);
  }
  for (std::size_t i = 0; i < config_.Players.size(); ++i) {
    const PlayerBot& p = config_.Players[i];
    const int map = MapIndex(maps_, p.Map);
    if (map < 0) continue;
    Bot b;
    b.Config = i;
    b.Map = map;
    // The player starts on the first point of its route and heads for the second, so Route must
    // hold at least one point.
    b.X = p.Route.front().first;
    b.Y = p.Route.front().second;
    b.Next = p.Route.size() > 1 ? 1 : 0;
    // The first saying comes after 20 ticks.
    b.SayTicks = 20;
    bots_.push_back(b);
  }
}

// Gives 0 to below - 1 whatever random_ returns, and 0 without calling it when below is 1 or less;
// Roll(4) with random_ giving 7 yields 3.
int World::Roll(int below) { return below <= 1 ? 0 : std::clamp(random_(below), 0, below - 1); }

// A class index outside the list keeps the default 5s. Example: Force 8, Dext 6, Constit 7, Magie
// 3 give Attaque 11, Defense 7, VieMax 44, MagMax 11.
PlayerInfoFixture World::NewCharacter(int classIndex) const {
  const auto classes = ParseClasses(config_.Classes);
  ClassEntry c;
  if (classIndex >= 0 && static_cast<std::size_t>(classIndex) < classes.size()) c = classes[static_cast<std::size_t>(classIndex)];
  PlayerInfoFixture p;
  p.MapName = config_.Start.Map;
  p.Skin = config_.Skin;
  p.SonAttaque = config_.SonAttaque;
  p.SonBlessure = config_.SonBlessure;
  p.SonConcentration = config_.SonConcentration;
  p.Force = static_cast<std::int16_t>(c.Force);
  p.Dext = static_cast<std::int16_t>(c.Dext);
  p.Constit = static_cast<std::int16_t>(c.Constit);
  p.Magie = static_cast<std::int16_t>(c.Magie);
  p.Attaque = static_cast<std::int16_t>(c.Force + c.Dext / 2);
  p.Defense = static_cast<std::int16_t>(c.Constit);
  p.ClassId = static_cast<std::int16_t>(std::max(0, classIndex));
  p.Lvl = 1;
  p.Alignement = 50;
  p.CaseX = static_cast<std::int16_t>(config_.Start.X);
  p.CaseY = static_cast<std::int16_t>(config_.Start.Y);
  p.VieMax = 30 + 2 * c.Constit;
  p.Vie = p.VieMax;
  p.MagMax = 5 + 2 * c.Magie;
  p.CurrentMag = p.MagMax;
  p.LevelXP = 0;
  p.CurrentXP = 0;
  p.NextXP = 60;
  p.Gold = 25;
  // Two potions, a mana phial, a shield to try on, and after a gap a spell
  // scroll; the sword in hand; both spells known.
  const std::int16_t start[] = {1, 1, 5, 3, 0, 6};
  for (std::size_t i = 0; i < std::size(start); ++i)
    if (static_cast<std::size_t>(start[i]) <= objects_.size()) p.Inventaire[i] = start[i];
  // Object 2 is wielded only when the table has it.
  if (objects_.size() >= 2) p.Arme = 2;
  // Known spell i is spell i + 1, for up to 100 spells.
  for (std::size_t i = 0; i < spells_.size() && i < 100; ++i) p.SortsConnus[i] = static_cast<std::int16_t>(i + 1);
  // The world's extra kit: points to spend and objects to try on.
  p.LvlPoint = static_cast<std::int16_t>(config_.StartPoints);
  // Configured objects overwrite the standard kit in their slots; a number outside the table is
  // skipped.
  for (const auto& [slot, object] : config_.StartObjects)
    if (object > 0 && static_cast<std::size_t>(object) <= objects_.size())
      p.Inventaire[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(object);
  return p;
}

// Only the name depends on the class; every coefficient is fixed, and an unknown class is named
// "Aventurier".
ClassFixture World::ClassRecordOf(int classId) const {
  std::lock_guard<std::mutex> lock(mu_);
  const auto classes = ParseClasses(config_.Classes);
  ClassFixture c;
  c.Nom = classId >= 0 && static_cast<std::size_t>(classId) < classes.size() ? classes[static_cast<std::size_t>(classId)].Name
                                                                             : std::string("Aventurier");
  c.CoefAttaque = 2;
  c.CoefDefense = 2;
  c.CoefDommages = 2;
  c.CoefVieMax = 3;
  c.CoefMagMax = 2;
  return c;
}

// ---------------------------------------------------------------- launcher

std::string World::CheckPassword(const std::string& login, const std::string& password) {
  std::lock_guard<std::mutex> lock(mu_);
  // "||0" refuses; success answers the account with "||1" while a class must still be chosen and
  // "||0" once the character exists.
  if (login != config_.Account || password != config_.Password) return "||0";
  return config_.Account + "||" + (hero_.Exists ? "0" : "1");
}

bool World::DeleteCharacter(const std::string& loginAndPassword) {
  std::lock_guard<std::mutex> lock(mu_);
  // Refused while anyone is logged in.
  if (loginAndPassword != config_.Account + "," + config_.Password || !sessions_.empty()) return false;
  hero_.Exists = false;
  return true;
}

bool World::ChooseClass(const std::string& loginAndIndex) {
  std::lock_guard<std::mutex> lock(mu_);
  // Split at the last comma, so commas in the account part stay.
  const auto comma = loginAndIndex.rfind(',');
  // Only while no character exists; a second choice is refused.
  if (comma == std::string::npos || loginAndIndex.substr(0, comma) != config_.Account || hero_.Exists) return false;
  const auto index = ParseDecimal(loginAndIndex.substr(comma + 1));
  const auto classes = ParseClasses(config_.Classes);
  if (!index || *index < 0 || static_cast<std::size_t>(*index) >= classes.size()) return false;
  hero_.Info = NewCharacter(*index);
  hero_.Exists = true;
  hero_.Dead = false;
  return true;
}

bool World::HasCharacter() const {
  std::lock_guard<std::mutex> lock(mu_);
  return hero_.Exists;
}

// ---------------------------------------------------------------- client

World::Login World::ClientLogin(const std::string& line) {
  std::lock_guard<std::mutex> lock(mu_);
  // The line must be the account, ",4", keys::LoginIntegrity and a comma, followed by exactly the
  // password.
  const std::string head = config_.Account + ",4" + keys::LoginIntegrity + ",";
  // One session at a time: any login while one is open is refused.
  if (line.compare(0, head.size(), head) != 0 || line.substr(head.size()) != config_.Password || !hero_.Exists ||
      !sessions_.empty())
    return {0, "0"};
  const int id = nextSession_++;
  sessions_[id] = Session{};
  if (hero_.Dead) {  // left the game dead: back on its feet at the respawn place
    hero_.Dead = false;
    hero_.Info.Vie = hero_.Info.VieMax;
    hero_.Info.MapName = config_.Respawn.Map;
    hero_.Info.CaseX = static_cast<std::int16_t>(config_.Respawn.X);
    hero_.Info.CaseY = static_cast<std::int16_t>(config_.Respawn.Y);
  }
  // Rested between two visits: the wolves of one play do not wear down the next.
  hero_.Info.Vie = hero_.Info.VieMax;
  if (MapIndex(maps_, hero_.Info.MapName) < 0) {  // a character lost on a map the world lacks
    hero_.Info.MapName = config_.Start.Map;
    hero_.Info.CaseX = static_cast<std::int16_t>(config_.Start.X);
    hero_.Info.CaseY = static_cast<std::int16_t>(config_.Start.Y);
  }
  // The reply joins "0", the data prefix, the character's name and its current map with commas.
  return {id, "0," + config_.DataPrefix + "," + config_.Character + "," + hero_.Info.MapName};
}

// Any trade in progress ends with the session.
void World::Logout(int session) {
  std::lock_guard<std::mutex> lock(mu_);
  sessions_.erase(session);
  trade_.reset();
}

bool World::Online(int session) const {
  std::lock_guard<std::mutex> lock(mu_);
  return sessions_.count(session) > 0;
}

World::Session* World::Find(int session) {
  const auto it = sessions_.find(session);
  return it == sessions_.end() ? nullptr : &it->second;
}

PlayerInfoFixture World::PlayerInfo(int session) const {
  std::lock_guard<std::mutex> lock(mu_);
  return hero_.Info;
}

// Negative when the hero's map is not among the loaded maps.
int World::HeroMap() const { return MapIndex(maps_, hero_.Info.MapName); }

// Only the hero's map is heard; fragments for any other map are dropped.
void World::Broadcast(int map, const std::string& message) {
  if (map != HeroMap()) return;
  Tell(message);
}

// Queues for every open session; only Poll delivers them.
void World::Tell(const std::string& message) {
  for (auto& [id, s] : sessions_) s.Outbox.push_back(message);
}

std::string World::Describe(const Bot& b) const {
  const PlayerBot& p = config_.Players[b.Config];
  // name, x, y, direction, sheet, health, three sounds, guild, layer, transparent, group.
  return "63:" + p.Name + "," + std::to_string(b.X) + "," + std::to_string(b.Y) + "," + std::to_string(b.Direction) +
         "," + p.Chipset + "," + std::to_string(kBotHealth) + "," + config_.SonAttaque + "," + config_.SonBlessure +
         "," + config_.SonConcentration + "," + p.Guilde + ",0,0,|";
}

// Reply order: the announcement once per session, queued fragments, then every live monster and
// every other player on the hero's map, with each player's description sent until this session has
// had it. An empty reply is "OK".
std::string World::Poll(int session) {
  std::lock_guard<std::mutex> lock(mu_);
  Session* s = Find(session);
  if (!s) return "OK";
  std::string answer;
  if (!s->Announced) {
    s->Announced = true;
    if (!config_.Announce.empty()) answer += "si:" + config_.Announce + "|";
  }
  while (!s->Outbox.empty()) {
    answer += s->Outbox.front();
    s->Outbox.pop_front();
  }
  const int map = HeroMap();
  // Positions go out on every poll, changed or not.
  for (const Monster& m : monsters_)
    if (m.Alive && m.Map == map) answer += "8:" + m.Name + "," + std::to_string(m.X) + "," + std::to_string(m.Y) + "|";
  for (const Bot& b : bots_) {
    if (b.Map != map) continue;
    const std::string& name = config_.Players[b.Config].Name;
    if (!s->Described.count(name)) {
      answer += Describe(b);
      s->Described.insert(name);
    }
    answer += "4:" + name + "," + std::to_string(b.X) + "," + std::to_string(b.Y) + "," + std::to_string(b.Direction) +
              "," + std::to_string(kBotAlignment) + "," + std::to_string(kBotHealth) + "|";
  }
  return answer.empty() ? "OK" : answer;
}

void World::Step(int session, int x, int y, int direction) {
  std::lock_guard<std::mutex> lock(mu_);
  // The direction is not kept. Bounds are 0 to 2W - 2 and 2H - 2 half-cells, so a map 20 cells
  // wide allows x up to 38.
  if (!Find(session) || hero_.Dead) return;
  const int map = HeroMap();
  if (map < 0) return;
  const WorldMap& m = maps_[static_cast<std::size_t>(map)];
  if (x < 0 || y < 0 || x > 2 * m.W - 2 || y > 2 * m.H - 2) return;  // off the map: kept where it was
  hero_.Info.CaseX = static_cast<std::int16_t>(x);
  hero_.Info.CaseY = static_cast<std::int16_t>(y);
  (void)direction;
}

void World::Defend(int session, bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  if (Session* s = Find(session)) s->Defending = on;
}

// Reaches a monster up to 3 half-cells ahead and 2 to either side of the line faced, striking the
// nearest by Manhattan distance. Direction 0 faces -y, 1 faces +x, 2 faces +y, 3 faces -x.
void World::Attack(int session, int x, int y, int direction) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session) || hero_.Dead) return;
  const int map = HeroMap();
  const int fx = direction == 1 ? 1 : (direction == 3 ? -1 : 0);
  const int fy = direction == 2 ? 1 : (direction == 0 ? -1 : 0);
  Monster* target = nullptr;
  int best = 1 << 30;
  for (Monster& m : monsters_) {
    if (!m.Alive || m.Map != map) continue;
    const int dx = m.X - x, dy = m.Y - y;
    // along is the distance in the facing direction, across the sideways offset. Example: facing
    // 1, monster at dx 2, dy -1: along 2, across 1, so it can be hit.
    const int along = dx * fx + dy * fy;
    const int across = std::abs(dx * fy - dy * fx);
    if (along < 0 || along > 3 || across > 2) continue;
    const int d = std::abs(dx) + std::abs(dy);
    if (d < best) {
      best = d;
      target = &m;
    }
  }
  if (!target) return;  // a blow into thin air
  // Even a miss angers the target.
  target->Angry = kAngryTicks;
  // One blow in five misses, broadcast as damage -1.
  if (Roll(100) < 20) {
    Broadcast(map, "2:" + target->Name + ",-1|");
    return;
  }
  int weapon = 0;
  const int arme = hero_.Info.Arme;
  if (arme > 0 && static_cast<std::size_t>(arme) <= objects_.size()) weapon = objects_[static_cast<std::size_t>(arme - 1)].Dommages;
  // Example: Roll 2, weapon damage 4, Force 12 gives 2 + 2 + 4 + 2 = 10.
  const int damage = 2 + Roll(4) + weapon + hero_.Info.Force / 5;
  Broadcast(map, "2:" + target->Name + "," + std::to_string(damage) + "|");
  Hurt(*target, damage);
}

void World::Hurt(Monster& m, int damage) {
  m.Vie -= damage;
  if (m.Vie > 0) return;
  m.Alive = false;
  m.RespawnTicks = kRespawnTicks;
  Broadcast(m.Map, "3:" + m.Name + "|");
  Reward(m);
}

void World::Reward(const Monster& m) {
  const MonsterSpawn& spawn = config_.Monsters[m.Spawn];
  PlayerInfoFixture& p = hero_.Info;
  // 3 to 12 gold per kill.
  p.Gold += 3 + Roll(10);
  p.CurrentXP += spawn.Xp;
  const int before = p.Lvl;
  // One kill can raise several levels. Example: CurrentXP 70 with NextXP 60 at level 1 gives level
  // 2, NextXP 60 + 120 = 180 and three more points.
  while (p.CurrentXP >= p.NextXP) {
    p.Lvl = static_cast<std::int16_t>(p.Lvl + 1);
    p.LvlPoint = static_cast<std::int16_t>(p.LvlPoint + 3);
    p.LevelXP = p.NextXP;
    p.NextXP = p.NextXP + 60 * p.Lvl;
    p.VieMax += 6;
    p.MagMax += 3;
  }
  int slot = -1, object = 0;
  // Half the kills drop one loot object into the first empty slot; a full inventory or a number
  // outside the table gives nothing and leaves slot -1.
  if (!spawn.Loot.empty() && Roll(100) < 50) {
    const int pick = spawn.Loot[static_cast<std::size_t>(Roll(static_cast<int>(spawn.Loot.size())))];
    for (int i = 0; i < 100 && pick > 0 && static_cast<std::size_t>(pick) <= objects_.size(); ++i)
      if (p.Inventaire[static_cast<std::size_t>(i)] == 0) {
        slot = i;
        object = pick;
        p.Inventaire[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(pick);
        break;
      }
  }
  // The new totals, then the slot and object received, or -1 and 0 when nothing was dropped.
  Tell("52:" + std::to_string(p.Gold) + "," + std::to_string(p.LevelXP) + "," + std::to_string(p.CurrentXP) + "," +
       std::to_string(p.NextXP) + "," + std::to_string(p.Lvl) + "," + std::to_string(p.LvlPoint) + "," +
       std::to_string(slot) + "," + std::to_string(object) + "|");
  if (p.Lvl > before) {
    // A new level heals: the client sees it as health gained.
    const int gain = p.VieMax - p.Vie;
    p.Vie = p.VieMax;
    p.CurrentMag = p.MagMax;
    if (gain > 0) Tell("12:" + config_.Character + "," + std::to_string(gain) + "|");
  }
}

void World::Say(int session, const std::string& text) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session)) return;
  // Every other player on the hero's map queues a reply chosen by the first keyword found; BotTick
  // says it four ticks later.
  const std::string lower = Lower(text);
  for (Bot& b : bots_) {
    if (b.Map != HeroMap()) continue;
    // Fixed answers fit one row of a bubble (20 characters).
    std::string reply;
    if (lower.find("bonjour") != std::string::npos || lower.find("salut") != std::string::npos)
      reply = "Bonjour " + config_.Character + " !";
    else if (lower.find("loup") != std::string::npos)
      reply = "Loups ? Au sud-est !";
    else if (lower.find('?') != std::string::npos)
      reply = "Vois le villageois !";
    else
      reply = "Je t'entends, " + config_.Character + ".";
    b.Replies.emplace_back(4, reply);
  }
}

void World::Respawn(int session) {
  std::lock_guard<std::mutex> lock(mu_);
  // Only a dead hero respawns, at full health at the respawn place.
  if (!Find(session) || !hero_.Dead) return;
  hero_.Dead = false;
  hero_.Info.Vie = hero_.Info.VieMax;
  hero_.Info.MapName = config_.Respawn.Map;
  hero_.Info.CaseX = static_cast<std::int16_t>(config_.Respawn.X);
  hero_.Info.CaseY = static_cast<std::int16_t>(config_.Respawn.Y);
}

// Same bounds as Step; an unknown map or an arrival outside them is refused and the hero stays
// put.
bool World::ChangeMap(int session, const std::string& mapName, int x, int y) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session) || hero_.Dead) return false;
  const int map = MapIndex(maps_, mapName);
  if (map < 0) return false;
  const WorldMap& m = maps_[static_cast<std::size_t>(map)];
  if (x < 0 || y < 0 || x > 2 * m.W - 2 || y > 2 * m.H - 2) return false;
  hero_.Info.MapName = mapName;
  hero_.Info.CaseX = static_cast<std::int16_t>(x);
  hero_.Info.CaseY = static_cast<std::int16_t>(y);
  trade_.reset();  // the partner stays behind
  return true;
}

// Forgetting a name makes the next poll resend that player's description.
void World::Describe(int session, const std::vector<std::string>& names) {
  std::lock_guard<std::mutex> lock(mu_);
  if (Session* s = Find(session))
    for (const auto& n : names) s->Described.erase(n);
}

// Only type-0 objects are used up; health and mana are capped at their maxima and the slot
// emptied.
void World::UseItem(int session, int slot) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session) || slot < 0 || slot >= 100) return;
  PlayerInfoFixture& p = hero_.Info;
  const int object = p.Inventaire[static_cast<std::size_t>(slot)];
  if (object <= 0 || static_cast<std::size_t>(object) > objects_.size()) return;
  const ObjectStats& o = objects_[static_cast<std::size_t>(object - 1)];
  if (o.Type != 0) return;
  p.Vie = std::min(p.VieMax, p.Vie + o.Vie);
  p.CurrentMag = std::min(p.MagMax, p.CurrentMag + o.Mag);
  p.Inventaire[static_cast<std::size_t>(slot)] = 0;
}

void World::Cast(int session, int spellNumber, const std::string& target) {
  std::lock_guard<std::mutex> lock(mu_);
  CastLocked(session, spellNumber, target);
}

// For a scroll n is the negated slot: n = -3 reads slot 3, casts the spell its object names and
// empties the slot. Otherwise n counts known spells from 1.
void World::CastMessage(int session, int n, const std::string& target, bool scroll) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session) || hero_.Dead) return;
  PlayerInfoFixture& p = hero_.Info;
  int spellNumber = 0;
  if (scroll) {
    const int slot = -n;
    if (slot < 0 || slot >= 100) return;
    const int object = p.Inventaire[static_cast<std::size_t>(slot)];
    if (object <= 0 || static_cast<std::size_t>(object) > objects_.size()) return;
    spellNumber = objects_[static_cast<std::size_t>(object - 1)].Sort;
    if (spellNumber <= 0) return;
    p.Inventaire[static_cast<std::size_t>(slot)] = 0;
  } else {
    if (n < 1 || n > 100) return;
    spellNumber = p.SortsConnus[static_cast<std::size_t>(n - 1)];
  }
  CastLocked(session, spellNumber, target);
}

void World::CastLocked(int session, int spellNumber, const std::string& target) {
  if (!Find(session) || hero_.Dead || spellNumber < 1 || static_cast<std::size_t>(spellNumber) > spells_.size()) return;
  const SpellStats& spell = spells_[static_cast<std::size_t>(spellNumber - 1)];
  PlayerInfoFixture& p = hero_.Info;
  if (p.CurrentMag < spell.CoutMana) return;
  p.CurrentMag -= spell.CoutMana;
  const std::string index = std::to_string(spellNumber - 1);
  const int map = HeroMap();
  // An empty target or the hero's own name heals up to 15 health, and only with ModeCible 0.
  if (target.empty() || target == config_.Character) {
    if (spell.ModeCible != 0) return;  // an attack spell on oneself does nothing
    const int gain = std::min(15, p.VieMax - p.Vie);
    p.Vie += gain;
    Tell("41:" + config_.Character + "," + config_.Character + "," + index + "|12:" + config_.Character + "," +
         std::to_string(gain) + "|");
    return;
  }
  for (Monster& m : monsters_) {
    if (!m.Alive || m.Map != map || m.Name != target) continue;
    // 5 to 10 damage plus a quarter of Magie, to the first live monster of that name on the hero's
    // map only.
    const int damage = 5 + Roll(6) + p.Magie / 4;
    m.Angry = kAngryTicks;
    Broadcast(map, "41:" + config_.Character + "," + m.Name + "," + index + "|2:" + m.Name + "," +
                       std::to_string(damage) + "|");
    Hurt(m, damage);
    return;
  }
}

// ---------------------------------------------------------------- clock

void World::Spawn(Monster& m) {
  const MonsterSpawn& s = config_.Monsters[m.Spawn];
  const WorldMap& map = maps_[static_cast<std::size_t>(m.Map)];
  // Each spawn takes a new number, so a respawned monster reaches the client under a new name,
  // type then "\" and the number.
  m.Name = s.Type + "\\" + std::to_string(nextMonsterNumber_++);
  m.Vie = s.Vie;
  m.Alive = true;
  m.Cooldown = 0;
  m.Angry = 0;
  // The area's first corner stays if 50 random tries find no free, unoccupied half-cell.
  m.X = s.X1;
  m.Y = s.Y1;
  for (int tries = 0; tries < 50; ++tries) {
    // An area with X2 below X1 makes Roll give 0, so only X1 is tried; the same holds for y.
    const int x = s.X1 + Roll(s.X2 - s.X1 + 1), y = s.Y1 + Roll(s.Y2 - s.Y1 + 1);
    if (map.HalfCellFree(x, y) && !Occupied(m.Map, x, y, &m)) {
      m.X = x;
      m.Y = y;
      return;
    }
  }
}

bool World::Occupied(int map, int x, int y, const Monster* except) const {
  for (const Monster& other : monsters_)  // two monsters never share a place
    if (&other != except && other.Alive && other.Map == map && other.X == x && other.Y == y) return true;
  return false;
}

// A chase may take the monster up to kLeash half-cells outside its area; a roaming step must stay
// inside.
bool World::MonsterStep(Monster& m, int dx, int dy, bool leash) {
  const MonsterSpawn& s = config_.Monsters[m.Spawn];
  const int x = m.X + dx, y = m.Y + dy;
  const int slack = leash ? kLeash : 0;
  if (x < s.X1 - slack || x > s.X2 + slack || y < s.Y1 - slack || y > s.Y2 + slack) return false;
  if (!maps_[static_cast<std::size_t>(m.Map)].HalfCellFree(x, y)) return false;
  if (Occupied(m.Map, x, y, &m)) return false;
  m.X = x;
  m.Y = y;
  return true;
}

void World::Bite(Monster& m) {
  const MonsterSpawn& s = config_.Monsters[m.Spawn];
  bool defending = false;
  // The hero counts as defending if any open session says so.
  for (const auto& [id, session] : sessions_) defending = defending || session.Defending;
  int damage = -1;  // a miss
  // Misses 25 in 100 normally, 55 when defending; a hit does 1 to Morsure, halved but at least 1
  // when defending. Example: Morsure 3, roll 2, defending: 3 / 2 = 1.
  if (Roll(100) >= (defending ? 55 : 25)) {
    damage = 1 + Roll(s.Morsure);
    if (defending) damage = std::max(1, damage / 2);
  }
  // Each bite also resends the monster's place.
  const std::string pose = "8:" + m.Name + "," + std::to_string(m.X) + "," + std::to_string(m.Y) + "|7:|";
  Tell(pose + "dp:" + std::to_string(damage) + "|");
  if (damage <= 0) return;
  PlayerInfoFixture& p = hero_.Info;
  p.Vie -= damage;
  if (p.Vie > 0) return;
  hero_.Dead = true;
  // Death costs a tenth of the gold, rounded down: 57 leaves 52.
  p.Gold -= p.Gold / 10;
  Tell("9:" + config_.Respawn.Map + "," + std::to_string(config_.Respawn.X) + "," + std::to_string(config_.Respawn.Y) +
       "," + std::to_string(p.CurrentXP) + "," + std::to_string(p.Gold) + "," + std::to_string(p.Reputation) + "|");
  // Every monster calms down, so none chases the respawned hero.
  for (Monster& other : monsters_) other.Angry = 0;
}

// A dead monster counts down to its respawn. A live one chases when the hero is on its map and
// within kAggroRange on both axes or while it is angry, and otherwise roams.
void World::MonsterTick(Monster& m) {
  if (!m.Alive) {
    if (--m.RespawnTicks <= 0) Spawn(m);
    return;
  }
  if (m.Cooldown > 0) --m.Cooldown;
  if (m.Angry > 0) --m.Angry;
  const bool heroHere = !sessions_.empty() && !hero_.Dead && HeroMap() == m.Map;
  const int dx = hero_.Info.CaseX - m.X, dy = hero_.Info.CaseY - m.Y;
  const bool near = std::max(std::abs(dx), std::abs(dy)) <= kAggroRange;
  if (heroHere && (near || m.Angry > 0)) {
    const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    const bool close = std::abs(dx) <= 2 && std::abs(dy) <= 2;
    // Close but aslant: first come in line with the player, so that the
    // player can strike back by facing it.
    const bool aligned = dx == 0 || dy == 0;
    // Steps on the shorter axis to line up: at dx 2, dy 1 it moves 1 in y.
    if (close && !aligned && MonsterStep(m, std::abs(dy) <= std::abs(dx) ? 0 : sx, std::abs(dy) <= std::abs(dx) ? sy : 0, true))
      return;
    // Within 2 half-cells each way and in line, or unable to line up, it bites once its cooldown
    // has run out.
    if (close) {
      if (m.Cooldown == 0) {
        m.Cooldown = kBiteTicks;
        Bite(m);
      }
      return;
    }
    // Close in along the longer way first, then the other.
    if (std::abs(dx) >= std::abs(dy)) {
      if (!MonsterStep(m, sx, 0, true) && sy) MonsterStep(m, 0, sy, true);
    } else if (!MonsterStep(m, 0, sy, true) && sx) {
      MonsterStep(m, sx, 0, true);
    }
    return;
  }
  // Roam: a step now and then, back toward the area when a chase left it.
  if (m.Wait > 0) {
    --m.Wait;
    return;
  }
  const MonsterSpawn& s = config_.Monsters[m.Spawn];
  // Outside its area after a chase: one step back, x first, with the leash allowed.
  if (m.X < s.X1 || m.X > s.X2 || m.Y < s.Y1 || m.Y > s.Y2) {
    const int hx = m.X < s.X1 ? 1 : (m.X > s.X2 ? -1 : 0), hy = m.Y < s.Y1 ? 1 : (m.Y > s.Y2 ? -1 : 0);
    if (!(hx && MonsterStep(m, hx, 0, true)) && hy) MonsterStep(m, 0, hy, true);
    return;
  }
  static constexpr int kSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  // Roams 2 to 4 steps one way, stopping at the first blocked step, then waits 2 to 7 ticks.
  const int d = Roll(4), steps = 2 + Roll(3);
  for (int i = 0; i < steps; ++i)
    if (!MonsterStep(m, kSteps[d][0], kSteps[d][1], false)) break;
  m.Wait = 2 + Roll(6);
}

void World::BotTick(Bot& b) {
  const PlayerBot& p = config_.Players[b.Config];
  // Only the oldest reply counts down; the next starts its wait once this one is said.
  if (!b.Replies.empty() && --b.Replies.front().first <= 0) {
    Broadcast(b.Map, "s:" + p.Name + "," + b.Replies.front().second + "|");
    b.Replies.pop_front();
  }
  // Every 60 to 99 ticks the next of this player's sayings is said in turn, but only while the
  // hero is online on its map.
  if (--b.SayTicks <= 0) {
    b.SayTicks = 60 + Roll(40);
    std::vector<std::string> lines;
    for (const auto& [who, line] : config_.Sayings)
      if (who == p.Name) lines.push_back(line);
    if (!lines.empty() && !sessions_.empty() && HeroMap() == b.Map) {
      Broadcast(b.Map, "s:" + p.Name + "," + lines[b.NextSaying % lines.size()] + "|");
      ++b.NextSaying;
    }
  }
  if (b.Pause > 0) {
    --b.Pause;
    return;
  }
  const auto [tx, ty] = p.Route[b.Next];
  // At a waypoint it rests kWaypointPause ticks, then aims at the next, wrapping to the first.
  if (b.X == tx && b.Y == ty) {
    b.Pause = kWaypointPause;
    b.Next = (b.Next + 1) % p.Route.size();
    return;
  }
  // x is closed before y, so paths are L-shaped; directions use the numbering of Attack.
  if (b.X != tx) {
    b.Direction = b.X < tx ? 1 : 3;
    b.X += b.X < tx ? 1 : -1;
  } else {
    b.Direction = b.Y < ty ? 2 : 0;
    b.Y += b.Y < ty ? 1 : -1;
  }
}

// One lock covers all four steps, so a poll never sees a half-done tick.
void World::Tick() {
  std::lock_guard<std::mutex> lock(mu_);
  for (Monster& m : monsters_) MonsterTick(m);
  for (Bot& b : bots_) BotTick(b);
  for (Bot& b : bots_) WhisperTick(b);
  PendingPlacementTick();
}

// A copy for checks made outside the world; dead monsters are left out.
std::vector<World::CharacterView> World::Monsters() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<CharacterView> out;
  for (const Monster& m : monsters_)
    if (m.Alive) out.push_back({m.Name, m.Map, m.X, m.Y, m.Vie});
  return out;
}

std::vector<World::CharacterView> World::OtherPlayers() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<CharacterView> out;
  for (const Bot& b : bots_) out.push_back({config_.Players[b.Config].Name, b.Map, b.X, b.Y, kBotHealth});
  return out;
}

void World::Whisper(int session, const std::string& nameAndText) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session)) return;
  // The name runs to the first space and matches ignoring ASCII case; every other player of that
  // name queues the answer, sent three ticks later.
  const std::string name = nameAndText.substr(0, nameAndText.find(' '));
  for (Bot& b : bots_) {
    if (Lower(config_.Players[b.Config].Name) != Lower(name)) continue;
    b.Whispers.emplace_back(3, "Chut, " + config_.Character + " ! Je t'ai bien entendu. Parle bas, les loups " +
                                   "\xE9" "coutent.");
  }
}

void World::WhisperTick(Bot& b) {
  if (b.Whispers.empty() || --b.Whispers.front().first > 0) return;
  // A private line comes as a system line whose header names the sender.
  Tell("si:" + config_.Players[b.Config].Name + "(msg) : " + b.Whispers.front().second + "|");
  b.Whispers.pop_front();
}

// A later call replaces a pending placement.
void World::PlaceMonsterAfterLogin(const std::string& type, int x, int y, int ticks) {
  std::lock_guard<std::mutex> lock(mu_);
  placement_ = Placement{type, x, y, ticks};
}

void World::PendingPlacementTick() {
  // Counts down only while someone is logged in.
  if (!placement_ || sessions_.empty() || --placement_->Ticks > 0) return;
  for (Monster& m : monsters_) {
    // Moves the first live monster of that type, and only that one.
    if (!m.Alive || config_.Monsters[m.Spawn].Type != placement_->Type) continue;
    m.X = placement_->X;
    m.Y = placement_->Y;
    // The monster returns to its configured map.
    m.Map = MapIndex(maps_, config_.Monsters[m.Spawn].Map);
    break;
  }
  placement_.reset();
}

// Every monster of that name is moved; a Wait of 1000 ticks holds off roaming, but a chase can
// still move it.
void World::PlaceMonster(const std::string& name, int x, int y) {
  std::lock_guard<std::mutex> lock(mu_);
  for (Monster& m : monsters_)
    if (m.Name == name) {
      m.X = x;
      m.Y = y;
      m.Wait = 1000;
    }
}

}  // namespace qm::test
