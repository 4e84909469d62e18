// Attack and defence frame by frame against the test server: the first
// strike, the strikes every 42 frames, at most two attack messages per poll
// answer, the release, the guard with its recoil, every condition that
// refuses them, and the ends of the casting and item poses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/state/table_records.h"
#include "tests/client/controls_test_support.h"

namespace qm::test {
namespace {

// Watch runs single frames and records each frame in which the attack-token count or the player's
// pose changed. Frames has already advanced the counter, so a test's first frame is logged as 1.
class ControlsFightTest : public ControlsTest {
 protected:
  // Frames until the attack count or the pose changes; the frame it changed
  // in, counted from the test's start.
  struct Event {
    int frame;
    std::string what;
  };
  std::vector<Event> events;
  void Watch(int n, int pollEvery = 0) {
    for (int i = 0; i < n; ++i) {
      // With pollEvery set, a poll answer is simulated before every frame whose number is a
      // multiple of it.
      if (pollEvery > 0 && frame % pollEvery == 0) ResetControlsOnAnswer(*g);
      const std::uint32_t attacks = g->Tokens.Peek(TokenKind::Attack);
      const int pose = player->EtatAnim;
      Frames(1);
      if (g->Tokens.Peek(TokenKind::Attack) != attacks) events.push_back({frame, "strike"});
      if (player->EtatAnim != pose) events.push_back({frame, "pose " + std::to_string(player->EtatAnim)});
    }
  }
  // Entries read "<frame> <what>" in the order they happened, so a whole run compares as one
  // vector.
  std::vector<std::string> Journal() const {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(std::to_string(e.frame) + " " + e.what);
    return out;
  }
};

// Matches the PlaceAt(6, 6, 2) that SetUp performs.
const std::string kPos = "Arthur,3,6,6,2";  // prefix, half-cell, facing down

TEST_F(ControlsFightTest, StrikesEveryFortyTwoFramesWhileTheKeyIsHeld) {
  // The first strike is sent as "5:" and each later one as "2:", both ending in 1 and carrying an
  // attack token. The release is sent as "3:", ends in 0 and has no token.
  server.Run(ExpectMessages({WithToken("5:" + kPos + ",1,", TokenKind::Attack),
                             WithToken("2:" + kPos + ",1,", TokenKind::Attack),
                             WithToken("2:" + kPos + ",1,", TokenKind::Attack),
                             WithToken("2:" + kPos + ",1,", TokenKind::Attack),
                             WithToken("2:" + kPos + ",1,", TokenKind::Attack), Plain("3:" + kPos + ",0")}));
  Connect();
  Hold({K().KS});
  // A poll answer every 17 frames resets the count.
  Watch(200, 17);
  std::vector<int> phases;
  Release();
  Watch(60, 17);
  // Strikes land 43 frames apart: a strike's pose fills the 42 frames after it, and the next frame
  // strikes again. Released at frame 200, the strike from frame 173 runs out, and the pose ends at
  // frame 216.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"1 strike", "1 pose 1", "44 strike", "87 strike", "130 strike",
                                                 "173 strike", "216 pose 0"}));
  // Each strike fires "Attaque" once and plays the attack sound. Only the name before the '@' is
  // checked.
  EXPECT_EQ(triggers, std::vector<std::string>(5, "Attaque"));
  ASSERT_EQ(sounds.size(), 5u);
  for (const std::string& s : sounds) EXPECT_TRUE(s.rfind("Sound\\Epee.wav@", 0) == 0) << s;
  Finish();
}

