// The record of the player's class, asked for once after the player data.
#pragma once

#include "client/state/table_records.h"
#include "shared/connection.h"

namespace qm {

// Sends "13:" + classId and reads the 872-byte class record (every byte, however
// it is split on the wire). Raises NetError when the connection fails.
TClasse ReadClasse(Connection& conn, int classId);

// Over the game state: fills ClasseJoueur for the player's ClassId.
void ReadClasse();

}  // namespace qm
