// Assignments to the player's tokens: widths, bounds, poll-first values,
// what is reported and what stays on the client, the player's sprite, the
// double and the tint.
#include <SDL_net.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/script/assignments.h"
#include "client/script/expression.h"
#include "client/script/script_state.h"
#include "client/script/vocabulary.h"
#include "client/state/frame_hooks.h"
#include "shared/transport.h"
#include "tests/client/assign_test_support.h"
#include "tests/client/chars_test_fixture.h"
#include "tests/server/link_scenarios.h"

namespace qm::test {
namespace {

class AssignPlayerTest : public CharsTest {
 protected:
  void SetUp() override {
    CharsTest::SetUp();
    InitVocabularies();
    Game.PlayerName = "Alice";
    Game.MsgPrefix = "Alice,0,";
    Game.NameMap = "Alice,0";
    test::SetLevelOneCharacter(Game);
    PlayerRecord& p = Game.Joueur;
    p.CaseX = p.CaseY = 20;
    p.Skin = "Chipset\\joueur.png";
    static const bool netReady = SDLNet_Init() == 0;
    ASSERT_TRUE(netReady);
    world_ = std::make_shared<LinkWorld>();
    world_->Player.CaseX = world_->Player.CaseY = 20;
    world_->Player.Skin = "Chipset\\joueur.png";
    world_->Player.Variable[1] = 2;
    server.Run(ServeLink(world_));
    Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server.Port()), clock_);
    Game.Link->SetReceiveTimeout(5000);
    Game.Link->SetReadPause(0);
    auto* player = Add(new TPlayer());
    Player = player;
  }
  void TearDown() override {
    Finish();
    CharsTest::TearDown();
    FreeVocabularies();
    ResetScriptState();
    Game = GameState{};
    World = WorldState{};
    ProgramHooks = FrameHooks{};
  }
  void Finish() {
    if (Game.Link) Game.Link->Close();
    if (!finished_) {
      EXPECT_TRUE(server.Finish(10000)) << server.Report();
    }
    finished_ = true;
  }

  std::shared_ptr<LinkWorld> world_;
  TestServer server;
  bool finished_ = false;
};

struct TokenCase {
  std::string left, right;
  std::function<void()> check;
  bool reported;
};