// Without poll answers, the count reaches 2 after the strikes at frames 1 and 44. The third strike
// is refused, so the pose ends at frame 87 and "3:" is sent.
TEST_F(ControlsFightTest, AtMostTwoAttackMessagesPerPollAnswer) {
  server.Run(ExpectMessages({WithToken("5:" + kPos + ",1,", TokenKind::Attack),
                             WithToken("2:" + kPos + ",1,", TokenKind::Attack), Plain("3:" + kPos + ",0"),
                             WithToken("5:" + kPos + ",1,", TokenKind::Attack)}));
  Connect();
  Hold({K().KS});
  Watch(150);  // no poll answer: the third strike ends the pose instead
  EXPECT_EQ(Journal(), (std::vector<std::string>{"1 strike", "1 pose 1", "44 strike", "87 pose 0"}));
  EXPECT_EQ(g->AttacksSincePoll, 2);
  // Once the count is reset, the still-held key starts a new first strike, which is sent again as
  // "5:".
  ResetControlsOnAnswer(*g);
  EXPECT_EQ(g->AttacksSincePoll, 0);
  Watch(1);
  EXPECT_EQ(player->EtatAnim, kAnimAttack);
  Finish();
}

TEST_F(ControlsFightTest, TheStrikeFramesAndAReleaseDuringAStrike) {
  server.Run(ExpectMessages(
      {WithToken("5:" + kPos + ",1,", TokenKind::Attack), Plain("3:" + kPos + ",0")}));
  Connect();
  Hold({K().KS});
  Frames(1);
  Release();
  std::vector<int> phases;
  // Although the key is released after the first frame, the strike runs all 42 frames: phase 0 for
  // the first 14, phase 1 for the next 14 and phase 2 for the last 14.
  for (int i = 0; i < 42; ++i) {
    Frames(1);
    phases.push_back(player->AnimPhase);
    EXPECT_EQ(player->EtatAnim, kAnimAttack);
  }
  EXPECT_EQ(phases[0], 0);
  EXPECT_EQ(phases[13], 0);
  EXPECT_EQ(phases[14], 1);
  EXPECT_EQ(phases[28], 2);
  EXPECT_EQ(phases[41], 2);
  // The 43rd frame ends the pose, sends the release message and leaves the standing phase 1.
  Frames(1);
  EXPECT_EQ(player->EtatAnim, kAnimNormal);
  EXPECT_EQ(player->AnimPhase, 1);
  Finish();
}

// The guard is sent as "6:" with a defence token. Its end is sent as a "0:" message whose fields
// come in another order, the half-cell first.
TEST_F(ControlsFightTest, TheGuardSendsOneMessageAtEachEnd) {
  server.Run(ExpectMessages({WithToken("6:" + kPos + ",1,", TokenKind::Defence), Plain("0:6,6,Arthur,3,2,0")}));
  Connect();
  Hold({K().KD});
  Watch(200);
  Release();
  Watch(60);
  // The guard is renewed every 60 frames while held; released at 200, it
  // ends when the running guard does.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"1 pose 5", "245 pose 0"}));
  // Any recoil the guard drew is undone when the guard ends.
  EXPECT_EQ(player->DecalageDessinX, 0);
  EXPECT_EQ(player->DecalageDessinY, 0);
  Finish();
}

// The guard pose is set directly here, so nothing is sent. The recoil is 4 pixels per zoom step,
// away from the facing: facing 0 adds 4 to y, facing 1 subtracts 4 from x, and zoom 2 doubles the
// distance.
TEST_F(ControlsFightTest, TheGuardDrawsThePlayerBackFromTheFacingSide) {
  struct Case {
    int zoom, direction, dx, dy;
  } cases[] = {{1, 0, 0, 4}, {1, 1, -4, 0}, {1, 2, 0, -4}, {1, 3, 4, 0}, {2, 0, 0, 8}, {2, 3, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " direction " << c.direction);
    g->Zoom = c.zoom;
    PlaceAt(6, 6, c.direction);
    player->DecalageDessinX = player->DecalageDessinY = 0;
    player->EtatAnim = kAnimDefence;
    player->CompteurAction = 0;
    std::vector<std::pair<int, int>> shifts;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      shifts.push_back({player->DecalageDessinX, player->DecalageDessinY});
    }
    // Nothing moves for the first 20 frames. Half the recoil shows at the 21st frame and all of it
    // at the 41st.
    EXPECT_EQ(shifts[19], std::make_pair(0, 0));
    EXPECT_EQ(shifts[20], std::make_pair(c.dx / 2, c.dy / 2));
    EXPECT_EQ(shifts[40], std::make_pair(c.dx, c.dy));
    EXPECT_EQ(player->AnimPhase, 2);
  }
}

