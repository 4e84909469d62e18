#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/script/expression.h"
#include "client/script/text_expansion.h"
#include "tests/client/script_test_support.h"

namespace qm::test {
namespace {

class ExpansionTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    PlayerRecord& p = Game.Joueur;
    p.Force = 15;
    p.Gold = 5000000000LL;
    p.Banque = -3;
    p.Vie = 42;
    p.Lvl = 7;
    p.CaseX = 12;
    p.CaseY = 9;
    p.Direction = 3;
    p.Position = 0xFF;  // -1 as a signed byte
    p.Guilde = "Loups";
    p.Rang = "Chef";
    p.Grade = 4;
    p.Skin = "Chipset\\joueur.png";
    p.Variable[0] = 11;
    p.Variable[7] = -5;
    p.Variable[500] = 99;
    p.Bool[1] = 0x04;    // flag 10
    p.Bool[250] = 0x80;  // flag 2007
    p.Inventaire[3] = 2;
    p.Inventaire[100] = 1;
    p.BloqueMagie = true;
    Game.ClasseJoueur.Nom = "Mage";
    Game.Groupe = "Amis";
    Game.Timer2 = 77;
    Game.KillPlayer = true;
    Game.Effect = 5;
  }
};

struct Expansion {
  const char* in;
  const char* out;
};

void ExpectAll(std::initializer_list<Expansion> cases) {
  for (const Expansion& c : cases) EXPECT_EQ(SubstituteVariables(c.in), c.out) << c.in;
}

TEST_F(ExpansionTest, PlayerTokens) {
  Game.Joueur.String1 = "%Name% et %String2%";
  Game.Joueur.String2 = "deux";
  Game.PlayerName = "Jean-Luc";
  ExpectAll({
      {"Bonjour %Name%, tu as %Gold% pieces.", "Bonjour Jean-Luc, tu as 5000000000 pieces."},
      {"%UpperName%/%Classe%/%Force%/%Vie%/%Lvl%", "JEANLUC/Mage/15/42/7"},
      {"%Banque% %Timer2% %KillPlayer% %Effect%", "-3 77 1 5"},
      {"%CaseX%,%CaseY%,%Direction%,%Position%", "12,9,3,-1"},
      {"%Groupe%|%Guilde%|%Rang%|%Grade%|%Skin%", "Amis|Loups|Chef|4|Chipset\\joueur.png"},
      {"%BloqueMagie%%BloqueAttaque%%NbObjetInventaire%", "102"},
      // "%Name%" was replaced before "%String1%" brought it in; "%String2%" comes after.
      {"%String1%", "%Name% et deux"},
      // Letter case counts; unknown tokens stay.
      {"%name% %Inconnu% 100%", "%name% %Inconnu% 100%"},
      // The seven tokens the conditions read stay when they are the whole text only.
      {"%Arme%", "%Arme%"},
      {"%EvCaseX%", "%EvCaseX%"},
      {"x %Arme%", "x %Arme%"},
  });
}

TEST_F(ExpansionTest, VariablesAndFlags) {
  ExpectAll({
      {"Variable[7]+Variable[0]=Variable[7]", "-5+11=-5"},
      {"Variable[500]", "99"},
      // Outside the range or negative: 0. A sign is part of a number.
      {"Variable[501] Variable[-1] Variable[+7]", "0 0 -5"},
      {"Bool[10]Bool[11]Bool[2007]Bool[2008]Bool[0]", "10100"},
      // Without its "]" the rest of the text stays.
      {"Variable[0] et Variable[7", "11 et Variable[7"},
  });
  // An index that is no decimal number within 64 bits cannot be read, also
  // when an earlier step brought it in.
  Game.Joueur.String1 = "Bool[deux]";
  World.ServerVarNames = {"Porte"};
  World.ServerVarValues = {"Variable[ 1]"};
  for (const char* text : {"Variable[abc]", "a Variable[] b", "Variable[99999999999999999999]", "Variable[1.5]",
                           "Bool[%Lvl%]", "Bool[1..3]", "Variable[0] Bool[+]", "Serveur[Porte]", "%max(Bool[x],1)%"}) {
    EXPECT_THROW(SubstituteVariables(text), ConversionError) << text;
  }
  // A player token's value comes after the index steps: it stays as text.
  EXPECT_EQ(SubstituteVariables("%String1%"), "Bool[deux]");
}

