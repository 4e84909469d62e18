// The assignment executor: each form from its line and the state before to
// the state after and the change report the test server decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/script/assignments.h"
#include "client/state/game_state.h"
#include "client/world/server_variables.h"
#include "client/world/world_state.h"
#include "tests/client/assign_test_support.h"
#include "tests/client/script_test_support.h"
#include "tests/server/link_scenarios.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {
namespace {

class AssignFormsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Downloads (the skin's sheet and its name file) land here, not in the
    // current folder.
    Game.AppDir = dir.Path();
    Game.NameMap = "Alice,0";
    PutObjects();  // 1 Epee, 2 Bouclier rond, 3 Cle
    for (const char* name : {"Eclair", "Soin"}) {
      TMagie m;
      m.Nom = name;
      Game.Tables.MagicList.push_back(m);
    }
    for (const char* name : {"Loup", "Rat"}) {
      TMonstre m;
      m.Nom = name;
      Game.Tables.MonsterList.push_back(m);
    }
  }

  // Serves the link with `world` (player data, downloads).
  void Serve(std::shared_ptr<LinkWorld> world) { Connect({ServeLink(std::move(world))}); }

  TempDir dir;
};

struct FormCase {
  std::string left, right;
  std::function<void()> before;
  std::function<void()> check;
  std::string report;  // the left and right parts sent; "" when none
};

std::int16_t Var(int n) { return Game.Joueur.Variable[static_cast<std::size_t>(n)]; }
bool Flag(int n) { return (Game.Joueur.Bool[static_cast<std::size_t>(n / 8)] >> (n % 8)) & 1; }
std::int16_t Slot(int n) { return Game.Joueur.Inventaire[static_cast<std::size_t>(n)]; }
std::int16_t Spell(int n) { return Game.Joueur.SortsConnus[static_cast<std::size_t>(n)]; }