// Hold replaces the guard key with left. The step message "64:" still ends in facing 2, and the
// guard's end message carries the new half-cell (5, 6).
TEST_F(ControlsFightTest, WalkingDuringTheGuardKeepsTheFacing) {
  server.Run(ExpectMessages({WithToken("6:" + kPos + ",1,", TokenKind::Defence), Plain("64:Arthur,3,0,5,6,2"),
                             Plain("0:5,6,Arthur,3,2,0")}));
  Connect();
  Hold({K().KD});
  Frames(1);
  Hold({K().KLEFT});
  Frames(8);
  EXPECT_EQ(g->Joueur.CaseX, 5);
  EXPECT_EQ(g->Joueur.Direction, 2);
  Release();
  Frames(60);
  EXPECT_EQ(player->EtatAnim, kAnimNormal);
  Finish();
}

// Each case sets its condition once, then tries an attack and a guard from a fresh placement. The
// expected messages are built in that same order, so a refused try adds none.
TEST_F(ControlsFightTest, ConditionsThatRefuseTheAttackOrTheGuard) {
  struct Case {
    const char* what;
    std::function<void(ControlsFightTest&)> setup;
    bool attacks, guards;
  };
  const std::vector<Case> cases = {
      {"nothing against", [](ControlsFightTest&) {}, true, true},
      {"peaceful map", [](ControlsFightTest& t) { t.w.ZoneType = 0; }, false, false},
      {"attacks blocked", [](ControlsFightTest& t) { t.g->Joueur.BloqueAttaque = true; }, false, true},
      {"attacks blocked by a script", [](ControlsFightTest& t) { t.g->BloqueAttaqueLocal = 127; }, false, true},
      {"guard blocked", [](ControlsFightTest& t) { t.g->Joueur.BloqueDefense = true; }, true, false},
      {"guard blocked by a script", [](ControlsFightTest& t) { t.g->BloqueDefenseLocal = 127; }, true, false},
      {"blocked by the server", [](ControlsFightTest& t) { t.g->PlayerBlocked = true; }, true, false},
      {"dead", [](ControlsFightTest& t) { t.g->PlayerDead = true; }, false, false},
      {"no health", [](ControlsFightTest& t) { t.g->Joueur.Vie = 0; }, false, false},
      {"chat line open", [](ControlsFightTest& t) { t.g->ChatInputOpen = true; }, false, false},
      {"two attacks since the answer", [](ControlsFightTest& t) { t.g->AttacksSincePoll = 2; }, false, true},
      {"a living player on the cell while overlapping is blocked",
       [](ControlsFightTest& t) {
         t.g->Joueur.BloqueChevauchement = true;
         t.AddCharacter("Merlin", kSpriteOtherPlayer, 7, 6);
       },
       false, true},
      {"the same, blocked by a script",
       [](ControlsFightTest& t) {
         t.g->BloqueChevauchementLocal = 127;
         t.AddCharacter("Merlin", kSpriteOtherPlayer, 6, 7);
       },
       false, true},
      {"a ghost on the cell",
       [](ControlsFightTest& t) {
         t.g->Joueur.BloqueChevauchement = true;
         t.AddCharacter("Merlin", kSpriteOtherPlayer, 6, 6)->Fantome = true;
       },
       true, true},
      {"a living player on the cell, overlapping allowed",
       [](ControlsFightTest& t) { t.AddCharacter("Merlin", kSpriteOtherPlayer, 6, 6); }, true, true},
  };
  std::vector<ExpectedMessage> expected;
  for (const Case& c : cases) {
    if (c.attacks) expected.push_back(WithToken("5:" + kPos + ",1,", TokenKind::Attack));
    if (c.guards) expected.push_back(WithToken("6:" + kPos + ",1,", TokenKind::Defence));
  }
  server.Run(ExpectMessages(expected));
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup(*this);
    for (bool attack : {true, false}) {
      PlaceAt(6, 6, 2);
      Hold({attack ? K().KS : K().KD});
      Frames(1);
      const bool started = player->EtatAnim == (attack ? kAnimAttack : kAnimDefence);
      EXPECT_EQ(started, attack ? c.attacks : c.guards) << (attack ? "attack" : "guard");
      // The attack just tried may have raised the count. The count is set back before the guard
      // try; in the case about that count, 2 is restored instead.
      g->AttacksSincePoll = c.what == std::string("two attacks since the answer") ? 2 : 0;
    }
    // Back to a plain state (the poses are ended without messages).
    w.ZoneType = 1;
    g->Joueur.BloqueAttaque = g->Joueur.BloqueDefense = g->PlayerBlocked = g->PlayerDead = false;
    g->ChatInputOpen = g->Joueur.BloqueChevauchement = false;
    g->BloqueAttaqueLocal = g->BloqueDefenseLocal = g->BloqueChevauchementLocal = 0;
    g->Joueur.Vie = 10;
    g->AttacksSincePoll = 0;
    // Clearing the engine drops the posed player sprite, so a new TPlayer takes its place.
    engine->Clear();
    player = new TPlayer();
    engine->AddSprite(player);
  }
  Finish();
}