TEST_F(ExpansionTest, Functions) {
  ExpectAll({
      {"%max(3,Variable[0])% %min(3,Variable[0])%", "11 3"},
      {"%max(2*3,%min(4,5)%)%", "6)%"},  // the inner ")%" closes the outer argument
      {"%min(7)% %max(-7)%", "0 0"},       // a missing "," leaves an empty operand: 0
      {"%upper(jean-luc 2)%", "JEANLUC2"},
      {"%upper(%Name%)%", "ALICE"},
      {"%rand(0)% %rand(-4)% %rand(1)%", "0 0 0"},
      {"%rand(5", "%rand(5"},
      {"%max(1,2", "%max(1,2"},
  });
  clock.QueueRandom(3);
  clock.QueueRandom(1);
  // Two identical tokens get one number; another token its own.
  EXPECT_EQ(SubstituteVariables("%rand(10)%-%rand(10)%-%rand(2+2)%"), "3-3-1");
  // A %rand( inside %max( is drawn first.
  clock.QueueRandom(8);
  EXPECT_EQ(SubstituteVariables("%max(%rand(10)%,5)%"), "8");
}

// Every value a %rand( reads has all of 0..v-1 within reach through the
// game's clock: up to the clock's int in one draw, beyond it in four 16-bit
// draws from the highest, the few that would favour low numbers drawn again.
TEST_F(ExpansionTest, RandReachesTheTopOfEveryRangeThroughTheClock) {
  struct Case {
    const char* what;
    const char* in;
    std::vector<int> draws;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"the clock's widest single draw", "%rand(2147483647)%", {2147483646}, "2147483646"},
      {"one past it", "%rand(2147483648)%", {0, 0, 0x7FFF, 0xFFFF}, "2147483647"},
      {"an expression", "%rand(3000000000+Variable[0])%", {0, 0, 0xB2D0, 0x5E0A}, "3000000010"},
      {"the widest the evaluator gives", "%rand(9223372036854774784)%", {0x7FFF, 0xFFFF, 0xFFFF, 0xFBFF},
       "9223372036854774783"},
      // 2^64 mod v is 2048 here: 5 is drawn again.
      {"a low draw drawn again", "%rand(9223372036854774784)%", {0, 0, 0, 5, 0, 0, 0, 2048}, "2048"},
      {"wider than 64 bits: no range", "%rand(99999999999999999999)%", {}, "0"},
  };
  for (const Case& c : cases) {
    for (int d : c.draws) clock.QueueRandom(d);
    EXPECT_EQ(SubstituteVariables(c.in), c.out) << c.what;
    // Each draw was taken, and no more: a spare one would come out here.
    clock.QueueRandom(7);
    EXPECT_EQ(SubstituteVariables("%rand(10)%"), "7") << c.what;
  }
}

TEST_F(ExpansionTest, EventProperties) {
  TEventCell& porte = PutEvent(2, 3, "Porte", {{}, {}});
  porte.PageCourante = 1;
  porte.Pages[1].Chipset = "Chipset\\porte.png";
  porte.Pages[1].X = 48;
  porte.Pages[1].Bloquant = true;
  porte.Pages[1].Visible = true;
  TEventCell& autre = PutEvent(5, 1, "Porte", {{}});
  autre.PageCourante = 0;
  PutEvent(0, 0, "Coffre", {{}});  // no page selected: not found
  ExpectAll({
      {"%Porte.CaseX%,%Porte.CaseY% %Porte.Chipset% %Porte.X% %Porte.Bloquant%%Porte.Visible%",
       "2,3 Chipset\\porte.png 48 11"},
      {"%Coffre.CaseX%", "%Coffre.CaseX%"},
      {"%Porte.Name%", "Porte"},
      {"%porte.CaseX%", "%porte.CaseX%"},
  });
  // Report form.
  EXPECT_EQ(SubstEventProperties("%Porte.X%+1", true), "%..48..Porte.X%+1");
  // One suffix per text: the first event's tokens only.
  PutEvent(6, 6, "Puits", {{}}).PageCourante = 0;
  EXPECT_EQ(SubstEventProperties("%Puits.CaseX% %Porte.CaseX%", false), "6 %Porte.CaseX%");
}

