// Walking, frame by frame against the test server: a half-cell step in each
// direction with its message, the probe cell and the cells a step needs,
// every kind of blocker, the map's edges, and the keys a window owns.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/client/controls_test_support.h"

namespace qm::test {
namespace {

using ControlsWalkTest = ControlsTest;

TEST_F(ControlsWalkTest, AHalfCellStepInEachDirection) {
  server.Run(ExpectMessages({Plain("16:Arthur,3,0,7,6,1"), Plain("64:Arthur,3,0,6,6,3"),
                             Plain("23:Arthur,3,0,6,5,0"), Plain("42:Arthur,3,0,6,6,2")}));
  Connect();
  struct Leg {
    int key, dx, dy, direction, directionPas;
  } legs[] = {{K().KRIGHT, 1, 0, 1, 2}, {K().KLEFT, -1, 0, 3, 4}, {K().KUP, 0, -1, 0, 1}, {K().KDOWN, 0, 1, 2, 3}};
  for (const Leg& leg : legs) {
    SCOPED_TRACE(testing::Message() << "direction " << leg.direction);
    const int x = g->Joueur.CaseX, y = g->Joueur.CaseY;
    Hold({leg.key});
    // One pixel a frame: seven frames inside the step, nothing sent yet.
    Frames(7);
    EXPECT_EQ(g->Joueur.CaseX, x);
    EXPECT_EQ(g->Joueur.CaseY, y);
    EXPECT_EQ(w.DecalagePasX, 7 * leg.dx);
    EXPECT_EQ(w.DecalagePasY, 7 * leg.dy);
    EXPECT_EQ(g->Joueur.Direction, leg.direction);
    EXPECT_EQ(w.DirectionPas, leg.directionPas);
    // The eighth frame completes the half-cell.
    Frames(1);
    EXPECT_EQ(g->Joueur.CaseX, x + leg.dx);
    EXPECT_EQ(g->Joueur.CaseY, y + leg.dy);
    EXPECT_EQ(w.DecalagePasX, 0);
    EXPECT_EQ(w.DecalagePasY, 0);
    Release();
    Frames(1);
    EXPECT_EQ(w.DirectionPas, 0);
    EXPECT_EQ(player->AnimPhase, 1);
  }
  // Each completed step fired the contact events once.
  EXPECT_EQ(triggers, std::vector<std::string>(4, "En contact"));
  Finish();
}

TEST_F(ControlsWalkTest, TheWalkFrameChangesEveryNineFrames) {
  server.Run(ExpectMessages({Plain("16:Arthur,3,0,7,6,1"), Plain("16:Arthur,3,0,8,6,1")}));
  Connect();
  Hold({K().KRIGHT});
  std::vector<int> phases;
  for (int i = 0; i < 18; ++i) {
    Frames(1);
    phases.push_back(player->AnimPhase);
  }
  EXPECT_EQ(phases[7], 1);
  EXPECT_EQ(phases[8], 2);   // the ninth call
  EXPECT_EQ(phases[17], 1);  // the eighteenth
  Finish();
}

TEST_F(ControlsWalkTest, EveryBlockerOnTheTargetCellOnlyTurnsThePlayer) {
  // The player on half-cell (6, 6) walks left: the target is cell (2, 3).
  struct Case {
    const char* what;
    std::function<void(ControlsTest&)> setup;
    bool walks;
  };
  auto tile = [](TMapTile t) { return [t](ControlsTest& c) { c.w.TileGrid(2, 3) = t; }; };
  const std::vector<Case> cases = {
      {"floor", [](ControlsTest&) {}, true},
      {"ground layer blocks", tile(kWall), false},
      {"upper layer blocks", tile(kRoof), false},
      {"no ground tile", tile(TMapTile{0, 0, 0, 0}), true},
      {"tile beyond the tile set", tile(TMapTile{9, 9, 0, 0}), false},
      {"blocking event", [](ControlsTest& c) { c.AddEvent(2, 3, true, 0); }, false},
      {"blocking event below the characters", [](ControlsTest& c) { c.AddEvent(2, 3, true, 2); }, false},
      {"event that lets pass", [](ControlsTest& c) { c.AddEvent(2, 3, false, 0); }, true},
      {"blocking monster",
       [](ControlsTest& c) {
         c.g->MonstreBloquant = true;
         c.AddCharacter("Rat\\1", kSpriteMonster, 5, 7)->Bloquant = true;
       },
       false},
      {"blocking monster before any was announced",
       [](ControlsTest& c) { c.AddCharacter("Rat\\1", kSpriteMonster, 5, 7)->Bloquant = true; }, true},
      {"monster that lets pass",
       [](ControlsTest& c) {
         c.g->MonstreBloquant = true;
         c.AddCharacter("Rat\\1", kSpriteMonster, 4, 6);
       },
       true},
      {"killed blocking monster",
       [](ControlsTest& c) {
         c.g->MonstreBloquant = true;
         TMChar* m = c.AddCharacter("Rat\\1", kSpriteMonster, 4, 6);
         m->Bloquant = true;
         m->Kill();
       },
       true},
      {"player while overlapping is blocked",
       [](ControlsTest& c) {
         c.g->Joueur.BloqueChevauchement = true;
         c.AddCharacter("Merlin", kSpriteOtherPlayer, 4, 6);
       },
       false},
      {"player while a script blocks overlapping",
       [](ControlsTest& c) {
         c.g->BloqueChevauchementLocal = 127;
         c.AddCharacter("Merlin", kSpriteOtherPlayer, 5, 6);
       },
       false},
      {"ghost while overlapping is blocked",
       [](ControlsTest& c) {
         c.g->Joueur.BloqueChevauchement = true;
         c.AddCharacter("Merlin", kSpriteOtherPlayer, 4, 6)->Fantome = true;
       },
       true},
      {"player while overlapping is allowed",
       [](ControlsTest& c) { c.AddCharacter("Merlin", kSpriteOtherPlayer, 4, 6); }, true},
      {"blocked by the server", [](ControlsTest& c) { c.g->PlayerBlocked = true; }, false},
  };

  std::vector<ExpectedMessage> expected;
  for (const Case& c : cases)
    if (c.walks) expected.push_back(Plain("64:Arthur,3,0,5,6,3"));
  server.Run(ExpectMessages(expected));
  Connect();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup(*this);
    PlaceAt(6, 6, 2);
    Hold({K().KLEFT});
    Frames(8);
    EXPECT_EQ(g->Joueur.Direction, 3);  // turned in any case
    EXPECT_EQ(g->Joueur.CaseX, c.walks ? 5 : 6);
    EXPECT_EQ(w.DecalagePasX, 0);
    EXPECT_EQ(w.DirectionPas, c.walks ? 4 : 0);
    // Back to the plain map.
    w.TileGrid(2, 3) = kFloor;
    w.EventGrid(2, 3) = TEventCell{};
    engine->Clear();
    player = new TPlayer();
    engine->AddSprite(player);
    g->MonstreBloquant = g->Joueur.BloqueChevauchement = g->PlayerBlocked = false;
    g->BloqueChevauchementLocal = 0;
  }
  Finish();
}

TEST_F(ControlsWalkTest, AcrossTwoCellsBothMustBeFree) {
  // Half-cell y 7 lies across cells 3 and 4: a step left needs (2, 3) and (2, 4).
  server.Run(ExpectMessages({Plain("64:Arthur,3,0,5,7,3"), Plain("23:Arthur,3,0,7,6,0")}));
  Connect();
  w.TileGrid(2, 4) = kWall;
  PlaceAt(6, 7, 2);
  Hold({K().KLEFT});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseX, 6);
  w.TileGrid(2, 4) = kFloor;
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseX, 5);

  // Half-cell x 7 across cells 3 and 4: a step up from half-cell y 7 (which
  // already reaches into row 3) needs (3, 3) and (4, 3).
  PlaceAt(7, 7, 2);
  w.TileGrid(4, 3) = kRoof;
  Hold({K().KUP});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseY, 7);
  w.TileGrid(4, 3) = kFloor;
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseY, 6);
  Finish();
}

