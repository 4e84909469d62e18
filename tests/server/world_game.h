// The life of the demo world: the account and its character, the monsters
// that roam and bite, the other player who walks a round and talks, and the
// fights. Connections call in with what their peer asked; the server's clock
// calls Tick. What a client must learn waits in its outbox until its next
// poll. One lock guards it all, so any number of connections may call at once.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/server/change_report_check.h"
#include "tests/server/world_config.h"
#include "tests/server/world_maps.h"
#include "tests/tools/table_fixtures.h"

namespace qm::test {

// Milliseconds between two ticks of the world.
inline constexpr int kWorldTickMs = 250;

// A whole number from 0 to below-1; injected so tests repeat.
using WorldRandom = std::function<int(int below)>;

// What the server needs of an object and of a spell (read from the tables).
struct ObjectStats {
  std::int32_t Prix = 0;
  std::int16_t Type = 0, Sort = 0, Dommages = 0, Defense = 0;
  std::int32_t Vie = 0, Mag = 0;
  std::int16_t Force = 0, Dext = 0, Constit = 0, Magie = 0;  // bonuses while worn
};
struct SpellStats {
  std::int16_t Genre = 0, ModeCible = 0;
  std::int32_t CoutMana = 0;
};

// The objects and spells of `prefix`.obj and `prefix`.magc; empty lists when
// the files are missing.
std::vector<ObjectStats> LoadObjectStats(const WorldFiles& files, const std::string& prefix);
std::vector<SpellStats> LoadSpellStats(const WorldFiles& files, const std::string& prefix);

class World {
 public:
  World(WorldConfig config, std::vector<WorldMap> maps, std::vector<ObjectStats> objects,
        std::vector<SpellStats> spells, WorldRandom random);

  const WorldConfig& Config() const { return config_; }
  const std::vector<WorldMap>& Maps() const { return maps_; }

  // --- The launcher.
  // The answer to "checkpassword:": the account, "||" and 1 when it has no
  // character yet; "||0" for a refusal.
  std::string CheckPassword(const std::string& login, const std::string& password);
  // "delchar:" with the login as typed and the password (the text after
  // the code, "login,password").
  bool DeleteCharacter(const std::string& loginAndPassword);
  // "chooseclasse:" (the text after the code, "login,index"): a new
  // character of that class when the account has none.
  bool ChooseClass(const std::string& loginAndIndex);
  std::string ClassList() const { return config_.Classes; }
  bool HasCharacter() const;

  // --- The client.
  struct Login {
    int Session = 0;  // 0: refused
    std::string Reply;
  };
  // "clientco:" (the text after the code). A refusal answers "0".
  Login ClientLogin(const std::string& line);
  void Logout(int session);
  bool Online(int session) const;

  PlayerInfoFixture PlayerInfo(int session) const;
  ClassFixture ClassRecordOf(int classId) const;

  // The answer to "66:" and "196:": what waited in the outbox, then where
  // the monsters and the other players of the map stand. "OK" when nothing.
  std::string Poll(int session);

  void Step(int session, int x, int y, int direction);
  void Attack(int session, int x, int y, int direction);
  void Defend(int session, bool on);
  void Say(int session, const std::string& text);
  void Respawn(int session);
  // A map change the client asks for (teleport or admin teleport): false
  // when the map or the cell does not exist.
  bool ChangeMap(int session, const std::string& map, int x, int y);
  // "36:": the client lost the descriptions of these players.
  void Describe(int session, const std::vector<std::string>& names);
  void UseItem(int session, int slot);
  // Spell number (from 1) on the player himself (empty target) or on a character.
  void Cast(int session, int spellNumber, const std::string& target);
  // A cast message: n is the spell's place in the known spells + 1, or for
  // a scroll the negated inventory slot (the scroll is spent).
  void CastMessage(int session, int n, const std::string& target, bool scroll);
  // "15:": the item of an inventory slot put on, the pieces it replaces back
  // in the inventory; "151:": a piece (0 weapon, 1 shield, 2 helmet, 3
  // armour) taken off into the first empty slot; "220:": one attribute point
  // spent on a row (0 Force, 1 Dext, 2 Constit). Each is false, with nothing
  // changed, when the character cannot do it. The point's answer is the
  // character's Force afterwards, by which both ends shift their tables.
  bool Equip(int session, int slot);
  bool Unequip(int session, int piece);
  bool SpendPoint(int session, int row, std::int16_t& force);
  // A trade with another player of the map, who buys objects for gold: the
  // request ("10:") opens it ("18"), each object put in ("131:") or taken
  // back ("129:", object 0) makes the partner offer its price ("76"), the
  // player's accept ("193:" with the inventory positions) closes the deal and
  // tells the client to read its data again ("102"); "119:" cancels.
  void TradeRequest(int session, const std::string& partner);
  void TradeOffer(int session, int slot, int object);
  void TradeGold(int session, std::int64_t amount);
  void TradeAccept(int session, const std::vector<int>& positions);
  void TradeCancel(int session);
  // For tests: the partner's name while a trade is open, else "".
  std::string TradePartner() const;
  // "20:" and "22:" (the text after the prefix, "name text"): the other
  // player of that name answers privately a little later.
  void Whisper(int session, const std::string& nameAndText);

