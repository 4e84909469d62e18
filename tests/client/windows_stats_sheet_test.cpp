// The character sheet: its texts and colours, the status panel raised over
// it, attribute points spent row by row within the class caps, the hand-over
// between its two cursors, the unequip question, and "220:" followed by an
// exchange under the table shifted by the new Force, over loopback.
#include <SDL_net.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/key_events.h"
#include "client/game/room_links.h"
#include "client/graphics/pixels.h"
#include "client/graphics/text.h"
#include "client/play/program_state.h"
#include "client/windows/equipment.h"
#include "client/windows/stats_menu.h"
#include "client/windows/status_panel.h"
#include "client/windows/yes_no_box.h"
#include "shared/transport.h"
#include "tests/client/window_harness.h"
#include "tests/server/test_server.h"
#include "tests/tools/key_events.h"

namespace qm {
namespace {

using test::WindowTest;

bool SameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class SheetTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    TObjet sword;
    sword.Nom = "Epee";
    sword.Type = 1;
    sword.Force = 2;
    TObjet shield;
    shield.Nom = "Bouclier";
    shield.Type = 5;
    shield.Constit = 1;
    Game.Tables.ObjectList = {sword, shield};
    Game.PlayerName = "Arthur";
    Game.MsgPrefix = "Arthur,3,";
    Game.NameMap = "Arthur,3";
    Game.ClasseJoueur.Nom = "Guerrier";
    Game.ClasseJoueur.CoefVieMax = 2;
    Game.ClasseJoueur.CoefDefense = 1;
    PlayerRecord& p = Game.Joueur;
    p.Lvl = 4;
    p.Gold = 1234567890123LL;
    p.Force = 12;
    p.Dext = 9;
    p.Constit = 8;
    p.Magie = 5;
    p.Attaque = 21;
    p.Defense = 11;
    p.Reputation = -3;
    p.Vie = 40;
    p.VieMax = 100;
    p.CurrentMag = 7;
    p.MagMax = 20;
    p.CurrentXP = 150;
    p.NextXP = 300;
    p.LvlPoint = 2;
    p.Arme = 1;
    p.Bouclier = 2;
  }

  TCurseur* CursorOfWidth(int w) const {
    for (TCurseur* c : All<TCurseur>())
      if (c->W == w) return c;
    return nullptr;
  }
  void Press(int key) {
    Hold({key});
    Frame();
    Release();
  }
  // The sheet as the menu opens it, its attribute cursor ready.
  TStatsMenu* Open() {
    OpenStatsMenu();
    Frames(11);
    TakeSounds();
    calls.clear();
    return One<TStatsMenu>();
  }
};

TEST_F(SheetTest, TextsPlacesAndColours) {
  Game.ClasseJoueur.MaxForce = 12;  // reached: black
  Game.ClasseJoueur.MaxDext = 10;   // below: white
  Game.ClasseJoueur.MaxConstit = -1;
  struct Expected {
    std::string text;
    SDL_Color colour;
    int x, y;
  };
  const std::vector<Expected> expected{
      {"Nom : Arthur", TextWhite, 5, 2},
      {"Classe : Guerrier", TextWhite, 5, 15},
      {"Lvl : 4", TextWhite, 5, 28},
      {"Or : 1234567890123", TextWhite, 5, 41},
      {"Force : 12", TextBlack, 5, 67},
      {"Dext\xE9rite : 9", TextWhite, 5, 80},
      {"Constitution : 8", TextWhite, 5, 93},
      {"Magie : 5", TextBlack, 5, 106},
      {"Point restant : 2", TextWhite, 5, 119},
      {"Attaque : 21", TextWhite, 100, 67},
      {"D\xE9" "fense : 11", TextWhite, 100, 80},
      {"R\xE9put. : -3", TextWhite, 100, 93},
      {"XP : 150/300", TextWhite, 100, 106},
      {"Vie : 40/100", TextWhite, 180, 67},
      {"Mag : 7/20", TextWhite, 180, 80},
      {"Arme : Epee", TextWhite, 5, 145},
      {"Bouclier : Bouclier", TextWhite, 5, 158},
      {"Casque : ", TextWhite, 5, 171},
      {"Armure : ", TextWhite, 5, 184},
  };
  const std::vector<WindowLine> lines = LignesFeuille(Game);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(lines[i].Text, expected[i].text);
    EXPECT_TRUE(SameColour(lines[i].Colour, expected[i].colour));
    EXPECT_EQ(lines[i].X, expected[i].x);
    EXPECT_EQ(lines[i].Y, expected[i].y);
  }

  // Health below a third of its maximum turns red: 100 div 3 = 33.
  Game.Joueur.Vie = 32;
  EXPECT_TRUE(SameColour(LignesFeuille(Game)[13].Colour, TextRed));
  Game.Joueur.Vie = 33;
  EXPECT_TRUE(SameColour(LignesFeuille(Game)[13].Colour, TextWhite));
  // Above Dext's cap it stays black.
  Game.Joueur.Dext = 11;
  EXPECT_TRUE(SameColour(LignesFeuille(Game)[5].Colour, TextBlack));
}

