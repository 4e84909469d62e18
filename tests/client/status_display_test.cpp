// The status display: the flask levels and pictures, the experience bar and
// the chat line in the bottom bar, the status panel's slot colours and modes,
// and the hooks through which the frame loop creates and the other rooms
// refresh them. Pictures are read back by palette index.
#include <gtest/gtest.h>

#include <climits>

#include "client/game/frame_loop.h"
#include "client/windows/chat_bar.h"
#include "client/windows/flasks.h"
#include "client/windows/status_display.h"
#include "client/game/room_links.h"
#include "client/windows/status_panel.h"
#include "client/world/script_windows.h"
#include "tests/client/status_test_fixture.h"

namespace qm {
namespace {

using test::StatusTest;
namespace skin = test::skin;

TEST(FlaskLevel, RoundedAndClamped) {
  struct Case {
    std::int64_t value, maximum;
    int level;
  };
  const Case cases[] = {
      {0, 100, 0},   {100, 100, 48}, {50, 100, 24}, {1, 96, 1},  // half a level rounds up
      {1, 97, 0},    {-20, 100, 0},  {250, 100, 48},              // below 0 and above the maximum
      {10, 0, 0},    {10, -5, 0},    {0, 0, 0},                   // no maximum: empty
      {INT32_MAX, INT32_MAX, 48},    {INT32_MAX - 1, INT32_MAX, 48}, {INT32_MIN, INT32_MAX, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FlaskLevel(c.value, c.maximum), c.level) << c.value << "/" << c.maximum;
}

TEST(ExperienceLength, RoundedClampedIn64Bits) {
  struct Case {
    std::int64_t level, current, next;
    int length;
  };
  const Case cases[] = {
      {0, 0, 100, 0},      {0, 100, 100, 290}, {0, 50, 100, 145},
      {0, 1, 580, 1},      {0, 1, 581, 0},                           // half a unit rounds up
      {100, 50, 200, 0},   {0, 150, 100, 290},                        // below the level, beyond the next
      {5, 5, 5, 0},        {10, 7, 5, 0},                             // no span, a negative span
      {INT32_MIN, INT32_MAX, INT32_MAX, 290}, {INT32_MIN, 0, INT32_MAX, 145},  // the product needs 64 bits
      {1000000, 2000000, 3000000, 145},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExperienceLength(c.level, c.current, c.next), c.length) << c.level << " " << c.current << " " << c.next;
}

class FlaskTest : public StatusTest {
 protected:
  // The palette index a flask frame must hold at unit row y for a level.
  static Uint32 Expected(int level, int y, int frame, std::uint8_t neck, std::uint8_t full, std::uint8_t empty) {
    if (y < 21) return neck;
    if (y < 69 - level) return static_cast<Uint32>(empty + frame);
    if (y < 71) return static_cast<Uint32>(full + frame);
    return 0;
  }
  // Every pixel of the three frames against the expected rows.
  static void ExpectFrames(TFiole* flask, int z, int level, std::uint8_t neck, std::uint8_t full, std::uint8_t empty) {
    ASSERT_NE(flask->Image, nullptr);
    ASSERT_EQ(flask->Image->w, 48 * z);
    ASSERT_EQ(flask->Image->h, 72 * z);
    int wrong = 0;
    for (int frame = 0; frame < 3; ++frame)
      for (int y = 0; y < 72 * z; ++y)
        for (int x = 16 * z * frame; x < 16 * z * (frame + 1); ++x)
          if (GetPixel(flask->Image, x, y) != Expected(level, y / z, frame, neck, full, empty)) ++wrong;
    EXPECT_EQ(wrong, 0) << "level " << level << " at zoom " << z;
  }
};

TEST_F(FlaskTest, HealthFlaskFromEmptyToFull) {
  struct Case {
    std::int32_t vie, vieMax;
    int level;
  };
  // Empty keeps the 2-unit base of the full body; full has no empty part.
  const Case cases[] = {{0, 100, 0}, {100, 100, 48}, {-30, 100, 0}, {37, 80, 22}, {500, 100, 48}, {10, 0, 0}};
  for (const Case& c : cases) {
    Game.Joueur.Vie = c.vie;
    Game.Joueur.VieMax = c.vieMax;
    auto* flask = Add(new TFioleVie());
    ExpectFrames(flask, 1, c.level, test::kHealthNeck, test::kHealthFull, test::kHealthEmpty);
    flask->Kill();
  }
  EXPECT_EQ(fetched_, std::vector<std::string>(6, "Client\\fioles.png"));
}

TEST_F(FlaskTest, ManaFlaskAtZoomTwoAndItsRefresh) {
  Prepare(2);
  Game.Joueur.CurrentMag = 10;
  Game.Joueur.MagMax = 40;
  auto* flask = Add(new TFioleMana());
  EXPECT_EQ(flask->X, 304 * 2);
  EXPECT_EQ(flask->Y, 153 * 2);
  EXPECT_EQ(flask->Z, 400 * 2);
  ExpectFrames(flask, 2, 12, test::kManaNeck, test::kManaFull, test::kManaEmpty);

  Game.Joueur.CurrentMag = 40;
  flask->Refresh();
  ExpectFrames(flask, 2, 48, test::kManaNeck, test::kManaFull, test::kManaEmpty);
}

TEST_F(FlaskTest, DrawChangesFrameEvery33DrawsAtItsPlace) {
  Game.Joueur.Vie = 0;
  Game.Joueur.VieMax = 10;
  Game.DecalageX = 4;
  Game.DecalageY = 2;
  auto* flask = Add(new TFioleVie());
  const auto palette = test::FixturePalette(96);
  auto bodyAt = [&] { return ScreenAt(4 + 8, 2 + 153 + 40); };  // inside the empty body
  for (int draw = 1; draw <= 32; ++draw) flask->Draw();
  EXPECT_EQ(flask->AnimPhase, 0);
  EXPECT_TRUE(Same(bodyAt(), palette[test::kHealthEmpty]));
  flask->Draw();  // the 33rd
  EXPECT_EQ(flask->AnimPhase, 1);
  EXPECT_TRUE(Same(bodyAt(), palette[test::kHealthEmpty + 1]));
  for (int draw = 0; draw < 66; ++draw) flask->Draw();
  EXPECT_EQ(flask->AnimPhase, 0);  // round after the third frame
  EXPECT_EQ(flask->PrevRect.x, 4);
  EXPECT_EQ(flask->PrevRect.y, 155);
}

TEST_F(FlaskTest, AMissingSheetGivesAnEmptyFlaskAndNoCrash) {
  std::remove((dir_ / "fioles.png").c_str());
  Game.Joueur.Vie = Game.Joueur.VieMax = 10;
  auto* flask = Add(new TFioleVie());
  EXPECT_EQ(flask->Fioles, nullptr);
  flask->Refresh();
  flask->Draw();
  ASSERT_NE(flask->Image, nullptr);
  EXPECT_EQ(Count(flask->Image, 0, 0, flask->Image->w, flask->Image->h, 0), flask->Image->w * flask->Image->h);
}

class ChatBarTest : public StatusTest {
 protected:
  // Pixels of the track row at unit x range [from, to) holding the index.
  static int Track(TChatSprite* bar, int z, int from, int to, Uint32 index) {
    return Count(bar->Image, from * z, 5 * z, (to - from) * z, 6 * z, index);
  }
};

TEST_F(ChatBarTest, ExperienceBarAtItsEdges) {
  struct Case {
    std::int32_t level, current, next;
    int length;
  };
  const Case cases[] = {{0, 0, 100, 0}, {0, 50, 100, 145}, {0, 100, 100, 290}, {200, 100, 400, 0}, {7, 9, 7, 0}};
  for (int z : {1, 2}) {
    Prepare(z);
    for (const Case& c : cases) {
      Game.Joueur.LevelXP = c.level;
      Game.Joueur.CurrentXP = c.current;
      Game.Joueur.NextXP = c.next;
      auto* bar = Add(new TChatSprite());
      ASSERT_NE(bar->Image, nullptr);
      const int area = 6 * z * z;  // pixels per unit of track
      EXPECT_EQ(Track(bar, z, 15, 15 + c.length, skin::kBlock64_48), c.length * area) << c.current << " zoom " << z;
      EXPECT_EQ(Track(bar, z, 15 + c.length, 305, 1), (290 - c.length) * area) << c.current << " zoom " << z;
      EXPECT_EQ(bar->Y, 225 * z);
      EXPECT_EQ(bar->Z, 420 * z);
      bar->Kill();
    }
  }
  EXPECT_NE(std::find(fetched_.begin(), fetched_.end(), "Client\\xp.png"), fetched_.end());
}

TEST_F(ChatBarTest, ShowsTheChatLineWhileOpenAndFollowsItsText) {
  Game.Joueur.CurrentXP = 50;
  Game.Joueur.NextXP = 100;
  auto* bar = Add(new TChatSprite());
  const int barPixels = Track(bar, 1, 15, 160, skin::kBlock64_48);
  EXPECT_GT(barPixels, 0);
  EXPECT_EQ(Count(bar->Image, 0, 0, 320, 15, 2), 0);  // no white text

  Game.ChatInputOpen = true;
  Game.InputLine = "Salut";
  bar->Draw();
  EXPECT_TRUE(bar->ModeChat);
  EXPECT_EQ(bar->Texte, "Salut");
  EXPECT_EQ(Track(bar, 1, 15, 160, skin::kBlock64_48), 0);
  const int shortText = Count(bar->Image, 0, 0, 320, 15, 2);
  EXPECT_GT(shortText, 0);
  EXPECT_EQ(Count(bar->Image, 0, 0, 3, 15, 2), 0);  // the text starts 3 units in

  Game.InputLine = "Salut tout le monde";
  bar->Draw();
  EXPECT_GT(Count(bar->Image, 0, 0, 320, 15, 2), shortText);

  Game.ChatInputOpen = false;
  bar->Draw();
  EXPECT_FALSE(bar->ModeChat);
  EXPECT_EQ(Track(bar, 1, 15, 160, skin::kBlock64_48), barPixels);
  EXPECT_EQ(bar->PrevRect.y, 225);
}

class PanelTest : public StatusTest {
 protected:
  void SetUp() override {
    StatusTest::SetUp();
    Tables();
  }
  void Tables() {
    TObjet potion;
    potion.Nom = "Potion";
    TObjet epee;
    epee.Nom = "Epee";
    Game.Tables.ObjectList = {potion, epee};
    TMagie feu;
    feu.Nom = "Boule de feu";
    Game.Tables.MagicList = {feu};
  }
  // White (index 2) and red (index 3) pixels of the line at unit y.
  static std::pair<int, int> Line(TStats* panel, int y) {
    return {Count(panel->Image, 0, y, 130, 12, 2), Count(panel->Image, 0, y, 130, 12, 3)};
  }
  void Hold(int object, int times) {
    for (int i = 0; i < times; ++i) Game.Joueur.Inventaire[static_cast<std::size_t>(90 - i)] = static_cast<std::int16_t>(object);
  }
};

TEST_F(PanelTest, QuickSlotObjectIsRedUpToFiveHeldAndWhiteFromSix) {
  Game.Settings.AO = 1;
  Hold(1, 5);
  Game.Joueur.Inventaire[100] = 1;  // beyond slot 99: not counted
  EXPECT_EQ(HeldCount(Game.Joueur, 1), 5);
  auto* panel = Add(new TStats());
  auto [white, red] = Line(panel, 13);
  EXPECT_EQ(white, 0);
  EXPECT_GT(red, 0);

  Hold(1, 6);
  panel->Refresh();
  std::tie(white, red) = Line(panel, 13);
  EXPECT_GT(white, 0);
  EXPECT_EQ(red, 0);
  EXPECT_GT(Line(panel, 0).first, 0);  // "Align : 0"
}

TEST_F(PanelTest, LinesOfTheThreeSlotsAndWhatShowsNothing) {
  Game.Settings.ZM = 1;   // a spell, white
  Game.Settings.EO = 99;  // no such object: nothing
  Game.Settings.EM = 7;   // no such spell: nothing
  auto* panel = Add(new TStats());
  EXPECT_EQ(Line(panel, 13), std::make_pair(0, 0));
  EXPECT_GT(Line(panel, 26).first, 0);
  EXPECT_EQ(Line(panel, 26).second, 0);
  EXPECT_EQ(Count(panel->Image, 0, 39, 130, 19, 2) + Count(panel->Image, 0, 39, 130, 19, 3), 0);

  // Object and spell on one slot: the spell is drawn over the red object.
  Game.Settings.EO = 2;
  Game.Settings.EM = 1;
  panel->Refresh();
  const auto [white, red] = Line(panel, 42);
  EXPECT_GT(white, 0);
  EXPECT_GT(red, 0);  // "Epee" is shorter than the spell's name only in part
}

TEST_F(PanelTest, PlaceAndModes) {
  Prepare(2);
  Tables();
  auto* panel = Add(new TStats());
  EXPECT_EQ(panel->X, 460);
  EXPECT_EQ(panel->Y, 10);
  EXPECT_EQ(panel->Z, 380);  // not magnified
  EXPECT_EQ(panel->Image->w, 260);
  EXPECT_EQ(panel->Image->h, 116);
  panel->Draw();
  EXPECT_EQ(panel->PrevRect.x, 460);
  Game.StatsMode = 1;
  panel->Draw();
  EXPECT_EQ(panel->PrevRect.x, 360);
  EXPECT_EQ(panel->PrevRect.y, 10);
}

TEST_F(StatusTest, HooksCreateTheDisplayAndRefreshIt) {
  InstallRoomLinks();
  Game.Joueur.Vie = 10;
  Game.Joueur.VieMax = 10;
  Game.Joueur.MagMax = 10;
  Game.Joueur.NextXP = 100;
  CreateStatusSprites(true, false);
  auto* panel = dynamic_cast<TStats*>(Program.Stats.get());
  auto* vie = dynamic_cast<TFioleVie*>(Program.FioleVie.get());
  auto* mana = dynamic_cast<TFioleMana*>(Program.FioleMana.get());
  auto* bar = dynamic_cast<TChatSprite*>(Program.ChatSprite.get());
  ASSERT_TRUE(panel && vie && mana && bar);
  EXPECT_EQ(SpriteEngine->Sprites.Count(), 4);

  // Each refresh reaches its own sprite.
  auto emptyRows = [](TFiole* f) { return Count(f->Image, 8, 0, 1, 72, test::kHealthEmpty) + Count(f->Image, 8, 0, 1, 72, test::kManaEmpty); };
  EXPECT_EQ(emptyRows(vie), 0);
  EXPECT_EQ(emptyRows(mana), 48);
  Game.Joueur.Vie = 0;
  Game.Joueur.CurrentMag = 10;
  DispatchHooks.RefreshHealthFlask();
  EXPECT_EQ(emptyRows(vie), 48);
  EXPECT_EQ(emptyRows(mana), 48);
  DispatchHooks.RefreshManaFlask();
  EXPECT_EQ(emptyRows(mana), 0);
  Game.Joueur.Vie = 10;
  Game.Joueur.CurrentMag = 0;
  WindowHooks.RefreshHealthFlask();
  WindowHooks.RefreshManaFlask();
  EXPECT_EQ(emptyRows(vie), 0);
  EXPECT_EQ(emptyRows(mana), 48);

  Game.Joueur.CurrentXP = 100;
  FightHooks.RefreshExperienceBar();
  EXPECT_EQ(Count(bar->Image, 15, 5, 290, 6, skin::kBlock64_48), 290 * 6);

  const int before = Count(panel->Image, 0, 13, 130, 12, 3);
  Game.Tables.ObjectList.resize(1);
  Game.Tables.ObjectList[0].Nom = "Potion";
  Game.Settings.AO = 1;
  for (auto* refresh : {&DispatchHooks.RefreshStatus, &ControlHooks.RefreshStatus, &Game.Hooks.RefreshStatus,
                        &WindowHooks.RefreshStatus}) {
    SDL_FillRect(panel->Image, nullptr, 0);
    (*refresh)();
    EXPECT_GT(Count(panel->Image, 0, 13, 130, 12, 3), before);
  }

  // Without the sprites the refreshes do nothing.
  SpriteEngine->Clear();
  RefreshStatsPanel();
  RefreshHealthFlask();
  RefreshManaFlask();
  RefreshChatBar();
}

}  // namespace
}  // namespace qm