TEST_F(ExpansionTest, ValuesAreExpandedByLaterStepsOnly) {
  Game.Joueur.Variable[1] = 3;
  World.ServerVarNames = {"A", "B"};
  World.ServerVarValues = {"Variable[1]", "%Name%"};
  // A server value holding a "Variable[" token is expanded in its step.
  EXPECT_EQ(SubstituteVariables("Serveur[A]/Serveur[B]"), "3/Alice");
  // A property name that a later step would bring in is not looked for again.
  PutEvent(1, 1, "Alice", {{}}).PageCourante = 0;
  EXPECT_EQ(SubstituteVariables("%%Name%.CaseX%"), "%Alice.CaseX%");
}

TEST_F(ExpansionTest, ServerVariablesFetchedOnceAndNested) {
  Connect({[](Session& s) {
    // The inner name first: its value names the outer variable.
    s.Expect("102:Alice,0,Quete");
    s.Send("Porte");
    s.Expect("102:Alice,0,Porte");
    s.Send("ouverte");
    // A value naming another server variable: that one is asked for too.
    s.Expect("102:Alice,0,Lien");
    s.Send("Serveur[Cible]");
    s.Expect("102:Alice,0,Cible");
    s.Send("12");
  }});
  EXPECT_EQ(SubstituteVariables("Serveur[Serveur[Quete]] Serveur[Porte]"), "ouverte ouverte");
  EXPECT_EQ(SubstituteVariables("Serveur[Lien]+Serveur[Quete]"), "12+Porte");
  Finish();
  EXPECT_EQ(World.ServerVarNames, (std::vector<std::string>{"Quete", "Porte", "Lien", "Cible"}));
}

TEST_F(ExpansionTest, AnOutstandingPollAnswerIsLetInBeforeTheRequest) {
  std::vector<std::string> dispatched;
  Game.Hooks.GereMsg = [&] {
    dispatched.push_back(Game.RecvBuffer);
    Game.RecvBuffer.clear();
  };
  Game.Poll.PollPending = true;
  Connect({[](Session& s) {
    s.Send("133:Autre,1|");
    s.Expect("102:Alice,0,Porte");
    s.Send("ferme");
  }});
  EXPECT_EQ(SubstituteVariables("[Serveur[Porte]]"), "[ferme]");
  Finish();
  EXPECT_EQ(dispatched, std::vector<std::string>{"133:Autre,1|"});
  EXPECT_FALSE(Game.Poll.Outstanding());
}

TEST_F(ExpansionTest, ServerValueNamingItselfAndUnclosedTokensEnd) {
  World.ServerVarNames = {"Boucle", "Double"};
  World.ServerVarValues = {"Serveur[Boucle]", "Serveur[Double]Serveur[Double]"};
  // Held: no request goes out, and the bounded re-scan ends.
  EXPECT_EQ(SubstituteVariables("a Serveur[Boucle] b"), "a Serveur[Boucle] b");
  const std::string doubled = SubstituteVariables("Serveur[Double]");
  EXPECT_LE(doubled.size(), 64u * 1024u);
  EXPECT_EQ(doubled.find("Serveur[Double]"), 0u);
  // Without its "]" the step ends and the later steps still run.
  EXPECT_EQ(SubstituteVariables("Serveur[Porte Variable[0]"), "Serveur[Porte 11");
}

TEST(FindClosingTest, Depths) {
  EXPECT_EQ(FindClosing('[', ']', "abc]def"), 4);
  EXPECT_EQ(FindClosing('[', ']', "a[b]c]"), 6);
  EXPECT_EQ(FindClosing('[', ']', "a[b]c"), 0);
  EXPECT_EQ(FindClosing('(', ')', ""), 0);
}

}  // namespace
}  // namespace qm::test