TEST_F(AssignFormsTest, EachFormChangesTheStateAndReportsTheScriptsText) {
  auto world = std::make_shared<LinkWorld>();
  world->Player.SortsConnus[3] = 2;  // the server knows the player has "Soin"
  world->Player.SortsConnus[5] = 1;  // and "Eclair"
  Serve(world);
  const auto noop = [] {};
  const std::vector<FormCase> cases = {
      // Monsters: the server makes them, the report names the monster's index.
      {"GenereMonstre(Rat,3)", "", noop, [] { EXPECT_FALSE(Game.Quitter); }, "GenereMonstre(Rat,3),1"},
      {"GenereMonstre(%String1%,1+1)", "", [] { Game.Joueur.String1 = "Loup"; }, noop,
       "GenereMonstre(%String1%,1+1),0"},
      // Script integers: 16 bits, ranges evaluated once per slot, slots beyond
      // the array skipped.
      {"Variable[3]", "2+3", noop, [] { EXPECT_EQ(Var(3), 5); }, "Variable[3],2+3"},
      {"Variable[2]", "70000", noop, [] { EXPECT_EQ(Var(2), 4464); }, "Variable[2],70000"},
      {"Variable[4..6]", "Variable[3]*2", noop,
       [] {
         EXPECT_EQ(Var(4), 10);
         EXPECT_EQ(Var(6), 10);
         EXPECT_EQ(Var(7), 0);
       },
       "Variable[4..6],Variable[3]*2"},
      {"Variable[9..8]", "1", noop, [] { EXPECT_EQ(Var(8), 0); }, "Variable[9..8],1"},
      {"Variable[499..600]", "3", noop, [] { EXPECT_EQ(Var(500), 3); }, "Variable[499..600],3"},
      {"Variable[-1]", "3", noop, [] { EXPECT_EQ(Var(0), 0); }, "Variable[-1],3"},
      // Script flags: flag 12 is bit 4 of byte 1.
      {"Bool[12]", "1", noop, [] { EXPECT_EQ(Game.Joueur.Bool[1], 0x10); }, "Bool[12],1"},
      {"Bool[12]", "0", noop, [] { EXPECT_EQ(Game.Joueur.Bool[1], 0); }, "Bool[12],0"},
      {"Bool[0..9]", "2", noop,
       [] {
         EXPECT_TRUE(Flag(0) && Flag(9));
         EXPECT_FALSE(Flag(10));
       },
       "Bool[0..9],2"},
      {"Bool[2008]", "1", noop, noop, "Bool[2008],1"},
      // Reports only.
      {"ChangeRessource(Bois,%Timer%)", "", [] { Game.Timer = 4; }, noop, "ChangeRessource(Bois,%Timer%),"},
      {"TueMonstre(Rat)", "", noop, noop, "TueMonstre(Rat),"},
      // The skin: the same file does nothing; a sheet that does not load
      // keeps the old picture and is still reported.
      {"ChangeSkin('Chipset\\heros.png')", "", [] { Game.Joueur.Skin = "Chipset\\heros.png"; }, noop, ""},
      {"ChangeSkin('Chipset\\autre.png')", "", noop,
       [] { EXPECT_EQ(Game.Joueur.Skin, "Chipset\\autre.png"); }, "ChangeSkin('Chipset\\autre.png'),"},
      // Spells after the player data is read again; the report names the number.
      {"AddMagie(Soin)", "", noop,
       [] {
         EXPECT_EQ(Spell(0), 2);
         EXPECT_EQ(Spell(3), 2);
       },
       "AddMagie(Soin),2"},
      // A quick slot of a spell no longer known is emptied; one still known stays.
      {"DelMagie(Soin)", "",
       [] {
         Game.Settings.AM = 2;
         Game.Settings.EM = 1;
       },
       [] {
         EXPECT_EQ(Spell(3), 0);
         EXPECT_EQ(Game.Settings.AM, 0);
         EXPECT_EQ(Game.Settings.EM, 1);
       },
       "DelMagie(Soin),2"},
      {"AddMagie(Inconnu)", "", noop, noop, ""},
      // Objects: into free slots, out of the slots that hold them.
      {"AddObject(Cle,2)", "", [] { Game.Joueur.Inventaire[0] = 1; }, [] {
         EXPECT_EQ(Slot(1), 3);
         EXPECT_EQ(Slot(2), 3);
         EXPECT_EQ(Slot(3), 0);
       },
       "AddObject(Cle,2),3"},
      {"AddObject(Epee)", "", noop, [] { EXPECT_EQ(Slot(3), 1); }, "AddObject(Epee),1"},
      {"AddObject(Epee,0)", "", noop, [] { EXPECT_EQ(Slot(4), 0); }, "AddObject(Epee,0),1"},
      {"DelObject(Epee,5)", "", noop,
       [] {
         EXPECT_EQ(Slot(0), 0);
         EXPECT_EQ(Slot(3), 0);
         EXPECT_EQ(Slot(1), 3);
       },
       "DelObject(Epee,5),1"},
      {"AddObject(Hache)", "", noop, noop, ""},
      // Player tokens are reported as written, with the client's values marked.
      {"%String1%", "%KillPlayer%-%Timer2%", [] { Game.Timer2 = 7; }, noop,
       "%String1%,%..0..KillPlayer%-%..7..Timer2%"},
  };
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const FormCase& c = cases[i];
    SCOPED_TRACE(c.left + "=" + c.right);
    c.before();
    const bool sent = ExecuteAssignment(3, 4, 0, static_cast<std::int32_t>(i), c.left, c.right);
    EXPECT_EQ(sent, !c.report.empty());
    EXPECT_FALSE(Game.Quitter);
    c.check();
    if (!c.report.empty()) expected.push_back(c.report);
  }
  Finish();
  EXPECT_EQ(ReportBodies(server), expected);
  // The head of every report: the event's cell, the page and the line.
  ASSERT_FALSE(server.Reports().empty());
  EXPECT_EQ(server.Reports()[0].substr(0, 16), "chvar:3,4,0,0,30");
}

TEST_F(AssignFormsTest, WhatTheGameCannotGoOnFromEndsItWithoutAReport) {
  Serve(std::make_shared<LinkWorld>());
  for (const auto& [left, right] : std::vector<std::pair<std::string, std::string>>{
           {"GenereMonstre(Dragon,1)", ""}, {"%Guilde%", "x"}, {"%force%", "3"}, {"Autre", "1"}}) {
    Game.Quitter = false;
    EXPECT_FALSE(ExecuteAssignment(0, 0, 0, 0, left, right)) << left;
    EXPECT_TRUE(Game.Quitter) << left;
  }
  Finish();
  EXPECT_TRUE(server.Reports().empty());
}