TEST(SheetExperience, TheUnequipQuestionNamesThePiece) {
  EXPECT_EQ(UnequipQuestion(0), "Enlever votre \xE9p\xE9" "e?");
  EXPECT_EQ(UnequipQuestion(1), "Enlever votre bouclier?");
  EXPECT_EQ(UnequipQuestion(2), "Enlever votre casque?");
  EXPECT_EQ(UnequipQuestion(3), "Enlever votre armure?");
}

TEST(SheetExperience, UnitsFollowTheCurrentExperienceAlone) {
  struct Case {
    std::int32_t current, next;
    const char* line;
  };
  for (const Case& c : std::vector<Case>{{150000, 200000, "XP : 150K/200K"},
                                         {20000000, 25000000, "XP : 20M/25M"},
                                         {99999, 120000, "XP : 99999/120000"},
                                         {100000, 120000, "XP : 100000/120000"},
                                         {100001, 20000000, "XP : 100K/20000K"},
                                         {10000000, 12000000, "XP : 10000K/12000K"},
                                         {10999999, 12000000, "XP : 10M/12M"}}) {
    EXPECT_EQ(LigneExperience(c.current, c.next), c.line);
  }
}

TEST_F(SheetTest, TheSheetStandsRightOfTheMenuWithThePanelAboveUntilEscape) {
  UseZoom(2);
  auto* panel = new TStats();
  engine->AddSprite(panel);
  Program.Stats = panel;
  Game.Joueur.Vie = 10;  // red health
  TStatsMenu* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(Game.StatsOpen);
  EXPECT_EQ(sheet->X, 120);
  EXPECT_EQ(sheet->Y, 0);
  EXPECT_EQ(sheet->Z, 430 * 2);
  EXPECT_EQ(sheet->W, 520);
  EXPECT_EQ(sheet->H, 480);
  EXPECT_EQ(sheet->Section, 0);
  EXPECT_EQ(panel->Z, 450 * 2);
  TCurseur* cursor = CursorOfWidth(80 * 2);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->Z, 430 * 2 + 1);
  EXPECT_EQ(cursor->X, 63 * 2);
  EXPECT_EQ(cursor->Y, 68 * 2);
  // The panel is drawn after (over) the sheet.
  EXPECT_GT(engine->Sprites.IndexOf(panel), engine->Sprites.IndexOf(sheet));
  // The health line is drawn in red on the sheet's picture.
  int red = 0;
  for (int y = 67 * 2; y < 80 * 2; ++y)
    for (int x = 180 * 2; x < 258 * 2; ++x) {
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(GetPixel(sheet->Image, x, y), sheet->Image->format, &r, &g, &b);
      if (r > 200 && g < 60 && b < 60) ++red;
    }
  EXPECT_GT(red, 10);

  Press(K().KESCAPE);
  EXPECT_FALSE(Game.StatsOpen);
  EXPECT_EQ(panel->Z, 390);
  Frames(2);
  EXPECT_EQ(One<TStatsMenu>(), nullptr);
  EXPECT_EQ(CursorOfWidth(80 * 2), nullptr);
}