TEST_F(AssignPlayerTest, TokensKeepTheirWidthAndBoundsAndReportWhatTheServerKeeps) {
  PlayerRecord& p = Game.Joueur;
  const std::vector<TokenCase> cases = {
      {"%Vie%", "500", [&] { EXPECT_EQ(p.Vie, 39); }, true},
      {"%Vie%", "0-4", [&] { EXPECT_EQ(p.Vie, 0); }, true},
      {"%CurrentMag%", "99", [&] { EXPECT_EQ(p.CurrentMag, 12); }, true},
      {"%Alignement%", "150", [&] { EXPECT_EQ(p.Alignement, 100); }, true},
      {"%Alignement%", "0-5", [&] { EXPECT_EQ(p.Alignement, 0); }, true},
      // Poll first: the server's Force (5) is read before the right side.
      {"%Force%", "%Force%+70000", [&] { EXPECT_EQ(p.Force, 4469); }, true},
      {"%Reputation%", "0-9", [&] { EXPECT_EQ(p.Reputation, 0); }, true},
      {"%Gold%", "5000000000", [&] { EXPECT_EQ(p.Gold, 5000000000LL); }, true},
      {"%CurrentXP%", "0-3", [&] { EXPECT_EQ(p.CurrentXP, 0); }, true},
      {"%Arme%", "3", [&] { EXPECT_EQ(p.Arme, 3); }, true},
      // Layer and centre: reported only when they change; the player's sprite follows.
      {"%Position%", "2",
       [&] {
         EXPECT_EQ(p.Position, 2);
         EXPECT_EQ(Player->Z, 100 + Player->Y);
       },
       true},
      {"%Position%", "2", [] {}, false},
      {"%Position%", "0-1", [&] { EXPECT_EQ(p.Position, 255); }, true},
      {"%CentreX%", "3",
       [&] {
         EXPECT_EQ(p.CentreX, 6);
         EXPECT_EQ(Player->X, 26 * 8);
       },
       true},
      {"%CentreX%", "3", [] {}, false},
      // Doubled beyond 64 bits, the value wraps; the field keeps the low 16 bits.
      {"%CentreX%", "5000000000000003072", [&] { EXPECT_EQ(p.CentreX, 6144); }, true},
      {"%CentreY%", "0-5000000000000003072",
       [&] {
         EXPECT_EQ(p.CentreY, -6144);
         EXPECT_EQ(Player->Y, (14 - 6144) * 8);
       },
       true},
      {"%CentreX%", "4611686018427387904", [&] { EXPECT_EQ(p.CentreX, 0); }, true},
      {"%Groupe%", "%Name%s",
       [&] {
         EXPECT_EQ(Game.Groupe, "Alices");
         EXPECT_TRUE(Game.GroupeChange);
       },
       true},
      {"%String1%", "ab", [&] { EXPECT_EQ(p.String1, "ab"); }, true},
      {"%String1%", "Concat('%Name%')", [&] { EXPECT_EQ(p.String1, "ab%Name%"); }, true},
      // Block flags: reported when they change, with the local block and the bits.
      {"%BloqueAttaque%", "5",
       [&] {
         EXPECT_TRUE(p.BloqueAttaque);
         EXPECT_EQ(Game.BloqueAttaqueLocal, 127);
         EXPECT_EQ(p.BloqueBits, 0x02);
       },
       true},
      {"%BloqueAttaque%", "5", [] {}, false},
      {"%BloqueChevauchement%", "1", [&] { EXPECT_EQ(Game.BloqueChevauchementLocal, 127); }, true},
      {"%BloqueAttaque%", "0",
       [&] {
         EXPECT_FALSE(p.BloqueAttaque);
         EXPECT_EQ(Game.BloqueAttaqueLocal, 0);
         EXPECT_EQ(p.BloqueBits, 0x20);
       },
       true},
      {"%BloqueDialogue%", "1", [&] { EXPECT_EQ(p.BloqueBits, 0x28); }, true},
      // Values only the client keeps.
      {"%BloqueMagieLocal%", "3", [&] { EXPECT_EQ(Game.BloqueMagieLocal, 127); }, false},
      {"%KillPlayer%", "Variable[1]", [&] { EXPECT_TRUE(Game.KillPlayer); }, false},
      {"%Timer2%", "0-1", [&] { EXPECT_EQ(static_cast<std::uint32_t>(Game.Timer2), 4294967295u); }, false},
      {"%Bloque%", "1", [&] { EXPECT_TRUE(Game.Bloque); }, false},
      {"%Bloque%", " 1", [&] { EXPECT_FALSE(Game.Bloque); }, false},
      {"%Direction%", "1", [&] { EXPECT_EQ(p.Direction, 1); }, false},
      {"%Direction%", "7", [&] { EXPECT_EQ(p.Direction, 1); }, false},
      {"%Direction%", "+0", [&] { EXPECT_EQ(p.Direction, 0); }, false},
      {"%Effect%", "6",
       [&] {
         EXPECT_EQ(Game.Effect, 6);
         EXPECT_EQ(Game.TintMode, 0);
       },
       false},
  };
  p.Variable[1] = 2;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TokenCase& c = cases[i];
    SCOPED_TRACE(c.left + "=" + c.right);
    EXPECT_EQ(ExecuteAssignment(0, 0, 0, static_cast<std::int32_t>(i), c.left, c.right), c.reported);
    EXPECT_FALSE(Game.Quitter);
    c.check();
    if (c.reported) expected.push_back(c.left + "," + c.right);
  }
  // A facing is read as written: one that is no decimal number cannot be
  // set, and the line fails (the script ends there).
  p.Direction = 2;
  p.Lvl = 1;
  for (const char* right : {"haut", " 1", "1 ", "%Lvl%", "", "2+1"}) {
    EXPECT_THROW(ExecuteAssignment(0, 0, 0, 0, "%Direction%", right), ConversionError) << right;
    EXPECT_EQ(p.Direction, 2) << right;
  }
  Finish();
  EXPECT_EQ(ReportBodies(server), expected);
}

