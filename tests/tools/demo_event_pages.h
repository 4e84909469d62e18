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
// The events' cells on the first map. The hero's picture stands a cell
// above his feet, and the action key reaches two cells ahead of them: the
// sign and the villager stand two rows north of the road, so that a player
// on the road right below them, facing up, sees his picture next to theirs.
// The well is read from the south (facing up), from the north or from either
// side; the cells below its sides are bushes, so that no one stands beside it
// across two rows.
inline constexpr int kSignX = 12, kSignY = 8;
inline constexpr int kVillagerX = 18, kVillagerY = 8;
inline constexpr int kWellX = 10, kWellY = 16;
// The portal to the forest, in the one-cell gap of the tree line at the
// east end of the road: the hero walks into it only on the road's row.
inline constexpr int kPortalX = 29, kPortalY = 10;

// Each event's pages, in page order (one event: consecutive pages on one cell).
std::vector<PageFixture> SignPages();
std::vector<PageFixture> VillagerPages();
std::vector<PageFixture> WellPages();

// All three, for the map's page list.
std::vector<PageFixture> PrairieConditionPages();

// The forest's shopkeeper and chest, on either side of the road's cell
// (kShopX, kShopY), where the smoke test's walk from the first map's portal
// ends: the shopkeeper stands behind his counter, two rows north of it, and
// sells potions, mana phials and a sword and buys anything; the chest lies
// next to the road, south of it, and holds the character's gold and objects.
// A player on that cell faces up to the one and down to the other.
inline constexpr int kShopX = 5, kShopY = 9;
inline constexpr int kShopkeeperX = 5, kShopkeeperY = 7;
inline constexpr int kChestX = 5, kChestY = 10;
inline constexpr const char* kShopDefinition =
    "Magasin('Marchand','Potion de vie','Fiole bleue','Ep\xE9" "e courte')";
// The forest's sign, north of its road further east, read like the meadow's.
inline constexpr int kForestSignX = 10, kForestSignY = 7;
PageFixture ShopkeeperPage();
PageFixture ChestPage();

}  // namespace qm::test::demo
