/*
 * Tests server variables kept as two parallel lists of names and values, where a set overwrites
 * the value at the name's index or appends a new pair, and lookup needs an exact match of the
 * name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/world/server_variables.h"

namespace qm {
namespace {

TEST(ServerVariablesTest, SetReplacesInPlaceAppendsNewAndComparesExactly) {
  WorldState world;
  SetServerVariable(world, "Porte", "0");
  SetServerVariable(world, "Coffre", "1");
  // Porte keeps index 0 and the lists stay two long.
  SetServerVariable(world, "Porte", "ouverte");
  EXPECT_EQ(world.ServerVarNames, (std::vector<std::string>{"Porte", "Coffre"}));
  EXPECT_EQ(world.ServerVarValues, (std::vector<std::string>{"ouverte", "1"}));
  EXPECT_EQ(IndexOfServerVariable(world, "Coffre"), 1);
  // A lookup that differs only in letter case or a trailing space misses and yields -1.
  EXPECT_EQ(IndexOfServerVariable(world, "porte"), -1);
  EXPECT_EQ(IndexOfServerVariable(world, "Porte "), -1);
  // A name differing in letter case is a new entry.
  SetServerVariable(world, "PORTE", "x");
  EXPECT_EQ(world.ServerVarNames.size(), 3u);
  EXPECT_EQ(world.ServerVarValues[0], "ouverte");
}

TEST(ServerVariablesTest, ListsOfUnequalLengthAreMendedBeforeAWrite) {
  WorldState world;
  world.ServerVarNames = {"a", "b"};
  // "b" sits at index 1, which the shorter value list lacks until the write mends it.
  world.ServerVarValues = {"1"};
  SetServerVariable(world, "b", "2");
  EXPECT_EQ(world.ServerVarValues, (std::vector<std::string>{"1", "2"}));
  SetServerVariable(world, "c", "3");
  EXPECT_EQ(world.ServerVarNames.size(), world.ServerVarValues.size());
}

}  // namespace
}  // namespace qm
