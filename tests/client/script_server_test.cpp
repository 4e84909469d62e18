// What a script says to the server, against the test server over loopback:
// the teleport "9:", the end-of-script report "49:", the player's new place
// "4:" after a double moved, and the sound changes "229:" and "232:" with
// the server's answer; and a forgotten spell leaving the quick slots and the
// status panel through the program's own links.
#include <SDL_net.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "client/game/room_links.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/map_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "client/graphics/player_sprite.h"
#include "client/windows/status_panel.h"
#include "client/world/world_state.h"
#include "shared/transport.h"
#include "tests/client/script_run_support.h"
#include "tests/server/test_server.h"
#include "tests/tools/picture_fixtures.h"

namespace qm {
namespace {

using test::ScriptPage;
using test::Session;

class ScriptServerTest : public test::ScriptRunTest {
 protected:
  void SetUp() override {
    ScriptRunTest::SetUp();
    static const bool netReady = SDLNet_Init() == 0;
    ASSERT_TRUE(netReady);
    Game.PlayerName = "Aldric";
    Game.MsgPrefix = "Aldric,3,";
    Game.NameMap = "Aldric,3";
    for (const char* name : {"Prairie", "Grotte", "Foret"}) {
      TCarte map;
      map.Nom = name;
      Game.Tables.MapList.push_back(map);
    }
  }
  void Serve(std::function<void(Session&)> script) {
    server.Run(std::move(script));
    Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server.Port()), clock);
    Game.Link->SetReceiveTimeout(5000);
  }
  // Closes the link; the server must have received exactly `frames`.
  void Finish(const std::vector<std::string>& frames) {
    Game.Link->Close();
    EXPECT_TRUE(server.Finish(10000)) << server.Report();
    EXPECT_EQ(server.Received(), frames);
  }
  // Runs the script of an event on (10, 11), started by the button.
  void Run(std::vector<std::string> lines) {
    LoadPages({ScriptPage(10, 11, {"Appuie sur bouton"}, std::move(lines))});
    DeclencheEvenement(kButtonKind);
  }

  test::TestServer server;
};

TEST_F(ScriptServerTest, TeleportSendsItsLineAndTheLinesAfterItStillRun) {
  const std::uint32_t token = Game.Tokens.Peek(TokenKind::Map);
  Serve([token](Session& s) {
    s.Expect("9:Aldric,3,1,10,11,0,0," + std::to_string(token) + ",4,18,2,Foret");
    s.Expect("9:Aldric,3,1,10,11,0,2," + std::to_string(MessageToken::Advance(token)) + ",2,2,-1,Nulle part");
  });
  Run({"Teleport(Foret,2,9)", "Variable[1]=1", "Teleport(Nulle part,1,1)"});
  EXPECT_EQ(Game.Joueur.MapName, "Nulle part");
  EXPECT_EQ(Game.Joueur.CaseX, 2);
  EXPECT_EQ(World.TargetMapNumber, -1);
  EXPECT_TRUE(World.MapChangePending);
  EXPECT_EQ(assignments.size(), 1u);
  EXPECT_TRUE(World.ScriptChanged) << "no report while the map changes";
  Finish({"9:Aldric,3,1,10,11,0,0," + std::to_string(token) + ",4,18,2,Foret",
          "9:Aldric,3,1,10,11,0,2," + std::to_string(MessageToken::Advance(token)) + ",2,2,-1,Nulle part"});
}

TEST_F(ScriptServerTest, AScriptThatChangedStateReportsAtItsEnd) {
  Serve([](Session& s) {
    s.Expect("49:Aldric,3");
  });
  Run({"Variable[1]=1"});
  assignmentChanges = false;
  Run({"Variable[2]=2"});
  EXPECT_FALSE(World.ScriptChanged);
  Finish({"49:Aldric,3"});
}

TEST_F(ScriptServerTest, ThePlayerTakesTheDoublesPlaceAndSaysWhere) {
  Serve([](Session& s) {
    s.Expect("4:Aldric,3,1,24,20,3");
  });
  auto* player = new TPlayer();
  SpriteEngine->AddSprite(player);
  Player = player;
  Run({"SScroll(1,1)"});
  ASSERT_TRUE(Doublure);
  Doublure->PosX = 24;
  Doublure->Direction = 3;
  View.CameraX = View.CibleCameraX;
  View.CameraY = View.CibleCameraY;
  ReprendScript();
  EXPECT_EQ(Game.Joueur.CaseX, 24);
  EXPECT_TRUE(Player);
  EXPECT_FALSE(Doublure);
  Finish({"4:Aldric,3,1,24,20,3"});
}