TEST_F(ControlsWalkTest, MapEdgesAndTheOrderOfTheArrowKeys) {
  server.Run(ExpectMessages({Plain("23:Arthur,3,0,0,5,0"), Plain("64:Arthur,3,0,0,6,3"),
                             Plain("16:Arthur,3,0,22,6,1"), Plain("42:Arthur,3,0,6,18,2")}));
  Connect();
  // Left and up together: only left is tried, but at the left edge up is taken.
  PlaceAt(0, 6, 2);
  Hold({K().KLEFT, K().KUP});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseX, 0);
  EXPECT_EQ(g->Joueur.CaseY, 5);
  EXPECT_EQ(g->Joueur.Direction, 0);
  // One half-cell from the edge the left step is still possible.
  PlaceAt(1, 6, 2);
  Hold({K().KLEFT, K().KUP});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseX, 0);
  EXPECT_EQ(g->Joueur.CaseY, 6);

  // The right edge (12 cells): from half-cell 22 nothing, from 21 one step.
  PlaceAt(22, 6, 2);
  Hold({K().KRIGHT});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseX, 22);
  EXPECT_EQ(g->Joueur.Direction, 2);  // no case taken: not even turned
  PlaceAt(21, 6, 2);
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseX, 22);

  // Top and bottom edges.
  PlaceAt(6, 0, 2);
  Hold({K().KUP});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseY, 0);
  PlaceAt(6, 18, 0);
  Hold({K().KDOWN});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseY, 18);
  PlaceAt(6, 17, 0);
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseY, 18);
  Finish();
}

