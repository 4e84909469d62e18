#include "client/link/poll_step.h"

#include <exception>

#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {
namespace {

// An answer has been read (its text may be empty, which holds no message):
// clear the request, dispatch, and restart the frame count.
void Dispatch(GameState& g, std::string text) {
  g.Poll.PollPending = false;
  g.Poll.AnswerHeld = false;
  g.Poll.HeldAnswer.clear();
  g.RecvBuffer = std::move(text);
  if (!g.RecvBuffer.empty() && g.Hooks.GereMsg) g.Hooks.GereMsg();
  g.RecvBuffer.clear();
}

// Logs a failed exchange and drops what was read of its answer.
void DropAnswer(GameState& g, const std::exception& e) {
  LogError("Erreur dans la boucle GereMsg", "Client");
  LogError(e.what(), "Client");
  g.RecvBuffer.clear();
  g.Poll.AnswerHeld = false;
  g.Poll.HeldAnswer.clear();
}

// The next due step asks again.
void AskAgain(GameState& g) {
  g.Poll.PollCounter = 17;
  g.Poll.PollPending = false;
}

// Only the poll step counts its failures: three in a row end the game.
void CountFailure(GameState& g, const std::exception& e) {
  g.Poll.PollErrorCount += 1;
  DropAnswer(g, e);
  if (g.Poll.PollErrorCount >= 3)
    g.Quitter = true;
  else
    AskAgain(g);
}

}  // namespace

void HoldPollAnswer(Connection& conn, PollState& poll) {
  if (!poll.PollPending || poll.AnswerHeld) return;
  poll.HeldAnswer = conn.ReadMsg();
  poll.AnswerHeld = true;
  poll.PollPending = false;
}

bool PollDue(const PollState& poll, int zoneType, bool mapChangePending) {
  if (mapChangePending) return false;
  return poll.PollCounter > (zoneType > 0 ? 16 : 20);
}

void PollStep(GameState& g) {
  try {
    if (!g.Link) throw NetError("connection closed");
    if (!g.Poll.Outstanding()) {
      g.Link->SendMsg("66:" + g.MsgPrefix + std::to_string(g.Joueur.Direction));
      g.Poll.PollPending = true;
    }
    std::string text;
    bool arrived = false;
    if (g.Poll.AnswerHeld) {
      text = std::move(g.Poll.HeldAnswer);
      arrived = true;
    } else {
      arrived = g.Link->PollMsg(text);
    }
    if (arrived) {
      g.Poll.PollPending = false;
      g.Poll.AnswerHeld = false;
      if (g.Hooks.BeforePollAnswer) g.Hooks.BeforePollAnswer();
      Dispatch(g, std::move(text));
      if (g.Hooks.AfterPollAnswer) g.Hooks.AfterPollAnswer();
      g.Poll.PollCounter = 0;
    }
    g.Poll.PollErrorCount = 0;
  } catch (const std::exception& e) {
    CountFailure(g, e);
  }
}

void PollServer(GameState& g) {
  if (!g.Poll.Outstanding()) return;
  try {
    std::string text;
    if (g.Poll.AnswerHeld) {
      text = std::move(g.Poll.HeldAnswer);
    } else {
      if (!g.Link) throw NetError("connection closed");
      text = g.Link->ReadMsg();
    }
    // Cleared before the dispatch, so that a message of this answer that
    // reads the player data does not wait for a second answer.
    Dispatch(g, std::move(text));
    g.Poll.PollCounter = 0;
  } catch (const std::exception& e) {
    // Neither counted nor clearing the count: that is the poll step's.
    DropAnswer(g, e);
    AskAgain(g);
  }
}

void PollStep() { PollStep(Game); }
void PollServer() { PollServer(Game); }

}  // namespace qm
