// Making a map the current map: Readmap resets what the previous map left,
// makes sure the map's four files match the server's copies, and builds the
// event grid, the tiles and the passability; IndexOfMap turns a map name
// into its number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/state/game_state.h"
#include "client/state/table_records.h"
#include "client/world/world_state.h"

namespace qm {

// Index of the first map whose Nom equals `name` byte for byte; -1 when none.
std::int32_t IndexOfMap(const std::vector<TCarte>& maps, const std::string& name);
std::int32_t IndexOfMap(const std::string& name);

// Loads the map called `name`. An unknown map (after "203:" and the log line
// "Repositionne le joueur") or one that is not the map the server announced
// sets Quitter and returns. A file that cannot be fetched, read or parsed
// raises MapFileError (SommeCrc is then not stored and MapLoading stays set).
void Readmap(GameState& game, WorldState& world, const std::string& name);
void Readmap(const std::string& name);

// The rain sound on channel 5, endless, and its end (the channel's sound
// freed): the world's services when set, else the sound part.
void StartRainSound(const WorldState& world);
void StopRainSound(const WorldState& world);

}  // namespace qm