TEST_F(ControlsFightTest, AnAttackWaitsWhileAPlayerStandsOnTheCell) {
  // A strike over: a living player stepped onto the cell; the pose waits
  // without a message until the cell is free.
  server.Run(ExpectMessages({WithToken("5:" + kPos + ",1,", TokenKind::Attack),
                             WithToken("2:" + kPos + ",1,", TokenKind::Attack)}));
  Connect();
  Hold({K().KS});
  Frames(1);
  g->Joueur.BloqueChevauchement = true;
  TMChar* other = AddCharacter("Merlin", kSpriteOtherPlayer, 6, 6);
  // Sixty frames, more than a strike's 42, pass with no second strike, so the count stays at 1.
  Frames(60);
  EXPECT_EQ(player->EtatAnim, kAnimAttack);
  EXPECT_EQ(g->AttacksSincePoll, 1);
  other->Fantome = true;
  // Once Merlin is a ghost, the held key strikes on the next frame and sends "2:".
  Frames(1);
  EXPECT_EQ(g->AttacksSincePoll, 2);
  Finish();
}

TEST_F(ControlsFightTest, CastingAndItemPosesEnd) {
  // Only the targeted cast sends a message: "143:" with a spell token.
  server.Run(ExpectMessages({WithToken("143:Arthur,3,", TokenKind::Spell)}));
  Connect();
  // Casting at a target: AnimSort frames, then "143:".
  player->EtatAnim = kAnimSpell;
  player->AnimSort = 9;
  player->CompteurAction = 0;
  Hold({K().KLEFT});
  std::vector<int> phases;
  for (int i = 0; i < 9; ++i) {
    Frames(1);
    phases.push_back(player->AnimPhase);
  }
  // The nine frames fall into three phases of three frames each, while held left moves nothing.
  EXPECT_EQ(phases, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(g->Joueur.CaseX, 6);  // nothing else runs during the pose
  EXPECT_EQ(w.DecalagePasX, 0);
  Release();
  // The frame after the AnimSort frames ends the pose, sends "143:" and sets AnimSort back to 0.
  Frames(1);
  EXPECT_EQ(player->EtatAnim, kAnimNormal);
  EXPECT_EQ(player->AnimSort, 0);

  // Casting without target: the same without a message.
  player->EtatAnim = kAnimHeld;
  player->AnimSort = 2;
  player->CompteurAction = 0;
  // With AnimSort 2, the untargeted pose lasts two frames, ends on the third and sends nothing.
  Frames(2);
  EXPECT_EQ(player->EtatAnim, kAnimHeld);
  Frames(1);
  EXPECT_EQ(player->EtatAnim, kAnimNormal);

  // Item use: 42 frames.
  player->EtatAnim = kAnimItem;
  player->CompteurAction = 0;
  // The item pose lasts 42 frames, is in phase 1 at the last of them, and ends on the 43rd.
  Frames(42);
  EXPECT_EQ(player->EtatAnim, kAnimItem);
  EXPECT_EQ(player->AnimPhase, 1);
  Frames(1);
  EXPECT_EQ(player->EtatAnim, kAnimNormal);

  // Death ends a casting pose at once.
  player->EtatAnim = kAnimHeld;
  player->AnimSort = 50;
  player->CompteurAction = 0;
  // Death ends the pose on the next frame, long before its 50 frames are up.
  g->PlayerDead = true;
  Frames(1);
  EXPECT_EQ(player->EtatAnim, kAnimNormal);
  Finish();
}

// The spell number EM is looked up at index EM - 1 of MagicList. EM 2 reads entry 1, whose
// ModeCible 1 aims at monsters. EM 3 reads entry 2, left at its default, which aims at players.
// Either choice sets ParcheminEnCours to -1.
TEST_F(ControlsFightTest, QuickSlotsUseTheObjectOrAimTheSpell) {
  g->Tables.MagicList.resize(3);
  g->Tables.MagicList[1].ModeCible = 1;
  g->Joueur.Inventaire[4] = 12;
  g->Joueur.Inventaire[9] = 12;
  g->Joueur.Inventaire[100] = 30;  // no window slot
  std::vector<int> used;
  std::vector<int> targets;
  int refreshed = 0;
  // The fake use empties the slot, so the next frame finds the second 12 in slot 9 instead of slot
  // 4.
  services.UtiliseObjet = [&](int slot) {
    used.push_back(slot);
    g->Joueur.Inventaire[static_cast<std::size_t>(slot)] = 0;
  };
  services.OpenSpellTarget = [&](std::uint8_t kind) { targets.push_back(kind); };
  services.RefreshStatus = [&] { ++refreshed; };
  g->Settings.AO = 12;
  g->Settings.ZO = 30;
  g->Settings.EM = 2;

  Hold({K().KA});
  Frames(1);
  EXPECT_EQ(used, (std::vector<int>{4}));
  EXPECT_EQ(g->Settings.AO, 12);  // another one is left in slot 9
  Frames(1);
  EXPECT_EQ(used, (std::vector<int>{4, 9}));
  EXPECT_EQ(g->Settings.AO, 0);  // used up: the slot clears itself
  // Two uses produced two status refreshes.
  EXPECT_EQ(refreshed, 2);

  Hold({K().KZ});
  Frames(1);
  EXPECT_EQ(used.size(), 2u);     // only slot 100 holds it: not a window slot
  EXPECT_EQ(g->Settings.ZO, 0);

  Hold({K().KE});
  Frames(1);
  EXPECT_EQ(targets, (std::vector<int>{kSpriteMonster}));
  EXPECT_EQ(g->SortChoisi, 1);
  EXPECT_EQ(g->ParcheminEnCours, -1);
  g->Settings.EM = 3;
  g->ParcheminEnCours = 5;
  Frames(1);
  EXPECT_EQ(targets, (std::vector<int>{kSpriteMonster, kSpritePlayer}));
  EXPECT_EQ(g->ParcheminEnCours, -1);
  // A spell number that names no spell aims nothing.
  g->Settings.EM = 40;
  Frames(1);
  EXPECT_EQ(targets.size(), 2u);

  // Not while chatting, dead or in a pose.
  g->Settings.EM = 2;
  // Neither the open chat line nor the item pose lets the EM slot aim a spell.
  g->ChatInputOpen = true;
  Frames(1);
  g->ChatInputOpen = false;
  player->EtatAnim = kAnimItem;
  player->CompteurAction = 0;
  Frames(1);
  EXPECT_EQ(targets.size(), 2u);
}

}  // namespace
}  // namespace qm::test