TEST_F(ControlsWalkTest, ACellOutsideTheMapIsBlocked) {
  server.Run(ExpectMessages({}));
  Connect();
  // Half-cell y 19 lies across the last row and the row beyond the map.
  PlaceAt(6, 19, 2);
  Hold({K().KLEFT});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseX, 6);
  EXPECT_EQ(g->Joueur.Direction, 3);
  // Half-cell x 23 across the last column and the one beyond it.
  PlaceAt(23, 6, 2);
  Hold({K().KUP});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseY, 6);
  // A player placed off the map by the server cannot walk anywhere.
  for (int key : {K().KLEFT, K().KRIGHT, K().KUP, K().KDOWN}) {
    PlaceAt(200, -40, 2);
    Hold({key});
    Frames(8);
    EXPECT_EQ(g->Joueur.CaseX, 200);
    EXPECT_EQ(g->Joueur.CaseY, -40);
  }
  // No map loaded at all.
  w.TileGrid.Clear();
  w.EventGrid.Clear();
  PlaceAt(6, 6, 2);
  Hold({K().KLEFT});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseX, 6);
  Finish();
}

TEST_F(ControlsWalkTest, KeysAWindowOwnsAreLeftAlone) {
  server.Run(ExpectMessages({}));
  Connect();
  struct Flag {
    const char* what;
    bool* flag;
  } flags[] = {{"menu", &g->MenuOpen},        {"dialogue", &g->InDialogue},  {"map loading", &w.MapLoading},
               {"target", &g->SelectionActive}, {"yes/no", &g->YesNoOpen},   {"trade", &g->EchangeOpen},
               {"script block", &g->Bloque},  {"prompt", &g->InputMode},     {"chest", &g->CoffreOpen},
               {"map change", &w.MapChangePending}};
  for (const Flag& f : flags) {
    SCOPED_TRACE(f.what);
    *f.flag = true;
    PlaceAt(6, 6, 2);
    player->AnimPhase = 2;
    Hold({K().KLEFT, K().KS, K().KD});
    Frames(10);
    EXPECT_EQ(g->Joueur.CaseX, 6);
    EXPECT_EQ(w.DecalagePasX, 0);
    EXPECT_EQ(g->Joueur.Direction, 2);
    EXPECT_EQ(player->EtatAnim, kAnimNormal);
    EXPECT_EQ(player->AnimPhase, 1);
    *f.flag = false;
  }
  Finish();
}

TEST_F(ControlsWalkTest, TheProbeCellFollowsTheFirstHeldKey) {
  struct Case {
    int x, y, offX, offY;
    std::vector<int> keys;
    int px, py;
  } cases[] = {
      {6, 6, 0, 0, {}, 3, 3},
      {6, 6, 0, 0, {K().KLEFT}, 3, 3},   // (96 + 8) / 32 = 3.25
      {6, 6, 0, 0, {K().KRIGHT}, 3, 3},  // (96 - 8) / 32 = 2.75
      {7, 7, 0, 0, {K().KLEFT}, 4, 4},   // (112 + 8) / 32 = 3.75; y 112 / 32 = 3.5 goes up
      {7, 7, 0, 0, {K().KRIGHT}, 3, 4},  // 104 / 32 = 3.25
      {7, 7, 0, 0, {K().KUP}, 4, 4},
      {7, 7, 0, 0, {K().KDOWN}, 4, 3},
      {6, 6, 0, 0, {K().KDOWN, K().KLEFT}, 3, 3},  // left counts, down not
      {6, 6, -4, 0, {K().KLEFT}, 3, 3},            // 100 / 32 = 3.125
      {5, 6, 0, 0, {K().KRIGHT}, 2, 3},            // 72 / 32 = 2.25
      {-3, -3, 0, 0, {}, -1, -1},                  // -48 / 32 = -1.5 goes up to -1
  };
  for (const Case& c : cases) {
    PlaceAt(c.x, c.y, 2);
    w.DecalagePasX = c.offX;
    w.DecalagePasY = c.offY;
    g->KeyState.fill(0);
    for (int key : c.keys) SetKey(*g, key, 1);
    const ProbeCell p = ProbeCase(*g, w);
    EXPECT_EQ(p.X, c.px) << c.x << "," << c.y;
    EXPECT_EQ(p.Y, c.py) << c.x << "," << c.y;
  }
}

TEST_F(ControlsWalkTest, KeyCodesOutsideTheArrayAreNeverHeld) {
  g->Settings.KLEFT = 5000;
  g->Settings.KUP = -7;
  SetKey(*g, 5000, 1);  // written nowhere
  SetKey(*g, -7, 1);
  for (std::uint8_t v : g->KeyState) ASSERT_EQ(v, 0);
  EXPECT_FALSE(KeyHeld(*g, 5000));
  EXPECT_FALSE(KeyHeld(*g, -7));
  EXPECT_TRUE(KeyHeld(*g, kMaxKeyCode) == false);
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseX, 6);
}

TEST_F(ControlsWalkTest, ThePlayersLayerSetsItsDrawOrder) {
  for (int position : {0, 1, 255}) {
    g->Joueur.Position = static_cast<std::uint8_t>(position);
    Frames(1);
    const int layer = static_cast<std::int8_t>(position);
    EXPECT_EQ(player->Z, player->Y + 96 * layer);
  }
}

}  // namespace
}  // namespace qm::test
