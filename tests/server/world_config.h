// The world server's settings, read from the world folder's "world.ini":
// the file revision and news of the launcher, the demo account and its
// character, where it starts and comes back after a death, the monsters and
// the other player that live in the world.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

struct WorldPlace {
  std::string Map;
  int X = 0, Y = 0;  // half-cells
};

struct MonsterSpawn {
  std::string Type, Map;
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // the area it roams, in half-cells
  int Vie = 10, Morsure = 3, Xp = 10;   // health, strongest bite, experience given
  std::vector<int> Loot;                // object numbers it may leave
};

struct PlayerBot {
  std::string Name, Map, Chipset, Guilde;
  std::vector<std::pair<int, int>> Route;  // half-cells it walks between, in a loop
};

struct WorldConfig {
  std::int32_t Revision = 1;
  std::string News;
  std::string Account, Password, Character, DataPrefix;
  std::int16_t ClassId = 0;
  std::string Classes;  // the answer to "classe:"
  WorldPlace Start, Respawn;
  std::string Skin, SonAttaque, SonBlessure, SonConcentration;
  std::string Announce;  // a system line for every player who logs in
  std::vector<MonsterSpawn> Monsters;
  std::vector<PlayerBot> Players;
  std::vector<std::pair<std::string, std::string>> Sayings;  // speaker, line
  // The server variables scripts read ("102:"), by name; others answer "0".
  std::vector<std::pair<std::string, std::string>> ServerVariables;

  // What a new character has besides the standard kit: attribute points to
  // spend, and objects in given inventory slots (slot, object number).
  int StartPoints = 0;
  std::vector<std::pair<int, int>> StartObjects;
};

// Reads "world.ini" of `worldDir` (ending with "/"). Throws
// std::runtime_error naming the key that is missing or malformed.
WorldConfig LoadWorldConfig(const std::string& worldDir);

}  // namespace qm::test