// F5 through the program's own links: the panel that comes back at the third
// press stands over an open sheet, and at its usual place once it is closed.
TEST_F(SheetTest, ThePanelF5BringsBackStandsOverAnOpenSheet) {
  UseZoom(2);
  InstallRoomLinks();
  RecordServices();
  auto* first = new TStats();
  engine->AddSprite(first);
  Program.Stats = first;
  TStatsMenu* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  auto f5 = [] { HandleEvent(test::Key(SDLK_F5)); };

  f5();
  EXPECT_EQ(Game.StatsMode, 1);
  EXPECT_EQ(Program.Stats.get(), first);
  f5();
  EXPECT_EQ(Game.StatsMode, 2);
  EXPECT_FALSE(Program.Stats);
  Frame();
  f5();
  EXPECT_EQ(Game.StatsMode, 0);
  auto* panel = dynamic_cast<TStats*>(Program.Stats.get());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Z, 450 * 2);
  Frame();
  EXPECT_GT(engine->Sprites.IndexOf(panel), engine->Sprites.IndexOf(sheet));

  // Closing the sheet lowers the new panel; F5 three times more brings one
  // back at its own draw order.
  Press(K().KESCAPE);
  EXPECT_EQ(panel->Z, 390);
  Frames(2);
  for (int i = 0; i < 3; ++i) {
    f5();
    Frame();
  }
  ASSERT_NE(dynamic_cast<TStats*>(Program.Stats.get()), nullptr);
  EXPECT_EQ(Program.Stats->Z, 380);
}

TEST_F(SheetTest, PointsGoOnlyToRowsBelowTheirCapAndTheLastPointEndsIt) {
  Game.ClasseJoueur.MaxForce = 12;
  Game.ClasseJoueur.MaxDext = 30;
  TStatsMenu* sheet = Open();
  ASSERT_NE(sheet, nullptr);

  // Force at its cap: nothing, not even the wait for the server.
  Press(K().KRETURN);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Game.Joueur.LvlPoint, 2);

  Frames(11);
  Press(K().KDOWN);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Cursor1.wav@1"}));
  Frames(10);
  Press(K().KRETURN);
  EXPECT_EQ(sent, (std::vector<std::string>{"220:Arthur,3,1"}));
  EXPECT_EQ(Game.Joueur.Dext, 10);
  EXPECT_EQ(Game.Joueur.LvlPoint, 1);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Item1.wav@1"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"poll", "vie", "mana", "wait200"}));
  // The derived values follow: (6*8 + 4*4 + 12) * 2 / 2 = 76.
  EXPECT_EQ(Game.Joueur.VieMax, 76);

  // Constit has no cap; the last point goes there.
  Frames(11);
  Press(K().KDOWN);
  Frames(10);
  Press(K().KRETURN);
  EXPECT_EQ(sent.back(), "220:Arthur,3,2");
  EXPECT_EQ(Game.Joueur.Constit, 9);
  EXPECT_EQ(Game.Joueur.LvlPoint, 0);
  EXPECT_EQ(LignesFeuille(Game)[8].Text, "Point restant : 0");

  // No point left: the wait for the server, nothing else.
  calls.clear();
  TakeSounds();
  Frames(11);
  Press(K().KRETURN);
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(calls, (std::vector<std::string>{"poll"}));
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_EQ(Game.Joueur.Constit, 9);
}