// The client holds no value of the variable: it asks the server first, then
// appends or evaluates. A right side that is no number is kept as text.
TEST_F(AssignFormsTest, ServerVariablesAreFetchedThenSetAndReportedAsWritten) {
  Connect({[](Session& s) {
    ExpectExactly(s, "getservvar:Alice,0,porte");
    s.Send("ouv");
    s.ExpectReport(R"(chvar:1,1,0,0,\d+,Alice,0,Serveur\[porte\],Concat\('erte'\))");
    s.ExpectReport(R"(chvar:1,1,0,1,\d+,Alice,0,Serveur\[compte\],2\*3)");
    s.ExpectReport(R"(chvar:1,1,0,2,\d+,Alice,0,Serveur\[compte\],bonjour)");
    s.ExpectReport(R"(chvar:1,1,0,3,\d+,Alice,0,Serveur\[compte\],0-32767)");
  }});
  SetServerVariable("compte", "1");
  EXPECT_TRUE(ExecuteAssignment(1, 1, 0, 0, "Serveur[porte]", "Concat('erte')"));
  EXPECT_TRUE(ExecuteAssignment(1, 1, 0, 1, "Serveur[compte]", "2*3"));
  EXPECT_EQ(World.ServerVarValues[static_cast<std::size_t>(IndexOfServerVariable("compte"))], "6");
  EXPECT_TRUE(ExecuteAssignment(1, 1, 0, 2, "Serveur[compte]", "bonjour"));
  EXPECT_EQ(World.ServerVarValues[static_cast<std::size_t>(IndexOfServerVariable("compte"))], "bonjour");
  EXPECT_TRUE(ExecuteAssignment(1, 1, 0, 3, "Serveur[compte]", "0-32767"));
  EXPECT_EQ(World.ServerVarValues[static_cast<std::size_t>(IndexOfServerVariable("compte"))], "0-32767");
  Finish();
  EXPECT_EQ(World.ServerVarValues[static_cast<std::size_t>(IndexOfServerVariable("porte"))], "ouverte");
}

// The right side's value is that of its expansion, expanded in turn: a
// string holding "%Gold%" gives the gold, one naming a server variable the
// client does not hold has it fetched first. What does not read as a number
// (an index that is none included) is kept as the text once expanded.
TEST_F(AssignFormsTest, AServerVariableTakesTheValueOfTheTokensItsRightSideBringsIn) {
  Connect({[](Session& s) {
    s.ExpectReport(R"(chvar:1,1,0,0,\d+,Alice,0,Serveur\[or\],%String1%)");
    ExpectExactly(s, "102:Alice,0,cle");
    s.Send("40");
    s.ExpectReport(R"(chvar:1,1,0,1,\d+,Alice,0,Serveur\[or\],%String2%\*2)");
    s.ExpectReport(R"(chvar:1,1,0,2,\d+,Alice,0,Serveur\[or\],%String3%)");
  }});
  SetServerVariable("or", "0");
  Game.Joueur.Gold = 5000000000LL;
  Game.Joueur.String1 = "%Gold%";
  Game.Joueur.String2 = "Serveur[cle]";
  Game.Joueur.String3 = "Variable[x]";
  const auto value = [] { return World.ServerVarValues[static_cast<std::size_t>(IndexOfServerVariable("or"))]; };
  EXPECT_TRUE(ExecuteAssignment(1, 1, 0, 0, "Serveur[or]", "%String1%"));
  EXPECT_EQ(value(), "5000000000");
  EXPECT_TRUE(ExecuteAssignment(1, 1, 0, 1, "Serveur[or]", "%String2%*2"));
  EXPECT_EQ(value(), "80");
  EXPECT_TRUE(ExecuteAssignment(1, 1, 0, 2, "Serveur[or]", "%String3%"));
  EXPECT_EQ(value(), "Variable[x]");
  Finish();
  EXPECT_EQ(World.ServerVarNames, (std::vector<std::string>{"or", "cle"}));
  EXPECT_EQ(World.ServerVarValues, (std::vector<std::string>{"Variable[x]", "40"}));
}

// Each report goes out once; a full inventory or spell list stores nothing
// here and the server still hears of it.
TEST_F(AssignFormsTest, AFullListStoresNothingAndStillReports) {
  auto world = std::make_shared<LinkWorld>();
  world->Player.SortsConnus.fill(1);
  Serve(world);
  Game.Joueur.Inventaire.fill(2);
  EXPECT_TRUE(ExecuteAssignment(0, 0, 0, 0, "AddObject(Cle,3)", ""));
  EXPECT_TRUE(ExecuteAssignment(0, 0, 0, 1, "AddMagie(Soin)", ""));
  EXPECT_EQ(std::count(Game.Joueur.Inventaire.begin(), Game.Joueur.Inventaire.end(), 3), 0);
  EXPECT_EQ(std::count(Game.Joueur.SortsConnus.begin(), Game.Joueur.SortsConnus.end(), 2), 0);
  Finish();
  EXPECT_EQ(ReportBodies(server), (std::vector<std::string>{"AddObject(Cle,3),3", "AddMagie(Soin),2"}));
}

}  // namespace
}  // namespace qm::test
