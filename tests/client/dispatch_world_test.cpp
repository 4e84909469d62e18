// The dispatch loop and the connection and world messages: answers as tables
// with the state they must leave, the closing steps, and a bad field that
// drops the rest of its answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/client/dispatch_test_support.h"

namespace qm::test {
namespace {

// Three maps are added, each with checksum 1234. goadmin looks a map up by name, and its position
// in MapList becomes the target number: Donjon, the third, gives 2. reinitmap gets checksums to
// reset.
class DispatchWorldTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    for (const char* name : {"Village", "Foret", "Donjon"}) {
      TCarte map;
      map.Nom = name;
      map.SommeCrc = 1234;
      g->Tables.MapList.push_back(map);
    }
  }
};

// Each row holds an answer, a predicate on the game state it leaves, and the services it must call
// in order. 5000000000 does not fit in 32 bits, so Gold must hold 64 bits. "46" refreshes events
// and then the status. "95" refreshes events once per message. 70000 kept to 16 bits is 70000 -
// 65536 = 4464.
TEST_F(DispatchWorldTest, AnswersAndTheStateTheyLeave) {
  struct Case {
    const char* answer;
    std::function<bool(const GameState&)> check;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"OK", [](const GameState& s) { return !s.Quitter; }, {}},
      // "OK|" is one message with the code OK, which matches nothing.
      {"OK|", [](const GameState& s) { return !s.Quitter; }, {}},
      {"disconnect:|", [](const GameState& s) { return s.Quitter; }, {}},
      // No ":" or no "|" after it: not a message.
      {"disconnect|", [](const GameState& s) { return !s.Quitter; }, {}},
      {"disconnect:", [](const GameState& s) { return !s.Quitter; }, {}},
      {"zz:1|disconnect:junk|", [](const GameState& s) { return s.Quitter; }, {}},
      {"bloque:|", [](const GameState& s) { return s.PlayerBlocked; }, {}},
      {"bloque:|debloque:|", [](const GameState& s) { return !s.PlayerBlocked; }, {}},
      {"38:12,5000000000|",
       [](const GameState& s) { return s.Joueur.Reputation == 12 && s.Joueur.Gold == 5000000000LL && s.KillPlayer; },
       {"events"}},
      {"38:-4,-3|", [](const GameState& s) { return s.Joueur.Reputation == -4 && s.Joueur.Gold == -3; }, {"events"}},
      {"46:55|", [](const GameState& s) { return s.Joueur.Alignement == 55; }, {"events", "status"}},
      {"95:0,7|95:500,-9|",
       [](const GameState& s) { return s.Joueur.Variable[0] == 7 && s.Joueur.Variable[500] == -9; },
       {"events", "events"}},
      // Kept to 16 bits.
      {"95:3,70000|", [](const GameState& s) { return s.Joueur.Variable[3] == 4464; }, {"events"}},
      // Outside 0..500: ignored, and the answer goes on.
      {"95:501,7|95:-1,7|bloque:|",
       [](const GameState& s) { return s.PlayerBlocked && s.Joueur.Variable[500] == 0 && s.Joueur.Variable[0] == 0; },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // SetUp runs again for each row, so each answer meets a fresh game, world and recorders. The
    // TearDown below stops the log that this SetUp started.
    SetUp();
    Run(c.answer);
    EXPECT_TRUE(c.check(*g));
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(sent.empty());
    // Each answer is consumed whole, whether or not it held a valid message.
    EXPECT_TRUE(g->RecvBuffer.empty());
    TearDown();
  }
  // The SetUp after the loop leaves a started fixture for the TearDown that the framework runs
  // after the test body.
  SetUp();
}

// While a code's handler is not in yet, its messages are skipped like those
// of an unknown code, whatever their fields.
TEST_F(DispatchWorldTest, CodesWithoutTheirHandlerYetAreSkipped) {
  // Every catalogue entry without a Handler must behave like an unknown code: its fields "x,y" are
  // not read, the following "bloque" still applies, and nothing is sent.
  for (const MessageRoute& route : MessageCatalogue()) {
    if (route.Handler) continue;
    SCOPED_TRACE(std::string(route.Code));
    SetUp();
    Run(std::string(route.Code) + ":x,y|bloque:|");
    EXPECT_TRUE(g->PlayerBlocked);
    EXPECT_TRUE(sent.empty());
    TearDown();
  }
  SetUp();
}

