// Polling: the poll step of the frame loop, which asks the server for its
// pending messages ("66:") and dispatches the answer once it has arrived, and
// PollServer, which lets an outstanding answer in before a request that waits
// for its own answer.
#pragma once

#include <string>

#include "client/state/game_state.h"

namespace qm {

// Whether the poll step is due this frame: no map change pending and more
// than 16 frames since the last answer (more than 20 on a map of zone type 0).
bool PollDue(const PollState& poll, int zoneType, bool mapChangePending);

// One poll step over `g`: sends "66:" + MsgPrefix + Direction unless an
// answer is outstanding, takes the answer in when it has arrived and
// dispatches it. Failures are logged and counted; three in a row set Quitter.
void PollStep(GameState& g);
void PollStep();

// When an answer is outstanding: waits for it (unless already held),
// dispatches it and clears the polling state. It leaves the poll step's
// failure count alone: a failure is logged and its answer dropped, and the
// next due step asks again.
void PollServer(GameState& g);
void PollServer();

}  // namespace qm