TEST_F(SheetTest, TheCursorsTakeTurnsAndAPieceComesOffAfterTheQuestion) {
  Game.Joueur.Constit = 9;  // the shield's +1 included
  Game.Joueur.Inventaire[0] = 1;
  TStatsMenu* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  for (int i = 0; i < 3; ++i) {
    Press(K().KDOWN);
    Frames(10);
  }
  // Down past Constit: the equipment cursor on Arme, the other gone.
  EXPECT_EQ(sheet->Section, 1);
  EXPECT_EQ(CursorOfWidth(80), nullptr);
  TCurseur* pieces = CursorOfWidth(246);
  ASSERT_NE(pieces, nullptr);
  EXPECT_EQ(pieces->Y, 146);
  EXPECT_EQ(pieces->Ligne, 0);
  // Up above Arme: back to the attributes, and down again.
  Press(K().KUP);
  Frames(1);
  EXPECT_EQ(sheet->Section, 0);
  EXPECT_EQ(CursorOfWidth(246), nullptr);
  ASSERT_NE(CursorOfWidth(80), nullptr);
  Frames(10);
  for (int i = 0; i < 3; ++i) {
    Press(K().KDOWN);
    Frames(10);
  }
  pieces = CursorOfWidth(246);
  ASSERT_NE(pieces, nullptr);
  Press(K().KDOWN);  // Bouclier
  Frames(10);
  EXPECT_EQ(pieces->Y, 159);
  TakeSounds();
  calls.clear();

  Press(K().KRETURN);
  auto* box = One<TInvSuppr>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(Game.YesNoOpen);
  EXPECT_EQ(box->Texte, "1");
  EXPECT_EQ(box->Slot, -1);
  EXPECT_EQ(calls, (std::vector<std::string>{"poll"}));
  Frames(1);
  EXPECT_EQ(CursorOfWidth(246), nullptr);
  Frames(10);
  Press(K().KRETURN);  // "Oui"
  EXPECT_FALSE(Game.YesNoOpen);
  EXPECT_EQ(sent, (std::vector<std::string>{"151:Arthur,3,1"}));
  EXPECT_EQ(Game.Joueur.Bouclier, 0);
  EXPECT_EQ(Game.Joueur.Inventaire[1], 2);
  EXPECT_EQ(Game.Joueur.Constit, 8);
  EXPECT_EQ(LignesFeuille(Game)[16].Text, "Bouclier : ");
  // The redraw after the answer brings a new equipment cursor on Arme.
  Frames(1);
  pieces = CursorOfWidth(246);
  ASSERT_NE(pieces, nullptr);
  EXPECT_EQ(pieces->Ligne, 0);

  // "Non" and a full inventory change nothing.
  for (int s = 0; s < 100; ++s) Game.Joueur.Inventaire[static_cast<std::size_t>(s)] = 1;
  for (int answer = 0; answer < 2; ++answer) {
    Frames(10);
    Press(K().KRETURN);
    ASSERT_TRUE(Game.YesNoOpen);
    Frames(12);
    if (answer == 0) {
      Press(K().KRIGHT);
      Frames(10);
    }
    Press(K().KRETURN);
    EXPECT_FALSE(Game.YesNoOpen);
    EXPECT_EQ(Game.Joueur.Arme, 1);
    EXPECT_EQ(sent.size(), 1u);
    Frames(1);
  }
}

TEST_F(SheetTest, APointIsFollowedByAnExchangeUnderTheTableShiftedByTheNewForce) {
  static const bool netReady = SDLNet_Init() == 0;
  ASSERT_TRUE(netReady);
  Game.Joueur.Force = 299;  // the first point goes to Dext: the shift is still Force's, 299 & 0xFF
  test::TestServer server;
  server.Run([](test::Session& s) {
    s.Expect("220:Arthur,3,1");
    s.Shift(299 & 0xFF);
    s.Expect("220:Arthur,3,0");
    s.Shift(300 & 0xFF);
    s.Expect("66:Arthur,3");
    s.Send("OK");
    s.WaitClosed(5000);
  });
  Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server.Port()), clock);
  Game.Link->SetReceiveTimeout(5000);
  Game.Link->SetReadPause(0);
  WindowHooks.Send = nullptr;  // the real send over the link
  TStatsMenu* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  Press(K().KDOWN);
  Frames(10);
  Press(K().KRETURN);
  Frames(11);
  Press(K().KUP);
  Frames(10);
  Press(K().KRETURN);
  EXPECT_EQ(Game.Joueur.Force, 300);
  EXPECT_EQ(Game.Joueur.Dext, 10);
  EXPECT_EQ(Game.Joueur.LvlPoint, 0);

  Game.Link->SendMsg("66:Arthur,3");
  EXPECT_EQ(Game.Link->ReadMsg(), "OK");
  Game.Link->Close();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  Game.Link.reset();
}

}  // namespace
}  // namespace qm
