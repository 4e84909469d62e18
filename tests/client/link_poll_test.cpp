// Polling over loopback: the poll step's "66:", the dispatch of its answer
// through the hooks, the failure count, an empty answer, PollServer with a
// message that reads the player data, and a poll answer held by a download.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "client/link/player_info.h"
#include "client/link/poll_step.h"
#include "client/state/file_updater.h"
#include "tests/client/link_test_support.h"

namespace qm::test {
namespace {

class PollTest : public LinkTest {
 protected:
  std::shared_ptr<LinkWorld> world = std::make_shared<LinkWorld>();
  std::vector<std::string> dispatched;
  std::vector<std::string> calls;
  bool started = false;  // a test ran its own script

  void Start() {
    if (!started) server.Run(ServeLink(world));
    Connect();
    g->PlayerName = "Arthur";
    g->MsgPrefix = "Arthur,3,";
    g->Joueur.Direction = 1;
    g->Hooks.BeforePollAnswer = [this] { calls.push_back("before"); };
    g->Hooks.AfterPollAnswer = [this] { calls.push_back("after"); };
    g->Hooks.GereMsg = [this] {
      calls.push_back("gere");
      dispatched.push_back(g->RecvBuffer);
      if (g->RecvBuffer.find("bad") != std::string::npos) throw std::invalid_argument("champ invalide");
      if (g->RecvBuffer.find("102") != std::string::npos) ReadPlayerInfo(*g);
      g->RecvBuffer.clear();
    };
  }

  // Poll steps until an answer has been taken in (bounded).
  void StepUntilAnswered() {
    for (int i = 0; i < 500; ++i) {
      const std::size_t before = calls.size();
      PollStep(*g);
      if (calls.size() != before || !g->Poll.Outstanding() || g->Quitter) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    FAIL() << "no answer arrived";
  }
};

TEST(PollDue, ByZoneTypeAndMapChange) {
  struct {
    int counter, zone;
    bool mapChange, due;
  } cases[] = {{16, 1, false, false}, {17, 1, false, true}, {20, 0, false, false},
               {21, 0, false, true},  {17, 0, false, false}, {99, 1, true, false}};
  for (const auto& c : cases) {
    PollState p;
    p.PollCounter = c.counter;
    EXPECT_EQ(PollDue(p, c.zone, c.mapChange), c.due) << c.counter << " " << c.zone;
  }
}

TEST_F(PollTest, SendsOnceAndDispatchesTheAnswerThroughTheHooks) {
  world->PollAnswers = {"4:Rat,1,2,3|"};
  Start();
  g->Poll.PollCounter = 17;
  StepUntilAnswered();
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "gere", "after"}));
  EXPECT_EQ(dispatched, std::vector<std::string>{"4:Rat,1,2,3|"});
  EXPECT_FALSE(g->Poll.Outstanding());
  EXPECT_EQ(g->Poll.PollCounter, 0);
  EXPECT_TRUE(g->RecvBuffer.empty());
  Finish();
  EXPECT_EQ(server.Received(), std::vector<std::string>{"66:Arthur,3,1"});
}

TEST_F(PollTest, WithoutPrefixOnlyTheDirectionIsSent) {
  Start();
  g->MsgPrefix.clear();
  g->Joueur.Direction = 3;
  StepUntilAnswered();
  Finish();
  EXPECT_EQ(server.Received(), std::vector<std::string>{"66:3"});
}

TEST_F(PollTest, AnEmptyAnswerDoesNotStopPolling) {
  world->PollAnswers = {"", "x|"};
  Start();
  StepUntilAnswered();
  EXPECT_FALSE(g->Poll.Outstanding());  // the empty frame counted as the answer
  EXPECT_TRUE(dispatched.empty());      // and held no message
  StepUntilAnswered();
  EXPECT_EQ(dispatched, std::vector<std::string>{"x|"});
  Finish();
  EXPECT_EQ(server.Received().size(), 2u);
}

// A step that finds its answer still missing is a good step, so the answers
// are sent ahead here: each step then meets its answer at once.
TEST_F(PollTest, ThreeFailedStepsInARowEndTheGame) {
  const std::vector<std::string> answers = {"bad|", "bad|", "good|", "bad|", "bad|", "bad|"};
  server.Run([answers](Session& s) {
    for (const auto& a : answers) s.Send(a);
    for (std::size_t i = 0; i < answers.size(); ++i) s.Expect("66:.*");
    s.WaitClosed(3000);
  });
  started = true;
  Start();
  const int wantCount[] = {1, 2, 0, 1, 2, 3};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    for (int w = 0; w < 500 && !g->Link->DataWaiting(); ++w) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    PollStep(*g);
    EXPECT_EQ(g->Poll.PollErrorCount, wantCount[i]);
    EXPECT_EQ(g->Quitter, i == 5);
    if (wantCount[i] > 0 && i < 5) {
      EXPECT_EQ(g->Poll.PollCounter, 17);
      EXPECT_FALSE(g->Poll.Outstanding());  // the next due step asks again
    }
  }
  EXPECT_TRUE(Logged("Erreur dans la boucle GereMsg"));
  EXPECT_TRUE(Logged("champ invalide"));
  Finish();
}

