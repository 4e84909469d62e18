// The events of the demo's first map whose pages are chosen by conditions:
// the sign shows its notice while the server variable kSignVariable is "1"
// (the world server answers "102:" with it), the villager and the well speak
// by the player's level and facing; the villager asks a question and the
// well asks for a number.
#pragma once

#include <string>
#include <vector>

#include "tests/tools/map_fixtures.h"

namespace qm::test::demo {

inline constexpr const char* kSignVariable = "Panneau";
inline constexpr const char* kSignVariableValue = "1";
// The events' cells on the first map.
inline constexpr int kSignX = 12, kSignY = 9;
inline constexpr int kVillagerX = 18, kVillagerY = 9;
inline constexpr int kWellX = 10, kWellY = 16;

// Each event's pages, in page order (one event: consecutive pages on one cell).
std::vector<PageFixture> SignPages();
std::vector<PageFixture> VillagerPages();
std::vector<PageFixture> WellPages();

// All three, for the map's page list.
std::vector<PageFixture> PrairieConditionPages();

// The forest's shopkeeper and chest, on either side of the road at the cell
// where the smoke test's walk from the first map's portal ends: the
// shopkeeper north of it sells potions, mana phials and a sword and buys
// anything; the chest south of it holds the character's gold and objects.
inline constexpr int kShopkeeperX = 5, kShopkeeperY = 8;
inline constexpr int kChestX = 5, kChestY = 10;
inline constexpr const char* kShopDefinition =
    "Magasin('Marchand','Potion de soin','Fiole de mana','Ep\xE9" "e courte')";
PageFixture ShopkeeperPage();
PageFixture ChestPage();

}  // namespace qm::test::demo
