// The state of the polling by which server messages reach the client.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

struct PollState {
  // A poll request (or a request answered like one, "196:") is out and its
  // answer has not been read yet.
  bool PollPending = false;
  // An answer read early (a download or another direct request had to take
  // it off the connection first) that waits to be dispatched by the next
  // poll step or PollServer.
  bool AnswerHeld = false;
  std::string HeldAnswer;
  // Frames since the last dispatched answer: 16 after start-up and a map
  // change, 0 after an answer, 17 after a failed step.
  std::int32_t PollCounter = 0;
  // Failed poll steps in a row; three end the game.
  std::int32_t PollErrorCount = 0;

  // Whether an answer is still to be dispatched (read or not).
  bool Outstanding() const { return PollPending || AnswerHeld; }
};

}  // namespace qm

namespace qm {
class Connection;

// Takes an outstanding poll answer off the connection (waiting for it) and
// keeps it for the next poll step, so that a request with a direct answer
// never reads a poll answer as its own. Does nothing when no answer is out.
// Raises NetError when the connection fails.
void HoldPollAnswer(Connection& conn, PollState& poll);
}  // namespace qm