TEST_F(ScriptServerTest, SoundChangesAreAdoptedOnlyWhenTheServerAcceptsASafeName) {
  test::WriteFile(dir / "Sound\\epee.wav", "RIFF");
  test::WriteFile(dir / "Sound\\aie.wav", "RIFF");
  Game.Joueur.SonAttaque = "ancien.wav";
  Game.Joueur.SonBlessure = "ancien.wav";
  Serve([](Session& s) {
    s.Expect("229:Aldric,3,Sound\\\\epee\\.wav");
    s.Int32(1);
    s.Expect("232:Aldric,3,Sound\\\\aie\\.wav");
    s.Int32(0);
    s.Expect("232:Aldric,3,Sound/\\.\\./x\\.wav");
    s.Int32(1);
  });
  Run({"ChAttaqu('Sound\\epee.wav')", "ChBlesse('Sound\\aie.wav')", "ChBlesse('Sound/../x.wav')"});
  EXPECT_EQ(Game.Joueur.SonAttaque, "Sound\\epee.wav");
  EXPECT_EQ(Game.Joueur.SonBlessure, "ancien.wav");
  // The files were there: nothing was fetched, the unsafe one not even asked for.
  Finish({"229:Aldric,3,Sound\\epee.wav", "232:Aldric,3,Sound\\aie.wav", "232:Aldric,3,Sound/../x.wav"});
}

// A left side whose index is no decimal number cannot be run: nothing is
// stored (not in slot 0 either), nothing is reported, and the script ends at
// that line. A well-formed line afterwards is reported as usual.
TEST_F(ScriptServerTest, AnIndexThatIsNoNumberStoresNothingAndEndsTheScript) {
  ScriptHooks.ExecuteAssignment = nullptr;  // the real executor
  Serve([](Session& s) {
    s.ExpectReport(R"(chvar:10,11,0,0,\d+,Aldric,3,Bool\[0\],1)");
    s.Expect("49:Aldric,3");
    if (!s.WaitClosed(10000)) throw test::ScriptFailure("the link stayed open");
  });
  Game.Joueur.Lvl = 3;
  const std::vector<std::string> lefts = {
      "Bool[12] ",                   // the index text is "12]"
      "Serveur[quete_Variable[3]]",  // read as a script integer "quete_Variable[3"
      "Variable[%Lvl%]",
      "Variable[]",
      "Bool[]",
      "Variable[ 1]",
      "Variable[x..3]",
      "Bool[0..y]",
      "Variable[1..]",
      "Variable[99999999999999999999]",
  };
  for (const std::string& left : lefts) {
    SCOPED_TRACE(left);
    Run({left + "=1", "Message('apres')"});
    EXPECT_EQ(Game.Joueur.Variable[0], 0);
    EXPECT_EQ(Game.Joueur.Variable[3], 0);
    EXPECT_EQ(Game.Joueur.Bool[0], 0);
    EXPECT_EQ(Game.Joueur.Bool[1], 0);
    EXPECT_TRUE(opened.empty()) << "the script stopped at the line";
    EXPECT_FALSE(ScriptBusy());
    EXPECT_FALSE(Game.InDialogue);
    EXPECT_FALSE(Game.Quitter);
  }
  Run({"Bool[0]=1"});
  EXPECT_EQ(Game.Joueur.Bool[0], 1);
  Game.Link->Close();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  EXPECT_EQ(server.Reports().size(), 1u);
}

