/*
 * Keeps server variable names and values in two parallel vectors of the world, found by a linear
 * search for the exact name. Setting a variable either appends a new pair or overwrites the value
 * at the index found.
 */
#include "client/world/server_variables.h"

#include <algorithm>

namespace qm {

std::ptrdiff_t IndexOfServerVariable(const WorldState& world, const std::string& name) {
  const auto& names = world.ServerVarNames;
  const auto it = std::find(names.begin(), names.end(), name);
  // Returns the first match only, so a duplicated name resolves to its earliest entry.
  return it == names.end() ? -1 : it - names.begin();
}

void SetServerVariable(WorldState& world, const std::string& name, const std::string& value) {
  // The two lists stay of one length whatever happened to them before.
  if (world.ServerVarValues.size() != world.ServerVarNames.size()) {
    // Resizing drops surplus values or adds empty strings, so an index found in the names is also
    // valid in the values.
    world.ServerVarValues.resize(world.ServerVarNames.size());
  }
  const std::ptrdiff_t i = IndexOfServerVariable(world, name);
  if (i < 0) {
    world.ServerVarNames.push_back(name);
    world.ServerVarValues.push_back(value);
    return;
  }
  world.ServerVarNames[static_cast<std::size_t>(i)] = name;
  world.ServerVarValues[static_cast<std::size_t>(i)] = value;
}

std::ptrdiff_t IndexOfServerVariable(const std::string& name) { return IndexOfServerVariable(World, name); }

void SetServerVariable(const std::string& name, const std::string& value) { SetServerVariable(World, name, value); }

}  // namespace qm