TEST_F(PollTest, AStepStillWaitingResetsTheFailureCount) {
  server.Run([](Session& s) {
    s.Expect("66:.*");
    s.WaitClosed(3000);  // never answers
  });
  Connect();
  g->Hooks.GereMsg = [this] { dispatched.push_back(g->RecvBuffer); };
  g->Poll.PollErrorCount = 2;
  PollStep(*g);
  EXPECT_TRUE(g->Poll.PollPending);
  EXPECT_EQ(g->Poll.PollErrorCount, 0);
  EXPECT_TRUE(dispatched.empty());
  Finish();
}

TEST_F(PollTest, PollServerDispatchesAnAnswerThatReadsThePlayerData) {
  world->PollAnswers = {"102:|"};
  world->Player.Lvl = 12;
  world->Player.Gold = 0x77;
  Start();
  g->Link->SendMsg("66:Arthur,3,1");
  g->Poll.PollPending = true;
  PollServer(*g);  // must not wait for a second answer
  EXPECT_FALSE(g->Poll.Outstanding());
  EXPECT_EQ(g->Joueur.Lvl, 12);
  EXPECT_EQ(g->Poll.PollCounter, 0);
  EXPECT_EQ(dispatched, std::vector<std::string>{"102:|"});
  Finish();
  EXPECT_EQ(server.Received(), (std::vector<std::string>{"66:Arthur,3,1", "playerinfo:Arthur,0"}));
}

// The failure count is the poll step's: PollServer neither clears it after a
// good answer nor adds its own failure to it; the next good step clears it.
TEST_F(PollTest, PollServerLeavesTheFailureCountToThePollStep) {
  world->PollAnswers = {"4:Rat,1,2,3|", "bad|", "x|"};
  Start();
  g->Poll.PollErrorCount = 2;
  g->Link->SendMsg("66:Arthur,3,1");
  g->Poll.PollPending = true;
  PollServer(*g);
  EXPECT_EQ(dispatched, std::vector<std::string>{"4:Rat,1,2,3|"});
  EXPECT_EQ(g->Poll.PollCounter, 0);
  EXPECT_EQ(g->Poll.PollErrorCount, 2);

  g->Link->SendMsg("66:Arthur,3,1");
  g->Poll.PollPending = true;
  EXPECT_NO_THROW(PollServer(*g));
  EXPECT_EQ(g->Poll.PollErrorCount, 2);
  EXPECT_FALSE(g->Quitter);
  EXPECT_FALSE(g->Poll.Outstanding());  // the answer dropped; the next due step asks again
  EXPECT_EQ(g->Poll.PollCounter, 17);
  EXPECT_TRUE(Logged("Erreur dans la boucle GereMsg"));
  PollServer(*g);  // nothing outstanding: nothing happens
  EXPECT_EQ(g->Poll.PollErrorCount, 2);

  StepUntilAnswered();
  EXPECT_EQ(dispatched.back(), "x|");
  EXPECT_EQ(g->Poll.PollErrorCount, 0);
  Finish();
}

TEST_F(PollTest, ADownloadHoldsThePollAnswerForTheNextStep) {
  world->PollAnswers = {"52:10,20|"};
  world->Files["Chipset\\a.png"] = "PNGDATA";
  Start();
  g->Link->SendMsg("66:Arthur,3,1");  // out, its answer not read yet
  g->Poll.PollPending = true;
  const auto status = DownloadFiles(*g->Link, g->AppDir, g->Poll, "Chipset\\a.png", false, clock);
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0].Outcome, ItemOutcome::Fetched);
  EXPECT_EQ(ReadFile(dir / "Chipset\\a.png"), "PNGDATA");
  EXPECT_TRUE(dispatched.empty());  // nothing dispatched from inside the download
  EXPECT_TRUE(g->Poll.AnswerHeld);
  PollStep(*g);  // takes the held answer; sends no new "66:"
  EXPECT_EQ(dispatched, std::vector<std::string>{"52:10,20|"});
  EXPECT_FALSE(g->Poll.Outstanding());
  Finish();
  EXPECT_EQ(server.Received(), (std::vector<std::string>{"66:Arthur,3,1", "do:Chipset\\a.png"}));
}

}  // namespace
}  // namespace qm::test
