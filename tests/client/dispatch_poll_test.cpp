// The dispatcher behind the real poll step, over loopback to the test
// server: what the server receives after an answer (the teleport, the
// request for unknown players, the player data of a revival), and bad
// answers: each drops its rest and counts, three in a row end the game.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/game/dispatcher.h"
#include "client/link/poll_step.h"
#include "tests/client/link_test_support.h"
#include "tests/server/dispatch_scenarios.h"

namespace qm::test {
namespace {

class DispatchPollTest : public LinkTest {
 protected:
  void Start(bool serve = true) {
    if (serve) server.Run(ServeLink(link));
    Connect();
    g->PlayerName = "Arthur";
    g->MsgPrefix = "Arthur,3,";
    g->Joueur.MapNumber = 3;
    g->Joueur.Direction = 1;
    g->Joueur.Vie = 20;
    for (const char* name : {"Village", "Foret"}) {
      TCarte map;
      map.Nom = name;
      g->Tables.MapList.push_back(map);
    }
    services.RefreshEvents = [this] { ++refreshes; };
    g->Hooks.GereMsg = [this] { GereMsg(*g, world, state, nullptr, services); };
  }

  // One due poll step that meets its answer (bounded wait for it).
  void AnsweredStep() {
    g->Poll.PollCounter = 17;
    PollStep(*g);
    for (int i = 0; i < 1000 && g->Poll.PollPending && !g->Quitter; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      PollStep(*g);
    }
    ASSERT_FALSE(g->Poll.PollPending) << "no answer arrived";
  }

  std::shared_ptr<LinkWorld> link = std::make_shared<LinkWorld>();
  WorldState world;
  DispatcherState state;
  DispatchServices services;
  int refreshes = 0;
};

TEST_F(DispatchPollTest, AnAnswerLeadsToTheTeleportAndTheRequestForUnknownPlayers) {
  link->PollAnswers = {MsgPlayerMoves("Bob", 10, 12, 2, 0, 5) + MsgGoAdmin("Village", 1, 1) +
                       MsgPlayerMoves("Eve", 1, 1, 1, 1, 1) + MsgGoAdmin("Foret", 7, 8) + MsgReputation(3, 6000000000)};
  Start();
  const std::uint32_t token = g->Tokens.Peek(TokenKind::Map);
  AnsweredStep();
  EXPECT_EQ(g->Poll.PollErrorCount, 0);
  EXPECT_TRUE(world.MapChangePending);
  EXPECT_EQ(g->Joueur.MapName, "Foret");
  EXPECT_EQ(g->Joueur.Gold, 6000000000LL);
  EXPECT_EQ(refreshes, 1);
  Finish();
  EXPECT_EQ(server.Received(),
            (std::vector<std::string>{"66:Arthur,3,1", "211:Arthur,3,0," + std::to_string(token) + ",7,8,1,Foret",
                                      "36:Arthur,3,,Bob,Eve"}));
}

TEST_F(DispatchPollTest, ADeathEndedDuringTheAnswerReadsThePlayerData) {
  link->PollAnswers = {MsgWord("bloque")};
  link->Player.Vie = 77;
  Start();
  g->Joueur.Vie = 0;
  AnsweredStep();
  EXPECT_EQ(g->Joueur.Vie, 77);
  EXPECT_TRUE(g->PlayerBlocked);
  Finish();
  EXPECT_EQ(server.Received(), (std::vector<std::string>{"66:Arthur,3,1", "playerinfo:Arthur,3"}));
}

// A step that finds its answer still missing counts as a good one, so the
// server sends every answer ahead: each step meets its answer at once.
TEST_F(DispatchPollTest, BadAnswersDropTheirRestAndThreeInARowEndTheGame) {
  const std::string bad = MsgWord("bloque") + "38:beaucoup,1|" + MsgWord("disconnect") + MsgGoAdmin("Foret", 1, 1);
  const std::vector<std::string> answers = {bad, MsgWord("debloque"), bad, "95:1,|", "4:Bob,1,1,1,1|"};
  server.Run([answers](Session& s) {
    for (const auto& a : answers) s.Send(a);
    for (std::size_t i = 0; i < answers.size(); ++i) s.Expect("66:.*");
    s.WaitClosed(3000);
  });
  Start(false);
  const int wantCount[] = {1, 0, 1, 2, 3};
  const bool wantBlocked[] = {true, false, true, true, true};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    for (int w = 0; w < 500 && !g->Link->DataWaiting(); ++w) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    AnsweredStep();
    EXPECT_EQ(g->Poll.PollErrorCount, wantCount[i]);
    EXPECT_EQ(g->PlayerBlocked, wantBlocked[i]);
    // The disconnection after the bad field was never handled: only the
    // third failure in a row ends the game.
    EXPECT_EQ(g->Quitter, i == 4);
    EXPECT_FALSE(world.MapChangePending);
  }
  EXPECT_TRUE(Logged("Erreur dans la boucle GereMsg"));
  EXPECT_TRUE(Logged("\"beaucoup\" is an invalid integer"));
  Finish();
  // Five polls and nothing else: no teleport, no request for Bob.
  EXPECT_EQ(server.Received().size(), 5u);
}

}  // namespace
}  // namespace qm::test
