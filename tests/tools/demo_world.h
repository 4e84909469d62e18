// The demo world for local play: three maps on one tile set, their events,
// the data tables, the pictures, the sounds and the server's settings
// ("world.ini": the demo account, the character, the monsters and the other
// player). The world folder holds the server's copy of every file under
// "files/", the item name's backslashes turned into folders; the world
// server serves it and the client and the launcher fetch from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/map_fixtures.h"
#include "tests/tools/table_fixtures.h"

namespace qm::test::demo {

inline constexpr const char* kAccount = "demo";
inline constexpr const char* kPassword = "demo";
inline constexpr const char* kCharacter = "Aldric";
inline constexpr const char* kDataPrefix = "Quellmark";
inline constexpr const char* kTileSetItem = "Chipset\\quellmark.png";
inline constexpr const char* kHeroSkin = "Chipset\\heros.png";
// Where the character starts, in half-cells of the first map.
inline constexpr const char* kStartMap = "Prairie";
inline constexpr int kStartX = 30, kStartY = 24;

// Where the wolves roam on the first map: half-cells x1 y1 x2 y2.
inline constexpr const char* kWolfArea = "44 30 54 36";

// Equipment and the character sheet: the second weapon the character
// carries (its object number and inventory slot), two-handed, and the
// attribute points he starts with.
inline constexpr int kSecondWeapon = 7, kSecondWeaponSlot = 6;
inline constexpr int kStartPoints = 3;

// The maps, in map-number order.
std::vector<MapModel> Maps();
// The five data tables.
TablesFixture Tables();
// The class record of each class the launcher offers, in its order.
std::vector<ClassFixture> Classes();

// The server's text of "world.ini" with the launcher's file revision.
std::string WorldIni(std::int32_t revision = 1);

// The world folder's path of a server item (backslashes become folders).
std::string ItemPath(const std::string& worldDir, const std::string& item);

// Writes the whole world into `worldDir` (ending with "/"): "world.ini" and
// "files/". The revision comes from the files' contents, so a launcher that
// saw an older world reports its files again. Throws std::runtime_error when
// a file cannot be written.
void WriteWorld(const std::string& worldDir);

// Puts a copy of the client program into the world as "Client\client.macp",
// the item the launcher brings up to date.
void AddClientProgram(const std::string& worldDir, const std::string& clientProgram);

// Makes `clientDir` (ending with "/") ready for local play: the font, the
// loading pictures, and client.ini naming `serverHost`. An existing
// client.ini keeps the player's options; only `Server` changes.
void PrepareClientFolder(const std::string& clientDir, const std::string& serverHost, bool sound = true);

}  // namespace qm::test::demo
