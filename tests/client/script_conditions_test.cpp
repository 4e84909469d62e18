#include <gtest/gtest.h>

#include <string>

#include "client/script/conditions.h"
#include "tests/client/script_test_support.h"

namespace qm::test {
namespace {

class ConditionTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    PutObjects();
    PlayerRecord& p = Game.Joueur;
    p.Force = 15;
    p.Gold = 3000000000LL;  // beyond 32 bits
    p.Direction = 1;
    p.Inventaire.fill(1);  // full of "Epee"
    p.Inventaire[4] = 3;   // "Cle"
    p.Inventaire[100] = 0;  // slot 100 is not looked at
    p.Arme = 1;
    p.Bouclier = 0;
    p.Casque = 9;  // no such object
    p.Variable[3] = 40;
    Game.PlayerName = "Jean";
    Game.Joueur.String1 = "abc";
    Game.Timer = 20;
    PutEvent(4, 5, "Porte", {{}, {}});
  }
  TEventCell& Cell() { return World.EventGrid(4, 5); }
};

struct Case {
  const char* text;
  bool holds;
};

TEST_F(ConditionTest, OperatorsAndSides) {
  const Case cases[] = {
      // Numbers.
      {"%Force%>=10", true},
      {"%Force% >= 10", true},
      {"%Force%>15", false},
      {"%Force%<=15", true},
      {"%Force%<16", true},
      {"%Force%!=15", false},
      {"%Force%=15", true},
      {"%Force%=10+5", true},
      {"%Force%=Variable[3]/2-5", true},
      // "=" written before ">" splits at ">": the left part is no number, 0 against 0.
      {"%Force%=>10", false},
      // Without any operator: 0 equals 0.
      {"Automatique", true},
      // A numeric condition whose left side is plain text compares 0 with 0.
      {"abc=99", true},
      {"abc>=99", true},
      {"abc<=99", true},
      {"abc!=99", false},
      {"abc>-1", false},
      {"abc<1", false},
      // "=" whose right side holds "<": the split is at "<".
      {"%Force%=a<b", false},
      // Gold in 64 bits.
      {"%Gold%>2147483647", true},
      {"%Gold%=3000000000", true},
      {"%Gold%<0", false},
      // A right side that does not evaluate is 0.
      {"%Force%>7/0", true},
      // Texts: letter case ignored for a-z.
      {"%Name%=JEAN", true},
      {"%Name%!=jean", false},
      {"%Name%<Jeanne", true},
      {"%Name%>Jea", true},
      {"%String1%=ABC", true},
      {"%UpperName%=JEAN", true},
      // The event's own cell.
      {"%EvCaseX%=4", true},
      {"%EvCaseY%>=6", false},
      // Inventory and equipment: exact names.
      {"%Inventaire%=Cle", true},
      {"%Inventaire%=cle", false},
      {"%Inventaire%!=Bouclier rond", true},
      {"%Inventaire%=", false},
      {"%Inventaire%>Bouclier rond", true},
      {"%Arme%=Epee", true},
      {"%Arme%!=Epee", false},
      {"%Bouclier%=", true},
      {"%Casque%=", false},
      {"%Casque%!=Epee", true},
      {"%Armure%<x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(EvaluateCondition(4, 5, c.text), c.holds) << c.text;
}

TEST_F(ConditionTest, AnEmptyInventorySlotMatchesAnEmptyName) {
  Game.Joueur.Inventaire[7] = 0;
  EXPECT_TRUE(EvaluateCondition(4, 5, "%Inventaire%="));
  EXPECT_FALSE(EvaluateCondition(4, 5, "%Inventaire%!="));
}

TEST_F(ConditionTest, ReselectionMarks) {
  for (const char* text : {"%Direction%=1", "%EvCaseX%=4", "%EvCaseY%=0"}) {
    Cell().AReevaluer = 0;
    EvaluateCondition(4, 5, text);
    EXPECT_EQ(Cell().AReevaluer, 1) << text;
  }
  Cell().AReevaluer = 0;
  EXPECT_TRUE(EvaluateCondition(4, 5, "%Direction%=1"));
  EvaluateCondition(4, 5, "%Force%=1");
  EvaluateCondition(4, 5, "x%Direction%=1");
  EXPECT_EQ(Cell().AReevaluer, 1);
  Cell().AReevaluer = 0;
  EvaluateCondition(4, 5, "%Force%=1");
  EXPECT_EQ(Cell().AReevaluer, 0);
  // A cell outside the grid is left alone.
  EXPECT_TRUE(EvaluateCondition(40, 50, "%EvCaseX%=40"));
}

TEST_F(ConditionTest, TimerMarks) {
  // A mark is set when there is none or it is lower; a higher one stays.
  EXPECT_FALSE(EvaluateCondition(4, 5, "%Timer2%>=100"));
  EXPECT_EQ(Cell().MarqueTimer2, 100u);
  EvaluateCondition(4, 5, "%Timer2%>=50+10");
  EXPECT_EQ(Cell().MarqueTimer2, 100u);
  EvaluateCondition(4, 5, "%Timer2%>=Variable[3]*5");
  EXPECT_EQ(Cell().MarqueTimer2, 200u);
  EXPECT_EQ(Cell().MarqueTimer1, 0u);
  EXPECT_TRUE(EvaluateCondition(4, 5, "%Timer%>=20"));
  EXPECT_EQ(Cell().MarqueTimer1, 20u);
  Game.Timer3 = 7;
  EXPECT_TRUE(EvaluateCondition(4, 5, "%Timer3%<8"));
  EXPECT_EQ(Cell().MarqueTimer3, 8u);
}

TEST_F(ConditionTest, ServerSidesCompareAsNumbersOrTexts) {
  World.ServerVarNames = {"Porte", "Nom", "Seuil"};
  World.ServerVarValues = {"12", "loup", "Variable[3]"};
  const Case cases[] = {
      {"Serveur[Porte]>=10", true},
      {"Serveur[Porte]<9", false},
      {"Serveur[Porte]=Serveur[Seuil]-28", false},  // "40-28" is no whole number: text
      {"Serveur[Porte]=Variable[3]-28", false},
      {"Serveur[Porte]<Serveur[Seuil]", true},
      {"Serveur[Nom]=LOUP", true},
      {"Serveur[Nom]>lou", true},
      {"Serveur[Nom]!=loup", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EvaluateCondition(4, 5, c.text), c.holds) << c.text;
}

TEST_F(ConditionTest, AServerVariableIsFetchedForTheCondition) {
  Connect({[](Session& s) {
    s.Expect("102:Alice,0,Pont");
    s.Send("1");
  }});
  EXPECT_TRUE(EvaluateCondition(4, 5, "Serveur[Pont]=1"));
  EXPECT_FALSE(EvaluateCondition(4, 5, "Serveur[Pont]!=1"));
  Finish();
}

}  // namespace
}  // namespace qm::test
