// The client's cache of the server variables scripts read ("Serveur[...]"):
// two lists of equal length, names compared byte for byte. Emptied at every
// map load; the server's "133" updates the entries the client holds.
#pragma once

#include <cstddef>
#include <string>

#include "client/world/world_state.h"

namespace qm {

// The index of the first entry named `name` exactly, or -1.
std::ptrdiff_t IndexOfServerVariable(const WorldState& world, const std::string& name);
// Replaces the entry's value, or appends the pair when the name is new.
void SetServerVariable(WorldState& world, const std::string& name, const std::string& value);

// Over the current world.
std::ptrdiff_t IndexOfServerVariable(const std::string& name);
void SetServerVariable(const std::string& name, const std::string& value);

}  // namespace qm