TEST_F(AssignPlayerTest, NameVisibilityAndTheDoubleChangeTheSprites) {
  TPlayer* first = Player.get();
  EXPECT_FALSE(ExecuteAssignment(0, 0, 0, 0, "%Name%", "Bob"));
  EXPECT_EQ(Game.PlayerName, "Bob");
  EXPECT_TRUE(first->IsDead);
  ASSERT_TRUE(Player);
  EXPECT_NE(Player.get(), first);
  // A name that would break every message the player sends is refused.
  for (const char* bad : {"B,ob", "B:ob", "B|ob", "B\nob"}) {
    ExecuteAssignment(0, 0, 0, 0, "%Name%", bad);
    EXPECT_EQ(Game.PlayerName, "Bob") << bad;
  }

  ExecuteAssignment(0, 0, 0, 0, "%Visible%", "0");
  EXPECT_FALSE(Player);
  ExecuteAssignment(0, 0, 0, 0, "%Visible%", "2");
  EXPECT_FALSE(Player);
  ExecuteAssignment(0, 0, 0, 0, "%Visible%", "1");
  EXPECT_TRUE(Player);

  // The player walks: a double takes the player's place and the script
  // waits for it; a second move walks the same double.
  ExecuteAssignment(0, 0, 0, 0, "%CaseX%", "12");
  ASSERT_TRUE(Doublure);
  TMChar* twin = Doublure.get();
  EXPECT_FALSE(Player);
  EXPECT_EQ(twin->CibleX, 24);
  EXPECT_EQ(twin->CibleY, 20);
  EXPECT_EQ(World.ScriptWait, kWaitWalk);
  EXPECT_EQ(World.ScriptWaitSprite.get(), twin);
  ExecuteAssignment(0, 0, 0, 0, "%CaseY%", "3");
  EXPECT_EQ(Doublure.get(), twin);
  EXPECT_EQ(twin->CibleY, 6);
  ExecuteAssignment(0, 0, 0, 0, "%Direction%", "3");
  EXPECT_EQ(twin->Direction, 3);
  ExecuteAssignment(0, 0, 0, 0, "%Visible%", "0");
  EXPECT_FALSE(twin->Visible);
  Finish();
  EXPECT_TRUE(server.Reports().empty());
}

// From rain to a tint: the rain sound stops, the tinted pictures are loaded
// again and the characters go, but the script's double keeps walking.
// A walk the script waits for aims at a cell of the map (60 x 60 here): a
// target beyond an edge, or out of every range, stops at that edge, so the
// double always gets there and the script goes on.
TEST_F(AssignPlayerTest, AWalkBeyondTheMapStopsAtItsEdge) {
  struct Case {
    const char* left;
    const char* right;
    std::int32_t TMChar::*target;
    std::int32_t expected;
  };
  for (const Case& c : {Case{"%CaseX%", "73", &TMChar::CibleX, 118}, Case{"%CaseY%", "-5", &TMChar::CibleY, 0},
                        Case{"%CaseX%", "2000000000", &TMChar::CibleX, 118},
                        Case{"%CaseY%", "1+2000000000*4", &TMChar::CibleY, 118},
                        Case{"%CaseX%", "59", &TMChar::CibleX, 118}}) {
    ExecuteAssignment(0, 0, 0, 0, c.left, c.right);
    ASSERT_TRUE(Doublure);
    EXPECT_EQ(Doublure.get()->*c.target, c.expected) << c.left << "=" << c.right;
  }
  Finish();
}

TEST_F(AssignPlayerTest, AnEffectWithATintRebuildsThePicturesAndSparesTheDouble) {
  int started = 0, stopped = 0, weather = 0;
  World.Services.StartRainSound = [&] { ++started; };
  World.Services.StopRainSound = [&] { ++stopped; };
  ProgramHooks.LoadWeatherImages = [&] { ++weather; };
  ExecuteAssignment(0, 0, 0, 0, "%Effect%", "4");
  EXPECT_EQ(started, 1);
  EXPECT_EQ(weather, 0);

  TMChar* monster = Add(NewMonster(22, 20));
  ExecuteAssignment(0, 0, 0, 0, "%CaseX%", "12");
  TMChar* twin = Doublure.get();
  World.EventGrid(11, 10).Pages.resize(1);
  World.EventGrid(11, 10).Sprite = monster;
  SDL_Surface* oldSkin = Game.SkinSurface;
  SDL_Surface* oldSystem = Game.SystemSurface;

  ExecuteAssignment(0, 0, 0, 0, "%Effect%", "1");
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(Game.TintMode, 1);
  EXPECT_EQ(weather, 1);
  EXPECT_TRUE(monster->IsDead);
  EXPECT_FALSE(World.EventGrid(11, 10).Sprite);
  EXPECT_FALSE(twin->IsDead);
  EXPECT_EQ(Doublure.get(), twin);
  EXPECT_NE(Game.SkinSurface, oldSkin);
  EXPECT_NE(Game.SystemSurface, oldSystem);
  EXPECT_NE(Game.SkinSurface, nullptr);
}

}  // namespace
}  // namespace qm::test