// 9999 lies outside 0..500, so the message changes no variable; the test only checks that the
// index reaches client.log.
TEST_F(DispatchWorldTest, AnIndexOutsideTheVariablesIsLogged) {
  Run("95:9999,1|");
  EXPECT_NE(LogText().find("9999"), std::string::npos);
}

// Each map's SommeCrc becomes -1, replacing the 1234 from SetUp.
TEST_F(DispatchWorldTest, ReinitMapForgetsEveryChecksum) {
  Run("reinitmap:|");
  for (const TCarte& map : g->Tables.MapList) EXPECT_EQ(map.SommeCrc, -1);
}

// "133" only updates a name already in ServerVarNames. The value is everything after the first
// comma, inner commas included. An unknown name adds no entry, and events are refreshed once in
// all.
TEST_F(DispatchWorldTest, ServerVariablesOnlyWhenCached) {
  world->ServerVarNames = {"Porte", "Coffre"};
  world->ServerVarValues = {"0", "1"};
  Run("133:Coffre,ouvert, ferme|133:Inconnue,5|");
  EXPECT_EQ(world->ServerVarValues, (std::vector<std::string>{"0", "ouvert, ferme"}));
  EXPECT_EQ(world->ServerVarNames.size(), 2u);
  EXPECT_EQ(calls, std::vector<std::string>{"events"});
}

// goadmin only records a destination. After the whole answer, including the later bloque, the last
// one is carried out. The 211 message carries MsgPrefix, the map token Peek showed before the
// answer, the cell 10,0 ("-0" reads as 0), the target 2 and the map name.
TEST_F(DispatchWorldTest, OnlyTheLastAdminTeleportIsCarriedOutAfterAllMessages) {
  const std::uint32_t token = g->Tokens.Peek(TokenKind::Map);
  Run("goadmin:Foret,4,5|goadmin:Donjon,10,-0|bloque:|");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "211:Arthur,3,0," + std::to_string(token) + ",10,0,2,Donjon");
  EXPECT_EQ(g->Joueur.MapName, "Donjon");
  EXPECT_EQ(g->Joueur.CaseX, 10);
  EXPECT_EQ(g->Joueur.CaseY, 0);
  EXPECT_EQ(world->TargetMapNumber, 2);
  EXPECT_TRUE(world->MapChangePending);
  EXPECT_TRUE(g->PlayerBlocked);
  EXPECT_NE(g->Tokens.Peek(TokenKind::Map), token);  // the token advanced
}

// An unknown map name is still carried out with target -1. A negative coordinate, an empty name or
// a dead player cancel the teleport: nothing is sent, no change is pending, MapName stays empty
// and the target stays 0.
TEST_F(DispatchWorldTest, AdminTeleportCases) {
  struct {
    const char* answer;
    bool dead;
    bool carried;
    const char* mapName;
    int target;
  } cases[] = {
      {"goadmin:Nulle part,1,1|", false, true, "Nulle part", -1},  // unknown map: the map load refuses it
      {"goadmin:Foret,-1,4|", false, false, "", 0},
      {"goadmin:Foret,4,-1|", false, false, "", 0},
      {"goadmin:,4,4|", false, false, "", 0},
      {"goadmin:Foret,4,4|", true, false, "", 0},  // not while dead
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    SetUp();
    g->PlayerDead = c.dead;
    Run(c.answer);
    EXPECT_EQ(sent.size(), c.carried ? 1u : 0u);
    EXPECT_EQ(world->MapChangePending, c.carried);
    EXPECT_EQ(g->Joueur.MapName, c.mapName);
    EXPECT_EQ(world->TargetMapNumber, c.target);
    TearDown();
  }
  SetUp();
}

// An 80-character name keeps its first 50 characters, both in MapName and at the end of the 211
// message. The last 51 characters there are the comma plus the 50.
TEST_F(DispatchWorldTest, AMapNameIsCutToFiftyCharacters) {
  const std::string longName(80, 'm');
  Run("goadmin:" + longName + ",1,2|");
  EXPECT_EQ(g->Joueur.MapName, std::string(50, 'm'));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(sent[0].size() - 51), "," + std::string(50, 'm'));
}