TEST_F(ScriptServerTest, DelMagieEmptiesOnlyTheSlotsOfForgottenSpellsAndShowsItOnThePanel) {
  test::MakeClientPictures(dir.Path());
  if (!TTF_WasInit()) {
    ASSERT_EQ(TTF_Init(), 0);
  }
  Game.Zoom = 1;
  Game.Font = TTF_OpenFont((dir / "arial.ttf").c_str(), 10);
  Game.SystemSurface = LoadImage(dir / "System.png", true);
  ASSERT_TRUE(Game.Font && Game.SystemSurface);
  InstallRoomLinks();

  TObjet potion;
  potion.Nom = "Potion";
  Game.Tables.ObjectList = {potion};
  TMagie soin, feu;
  soin.Nom = "Soin";
  feu.Nom = "Feu";
  Game.Tables.MagicList = {soin, feu};
  Game.Joueur.SortsConnus[0] = 1;
  Game.Joueur.SortsConnus[7] = 2;
  // A: the spell about to be forgotten; Z: an object the player does not
  // carry (start-up's check would drop it); E: a spell still known.
  Game.Settings.AM = 1;
  Game.Settings.ZO = 1;
  Game.Settings.EM = 2;
  // The player data read by the line no longer lists "Soin".
  ScriptHooks.ExecuteAssignment = [](std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::string& left,
                                     const std::string&) {
    EXPECT_EQ(left, "DelMagie(Soin)");
    Game.Joueur.SortsConnus[0] = 0;
    return true;
  };
  auto* panel = new TStats();
  SpriteEngine->AddSprite(panel);
  Program.Stats = panel;
  // White (2) and red (3) pixels of a panel line at unit y.
  auto line = [&](int y, Uint32 index) {
    int n = 0;
    for (int yy = y; yy < y + 12; ++yy)
      for (int x = 0; x < 130; ++x) n += GetPixel(panel->Image, x, yy) == index;
    return n;
  };
  ASSERT_GT(line(13, 2), 0);

  Serve([](Session& s) { s.Expect("49:Aldric,3"); });
  Run({"DelMagie(Soin)"});
  EXPECT_EQ(Game.Settings.AM, 0);
  EXPECT_EQ(Game.Settings.ZO, 1);
  EXPECT_EQ(Game.Settings.EM, 2);
  EXPECT_EQ(line(13, 2), 0) << "A is empty on the panel";
  EXPECT_GT(line(26, 3), 0) << "Z still shows the object, red";
  EXPECT_GT(line(42, 2), 0) << "E still shows its spell";
  Finish({"49:Aldric,3"});

  TTF_CloseFont(Game.Font);
  Game.Font = nullptr;
  SDL_FreeSurface(Game.SystemSurface);
  Game.SystemSurface = nullptr;
}

// A text the line expands (a message, a question, a prompt, a condition, an
// assignment's right side) with a script-array index that is no decimal
// number, and a facing that is none: the line changes nothing, the lines
// after it do not run, the script ends there and nothing goes to the server.
TEST_F(ScriptServerTest, AnIndexThatIsNoNumberInATextEndsTheScriptAtItsLine) {
  ScriptHooks.ExecuteAssignment = nullptr;  // the real executor
  Serve([](Session& s) {
    s.ExpectReport(R"(chvar:10,11,0,0,\d+,Aldric,3,Variable\[4\],Variable\[1\]\+2)");
    s.Expect("49:Aldric,3");
    if (!s.WaitClosed(10000)) throw test::ScriptFailure("the link stayed open");
  });
  Game.Joueur.Variable[1] = 5;
  Game.Joueur.Vie = 30;
  Game.Joueur.VieMax = 50;
  Game.Joueur.String1 = "1";
  const std::vector<std::string> lines = {
      "Message('Tu as Variable[x] pieces')",
      "InputQuery('Encore Bool[] ?')",
      "Variable[3]=InputString('Combien de Variable[ 1] ?')",
      "Conditio('Variable[1]=Bool[oui]')",
      "Conditio('Bool[1..2]=0')",
      "Variable[2]=Variable[z]+1",
      "Bool[3]=Variable[%String1%]",
      "%Vie%=Bool[-]+1",
      "%Direction%=haut",
      "%Direction%=%String1%",
      "%Direction%= 1",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    Run({line, "Variable[1]=9", "Message('apres')"});
    EXPECT_TRUE(opened.empty()) << "no window opened, the message after the line not run";
    EXPECT_EQ(Game.Joueur.Variable[1], 5);
    EXPECT_EQ(Game.Joueur.Variable[2], 0);
    EXPECT_EQ(Game.Joueur.Variable[3], 0);
    EXPECT_EQ(Game.Joueur.Bool[0], 0);
    EXPECT_EQ(Game.Joueur.Vie, 30);
    EXPECT_EQ(Game.Joueur.Direction, 2);
    EXPECT_FALSE(ScriptBusy());
    EXPECT_FALSE(Game.InDialogue);
    EXPECT_FALSE(Game.InputMode);
    EXPECT_FALSE(Game.Quitter);
  }
  // The same line with numbers runs and is reported.
  Run({"Variable[4]=Variable[1]+2"});
  EXPECT_EQ(Game.Joueur.Variable[4], 7);
  Game.Link->Close();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  EXPECT_EQ(server.Reports().size(), 1u);
}

}  // namespace
}  // namespace qm