  // The shop and the chest (world_shop.cpp): a purchase of `quantity`
  // objects (index from 0) into the first empty slots, paid when the gold
  // and the room suffice; a sale of an inventory slot for a tenth of the
  // price; gold into the chest (a positive amount, "138:") or out of it (a
  // negative one, "132:"), never more than there is; an item into the
  // chest's first empty slot or out of it into the inventory's.
  void Buy(int session, int objectIndex, int quantity);
  void Sell(int session, int slot);
  void MoveChestGold(int session, std::int64_t amount);
  void MoveChestItem(int session, bool intoChest, int slot);

  // A change report "17:" the connection has decoded and checked: the
  // change a script of the character made (objects, spells, script integers
  // and flags, server variables) applied on the server's side. False, with
  // what was wrong, when the report is refused (another character, an
  // object or spell the tables lack).
  bool ApplyReport(int session, const ChangeReport& report, std::string& why);
  // "102:" and "getservvar:": the value the server keeps, else the one
  // world.ini starts it with ("0" for a name it does not know).
  std::string ServerVariable(const std::string& name) const;

  // One step of the world's clock.
  void Tick();

  // For tests: the monsters alive, by name and place.
  struct CharacterView {
    std::string Name;
    int Map = 0, X = 0, Y = 0, Vie = 0;
  };
  std::vector<CharacterView> Monsters() const;
  std::vector<CharacterView> OtherPlayers() const;
  // Puts a monster at a place (tests).
  void PlaceMonster(const std::string& name, int x, int y);
  // Puts the first living monster of the type at a place once a client has
  // been logged in for `ticks` ticks (the smoke test's bite).
  void PlaceMonsterAfterLogin(const std::string& type, int x, int y, int ticks);

 private:
  struct Monster {
    std::size_t Spawn = 0;
    std::string Name;
    int Map = 0, X = 0, Y = 0, Vie = 0;
    bool Alive = false;
    int RespawnTicks = 0, Cooldown = 0, Angry = 0, Wait = 0;
  };
  struct Bot {
    std::size_t Config = 0;
    int Map = 0, X = 0, Y = 0, Direction = 2;
    std::size_t Next = 0;
    int Pause = 0, SayTicks = 0;
    std::size_t NextSaying = 0;
    std::deque<std::pair<int, std::string>> Replies;  // ticks to wait, line
    std::deque<std::pair<int, std::string>> Whispers;  // ticks to wait, private line
  };
  struct Session {
    std::deque<std::string> Outbox;
    std::set<std::string> Described;
    bool Announced = false;
    bool Defending = false;
  };
  struct Hero {
    bool Exists = true;
    bool Dead = false;
    PlayerInfoFixture Info;
  };

  PlayerInfoFixture NewCharacter(int classIndex) const;
  int HeroMap() const;
  Session* Find(int session);
  void Broadcast(int map, const std::string& message);
  void Tell(const std::string& message);
  bool Occupied(int map, int x, int y, const Monster* except) const;
  bool MonsterStep(Monster& m, int dx, int dy, bool leash);
  void MonsterTick(Monster& m);
  void BotTick(Bot& b);
  void WhisperTick(Bot& b);
  void PendingPlacementTick();
  void Spawn(Monster& m);
  void Hurt(Monster& m, int damage);
  void Reward(const Monster& m);
  void Bite(Monster& m);
  void CastLocked(int session, int spellNumber, const std::string& target);
  std::string Describe(const Bot& b) const;
  int Roll(int below);

  mutable std::mutex mu_;
  WorldConfig config_;
  std::vector<WorldMap> maps_;
  std::vector<ObjectStats> objects_;
  std::vector<SpellStats> spells_;
  WorldRandom random_;
  Hero hero_;
  std::map<int, Session> sessions_;
  int nextSession_ = 1;
  int nextMonsterNumber_ = 1;
  std::vector<Monster> monsters_;
  std::vector<Bot> bots_;
  std::map<std::string, std::string> serverVariables_;
  struct Placement {
    std::string Type;
    int X = 0, Y = 0, Ticks = 0;
  };
  std::optional<Placement> placement_;
  struct Trade {
    std::size_t Bot = 0;
    std::array<int, 5> Objects{};  // object numbers the player put in each slot
    std::int64_t Gold = 0;         // gold the player offers
  };
  std::optional<Trade> trade_;
  std::int64_t TradePrice() const;
};

}  // namespace qm::test