// Each row holds one field that cannot be parsed: a letter for a number, a missing field, an extra
// field after the last number, or an empty one. Dispatch throws and the buffer is emptied.
// Messages before the bad one stay applied, while the later disconnect and the closing steps never
// run. In the last row this also drops the goadmin before the bad field, since a teleport only
// happens in the closing steps.
TEST_F(DispatchWorldTest, ABadFieldDropsTheRestOfTheAnswerAndTheClosingSteps) {
  struct {
    const char* answer;
    bool blockedBefore;  // the message before the bad one was applied
  } cases[] = {
      {"bloque:|38:x,1|disconnect:|", true},
      {"bloque:|38:1|disconnect:|", true},           // a missing field
      {"bloque:|38:1,2,3|disconnect:|", true},       // a number that must stand last
      {"bloque:|95:1|disconnect:|", true},
      {"bloque:|46:|disconnect:|", true},
      {"bloque:|goadmin:Foret,a,1|disconnect:|", true},
      {"goadmin:Foret,1,1|95:,1|disconnect:|", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    SetUp();
    // The closing steps empty PartisAvant, as Run("") shows below, so this name surviving proves
    // they did not run.
    state.PartisAvant = {"Ancien"};
    RunFailing(c.answer);
    EXPECT_EQ(g->PlayerBlocked, c.blockedBefore);
    EXPECT_FALSE(g->Quitter);
    // The closing steps did not run: no teleport, the names that left stay.
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(world->MapChangePending);
    EXPECT_EQ(state.PartisAvant, std::vector<std::string>{"Ancien"});
    TearDown();
  }
  SetUp();
}

// The closing steps read the player data back, then refresh the mana and health flasks in that
// order. This happens when Vie is 0 or below and PlayerDead is false. Vie 1, or a death already
// flagged, reads nothing.
TEST_F(DispatchWorldTest, RevivalReadsThePlayerDataWhenADeathEndedDuringTheAnswer) {
  struct {
    int vie;
    bool dead;
    bool reads;
  } cases[] = {{0, false, true}, {-5, false, true}, {1, false, false}, {0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vie);
    SetUp();
    g->Joueur.Vie = c.vie;
    g->PlayerDead = c.dead;
    Run("bloque:|");
    if (c.reads)
      EXPECT_EQ(calls, (std::vector<std::string>{"playerinfo", "mana", "vie"}));
    else
      EXPECT_TRUE(calls.empty());
    TearDown();
  }
  SetUp();
}

// A bare "OK" skips even the closing steps, so with Vie 0 there is no revival read and PartisAvant
// is kept. An empty answer does run the closing steps.
TEST_F(DispatchWorldTest, OkAloneHoldsNoMessageNotEvenTheClosingSteps) {
  g->Joueur.Vie = 0;
  state.PartisAvant = {"Bob"};
  Run("OK");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(state.PartisAvant, std::vector<std::string>{"Bob"});
  Run("");
  EXPECT_EQ(calls, (std::vector<std::string>{"playerinfo", "mana", "vie"}));
  EXPECT_TRUE(state.PartisAvant.empty());
}

// The catalogue must hold 37 routes with distinct codes, compared pair by pair. Lookup finds no
// handler for "OK" or the empty code and finds one for "disconnect".
TEST_F(DispatchWorldTest, TheCatalogueHoldsEachCodeOnce) {
  const auto catalogue = MessageCatalogue();
  EXPECT_EQ(catalogue.size(), 37u);
  for (std::size_t i = 0; i < catalogue.size(); ++i)
    for (std::size_t j = i + 1; j < catalogue.size(); ++j) EXPECT_NE(catalogue[i].Code, catalogue[j].Code);
  EXPECT_EQ(FindMessageHandler("OK"), nullptr);
  EXPECT_EQ(FindMessageHandler(""), nullptr);
  EXPECT_NE(FindMessageHandler("disconnect"), nullptr);
}

}  // namespace
}  // namespace qm::test
