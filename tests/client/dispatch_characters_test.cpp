// The messages about other players and monsters, applied to a real sprite
// engine with real character sheets: which sprites each answer leaves, with
// which values, what the cache keeps, what is asked for with "36:", and the
// names that left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/game/dispatcher.h"
#include "client/graphics/character_lookup.h"
#include "client/graphics/corpse_sprite.h"
#include "client/graphics/damage_numbers.h"
#include "tests/client/chars_test_fixture.h"

namespace qm::test {
namespace {

const char* const kSheet = "Chipset\\joueur.png";

class DispatchCharactersTest : public CharsTest {
 protected:
  void SetUp() override {
    CharsTest::SetUp();
    ResetDispatch();
  }
  // The game state is the process's own: nothing set here outlives the test.
  void TearDown() override {
    ResetDispatch();
    Game.MsgPrefix.clear();
    Game.Tables = DataTables{};
    Game.RecvBuffer.clear();
    Game.PlayerBlocked = Game.KillPlayer = false;
    CharsTest::TearDown();
  }
  void ResetDispatch() {
    state = DispatcherState{};
    sent.clear();
    calls.clear();
    Game.PlayerName = "Arthur";
    Game.MsgPrefix = "Arthur,3,";
    Game.Joueur.Vie = 50;
    Game.Joueur.VieMax = 80;
    Game.Joueur.CaseX = 10;
    Game.Joueur.CaseY = 10;
    Game.PlayerDead = Game.MonstreBloquant = Game.Quitter = false;
    Game.RecvBuffer.clear();
    Game.Tables = DataTables{};
    TMonstre rat;
    rat.Nom = "Rat";
    rat.Chipset = "Chipset\\monstre.png";
    rat.SonAttaque = "Sound\\mord.wav";
    rat.SonBlessure = "Sound\\couine.wav";
    rat.SonConcentration = "";
    rat.LargeurFrame = 16;
    rat.HauteurFrame = 16;
    TMonstre golem = rat;
    golem.Nom = "Golem";
    golem.Bloquant = true;
    Game.Tables.MonsterList = {rat, golem};
    services = DispatchServices{};
    services.Send = [this](const std::string& text) { sent.push_back(text); };
    services.ReadPlayerInfo = [this] { calls.push_back("playerinfo"); };
    services.RefreshEvents = [this] { calls.push_back("events"); };
    services.RefreshHealthFlask = [this] { calls.push_back("vie"); };
    services.RefreshManaFlask = [this] { calls.push_back("mana"); };
  }

  void Run(const std::string& answer) {
    Game.RecvBuffer = answer;
    GereMsg(Game, World, state, SpriteEngine, services);
  }
  // One frame of the engine: the dead are freed, the others move.
  void Frame() { SpriteEngine->Move(); }

  TMChar* Other(const std::string& name) { return FindCharByName(name, kSpriteOtherPlayer); }
  TMChar* Monster(const std::string& name) { return FindCharByName(name, kSpriteMonster); }
  int CountNamed(const std::string& name) {
    int n = 0;
    for (TMChar* c : All<TMChar>()) n += c->Nom == name && !c->IsDead ? 1 : 0;
    return n;
  }
  static int AlphaOf(const SDL_Surface* s) {
    return s && (s->flags & SDL_SRCALPHA) ? s->format->alpha : 255;
  }

  DispatcherState state;
  DispatchServices services;
  std::vector<std::string> sent, calls;
};

// "63" description: name, x, y, direction, sheet, health, three sounds,
// guild, layer, transparent, group.
std::string Desc(const std::string& name, int x, int y, int health = 40, int layer = 0, int transparent = 0,
                 const std::string& guild = "Lames", const std::string& group = "") {
  return "63:" + name + "," + std::to_string(x) + "," + std::to_string(y) + ",1," + kSheet + "," +
         std::to_string(health) + ",Sound\\a.wav,Sound\\b.wav,Sound\\c.wav," + guild + "," + std::to_string(layer) +
         "," + std::to_string(transparent) + "," + group + "|";
}

TEST_F(DispatchCharactersTest, AnUnknownPlayerIsAskedForThenDescribedThenMovedFromTheCache) {
  Run("4:Bob,10,12,2,0,5|");
  EXPECT_EQ(Other("Bob"), nullptr);
  EXPECT_EQ(sent, std::vector<std::string>{"36:Arthur,3,,Bob"});

  Run(Desc("Bob", 10, 12, 40, -1, 0, "Lames=Fils", "Les, Gris=1"));
  TMChar* bob = Other("Bob");
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(bob->Chipset, kSheet);
  EXPECT_EQ(bob->SonAttaque, "Sound\\a.wav");
  EXPECT_EQ(bob->SonBlessure, "Sound\\b.wav");
  EXPECT_EQ(bob->SonConcentration, "Sound\\c.wav");
  EXPECT_EQ(bob->Guilde, "Lames=Fils");
  EXPECT_EQ(bob->Groupe, "Les, Gris=1");
  EXPECT_EQ(bob->Couche, 4);
  EXPECT_EQ(bob->VieMax, 40);
  EXPECT_EQ(bob->Direction, 1);
  EXPECT_EQ(bob->W, 24);
  EXPECT_EQ(bob->H, 32);
  ASSERT_NE(state.CachePersonnages.Find("Bob"), nullptr);
  EXPECT_EQ(state.CachePersonnages.Find("Bob")->Groupe, "Les, Gris=1");

  Run("4:Bob,11,12,3,45,35|");
  EXPECT_EQ(bob->CibleX, 11);
  EXPECT_EQ(bob->CibleY, 12);
  EXPECT_EQ(bob->Direction, 3);
  EXPECT_EQ(bob->Alignement, 45);
  EXPECT_EQ(bob->Vie, 35);

  // Gone from the view (not departed): the next move creates him from the cache.
  bob->Kill();
  Frame();
  ASSERT_EQ(Other("Bob"), nullptr);
  sent.clear();
  Run("4:Bob,5,6,0,70,0|");
  bob = Other("Bob");
  ASSERT_NE(bob, nullptr);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(bob->PosX, 5);
  EXPECT_EQ(bob->PosY, 6);
  EXPECT_EQ(bob->Direction, 0);
  EXPECT_EQ(bob->Groupe, "Les, Gris=1");
  EXPECT_EQ(bob->Couche, 4);
  EXPECT_EQ(bob->VieMax, 40);
  EXPECT_EQ(bob->Vie, 0);
  EXPECT_EQ(bob->Alignement, 70);
  EXPECT_EQ(AlphaOf(bob->Image), 128);  // no health: drawn see-through
}

TEST_F(DispatchCharactersTest, AtMostTwentyOneUnknownNamesPerAnswerRepeatsIncluded) {
  std::string answer = "4:Bob,1,1,1,1,1|";
  for (int i = 0; i < 24; ++i) answer += "4:P" + std::to_string(i) + ",1,1,1,1,1|";
  Run(answer + "4:Bob,1,1,1,1,1|");
  ASSERT_EQ(sent.size(), 1u);
  std::string expected = "36:Arthur,3,,Bob";
  for (int i = 0; i < 20; ++i) expected += ",P" + std::to_string(i);
  EXPECT_EQ(sent[0], expected);

  // Without a prefix the names follow the code directly.
  sent.clear();
  Game.MsgPrefix.clear();
  Run("4:Bob,1,1,1,1,1|4:Bob,1,1,1,1,1|");
  EXPECT_EQ(sent, std::vector<std::string>{"36:,Bob,Bob"});
}

TEST_F(DispatchCharactersTest, NamesThatLeftAreStaleForThisAnswerAndTheNext) {
  Run(Desc("Bob", 10, 12));
  ASSERT_NE(Other("Bob"), nullptr);
  Run("3:Bob|4:Bob,11,12,1,0,5|7:|");
  TMChar* old = Other("Bob");
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(old->IsDead);
  EXPECT_EQ(old->CibleX, 10);  // the move after the departure was ignored
  EXPECT_EQ(old->EtatAnim, 0);  // and so was the pose
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(state.PartisAvant, std::vector<std::string>{"Bob"});
  EXPECT_EQ(state.CachePersonnages.Find("Bob"), nullptr);
  Frame();

  // The next answer still ignores him, also a new description.
  Run("4:Bob,11,12,1,0,5|");
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(state.PartisAvant.empty());
  // The one after that asks for him again.
  Run("4:Bob,11,12,1,0,5|");
  EXPECT_EQ(sent, std::vector<std::string>{"36:Arthur,3,,Bob"});
}

TEST_F(DispatchCharactersTest, ADescriptionOfAPresentPlayerChangesNothing) {
  Run(Desc("Bob", 10, 12, 40, 0, 0, "Lames", "A"));
  Run(Desc("Bob", 3, 3, 99, 1, 1, "Autre", "B"));
  EXPECT_EQ(CountNamed("Bob"), 1);
  EXPECT_EQ(Other("Bob")->PosX, 10);
  EXPECT_EQ(state.CachePersonnages.Find("Bob")->Groupe, "A");
  EXPECT_EQ(state.CachePersonnages.Find("Bob")->Vie, 40);
}

TEST_F(DispatchCharactersTest, LayerAndGroupChanges) {
  Run(Desc("Bob", 10, 12) + Desc("Arthur", 9, 9));
  struct {
    const char* msg;
    int couche;
  } layers[] = {{"72:Bob,0,-1|", 4}, {"72:Bob,0,1|", 3}, {"72:Bob,0,2|", 2}, {"72:Bob,x,0|", 0}};
  for (const auto& c : layers) {
    SCOPED_TRACE(c.msg);
    Run(c.msg);
    EXPECT_EQ(Other("Bob")->Couche, c.couche);
    EXPECT_EQ(state.CachePersonnages.Find("Bob")->Couche, c.couche);
  }
  // Not for the player's own name.
  Run("72:Arthur,0,1|");
  EXPECT_EQ(Other("Arthur")->Couche, 0);

  Run("32:Bob,Les Gris, et les autres|32:Arthur,Nous|32:Absent,X|");
  EXPECT_EQ(Other("Bob")->Groupe, "Les Gris, et les autres");
  EXPECT_EQ(state.CachePersonnages.Find("Bob")->Groupe, "Les Gris, et les autres");
  EXPECT_EQ(Other("Arthur")->Groupe, "Nous");
  EXPECT_EQ(state.CachePersonnages.Find("Absent"), nullptr);
}

TEST_F(DispatchCharactersTest, ANewSheetReplacesTheSpriteAtOnce) {
  Run(Desc("Bob", 10, 12, 40, 1, 0, "Lames", "G"));
  TMChar* old = Other("Bob");
  Run("4:Bob,10,12,2,55,30|");
  const SpriteRef<TMChar> oldRef(old);
  Run("122:Bob,0,Chipset\\guerrier01.png|4:Bob,11,12,2,55,30|");
  EXPECT_FALSE(oldRef);  // released, not left behind
  TMChar* bob = Other("Bob");
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(CountNamed("Bob"), 1);
  EXPECT_EQ(bob->Chipset, "Chipset\\guerrier01.png");
  EXPECT_EQ(bob->Groupe, "G");
  EXPECT_EQ(bob->Guilde, "Lames");
  EXPECT_EQ(bob->SonBlessure, "Sound\\b.wav");
  EXPECT_EQ(bob->PosX, 10);
  EXPECT_EQ(bob->Direction, 2);
  EXPECT_EQ(bob->Couche, 0);
  EXPECT_EQ(bob->VieMax, 40);
  EXPECT_EQ(bob->Vie, 30);
  EXPECT_EQ(bob->Alignement, 55);
  EXPECT_EQ(bob->CibleX, 11);  // the move in the same answer reached the new sprite
  EXPECT_EQ(state.CachePersonnages.Find("Bob")->Chipset, "Chipset\\guerrier01.png");
  EXPECT_EQ(state.CachePersonnages.Find("Bob")->Groupe, "G");
  // The old tag ends with its owner; one tag is left, the new sprite's.
  Frame();
  Frame();
  int tags = 0;
  for (TName* t : All<TName>()) tags += t->IsDead ? 0 : 1;
  EXPECT_EQ(tags, 1);

  // Not for the player's own name.
  Run(Desc("Arthur", 9, 9));
  TMChar* self = Other("Arthur");
  Run("122:Arthur,0,Chipset\\guerrier01.png|");
  EXPECT_EQ(Other("Arthur"), self);
  EXPECT_EQ(self->Chipset, kSheet);
}

TEST_F(DispatchCharactersTest, GhostsAndRevival) {
  Run(Desc("Bob", 10, 12));
  TMChar* bob = Other("Bob");
  Run("4:Bob,10,12,1,0,0|");
  EXPECT_TRUE(bob->Fantome);
  EXPECT_EQ(AlphaOf(bob->Image), 128);
  Run("4:Bob,10,12,1,0,7|");
  EXPECT_FALSE(bob->Fantome);
  EXPECT_EQ(AlphaOf(bob->Image), 255);
  Run("4:Bob,10,12,1,0,-3|res:Bob|");
  EXPECT_FALSE(bob->Fantome);
  EXPECT_EQ(AlphaOf(bob->Image), 255);

  // The local player's revival.
  Game.Joueur.Vie = 0;
  Game.PlayerDead = true;
  SDL_SetAlpha(Game.SkinSurface, SDL_SRCALPHA, 128);
  Run("res:Arthur|");
  EXPECT_EQ(Game.Joueur.Vie, 1);
  EXPECT_FALSE(Game.PlayerDead);
  EXPECT_EQ(AlphaOf(Game.SkinSurface), 255);
  // The flask, then the closing revival step (Vie was 0 when the answer began).
  EXPECT_EQ(calls, (std::vector<std::string>{"vie", "playerinfo", "mana", "vie"}));
}

TEST_F(DispatchCharactersTest, MonstersComeIntoViewMoveAndTakePoses) {
  Run("8:Rat\\3,12,13|8:Rat,4,5|8:Loup\\1,4,5|");
  TMChar* rat = Monster("Rat\\3");
  ASSERT_NE(rat, nullptr);
  EXPECT_EQ(rat->ID, kSpriteMonster);
  EXPECT_EQ(rat->Chipset, "Chipset\\monstre.png");
  EXPECT_EQ(rat->SonAttaque, "Sound\\mord.wav");
  EXPECT_EQ(rat->SonBlessure, "Sound\\couine.wav");
  EXPECT_EQ(rat->W, 16);
  EXPECT_EQ(rat->H, 16);
  EXPECT_EQ(rat->Direction, 2);
  EXPECT_EQ(rat->PosX, 12);
  EXPECT_EQ(rat->PosY, 13);
  EXPECT_FALSE(rat->Bloquant);
  EXPECT_FALSE(Game.MonstreBloquant);
  // No type name, or a type not in the table: nothing.
  EXPECT_EQ(All<TMChar>().size(), 1u);

  Run("8:Golem\\1,14,14|");
  ASSERT_NE(Monster("Golem\\1"), nullptr);
  EXPECT_TRUE(Monster("Golem\\1")->Bloquant);
  EXPECT_TRUE(Game.MonstreBloquant);

  struct {
    const char* answer;
    int etat;
    int duree;
  } poses[] = {
      {"8:Rat\\3,12,13|7:|", 1, 0},
      {"8:Rat\\3,12,13|1:|", 5, 0},
      {"8:Rat\\3,12,13|5:30|", 2, 30},
      // Walking cuts a pose short.
      {"8:Rat\\3,13,13|", 0, 30},
      // A pose acts on the character of the last "4" or "8".
      {"8:Rat\\3,13,13|8:Golem\\1,14,14|7:|", 0, 30},
  };
  for (const auto& p : poses) {
    SCOPED_TRACE(p.answer);
    Run(p.answer);
    EXPECT_EQ(rat->EtatAnim, p.etat);
    EXPECT_EQ(rat->DureeEtat, p.duree);
  }
  EXPECT_EQ(rat->CibleX, 13);
  EXPECT_EQ(Monster("Golem\\1")->EtatAnim, 1);

  // A pose with no character before it in the answer does nothing.
  Run("7:|1:|5:3|");
  EXPECT_EQ(Monster("Golem\\1")->EtatAnim, 1);
}

TEST_F(DispatchCharactersTest, AMonsterThatLeftIsStaleAndCostsAPause) {
  Run("8:Rat\\3,12,13|");
  const auto before = clock_.TotalDelayed();
  Run("3:Rat\\3|8:Rat\\3,14,13|7:|");
  EXPECT_EQ(clock_.TotalDelayed() - before, 50u);
  EXPECT_EQ(Monster("Rat\\3")->CibleX, 12);
  EXPECT_EQ(Monster("Rat\\3")->EtatAnim, 0);
}

TEST_F(DispatchCharactersTest, ADepartureLeavesACorpseWithTheCharactersValues) {
  Run("8:Rat\\3,12,13|");
  TMChar* rat = Monster("Rat\\3");
  rat->PasX = 3;
  rat->Direction = 1;
  auto* hit = Add(new TDegat("12", rat, DegatWhite));
  auto* other = Add(new TDegat("5", Add(NewMonster(11, 11)), DegatWhite));
  Run("3:Rat\\3|3:Rat\\3|3:Personne|");
  EXPECT_TRUE(rat->IsDead);
  EXPECT_FALSE(hit->Owner);  // the number over it loses its owner
  EXPECT_TRUE(other->Owner);
  const auto corpses = All<TMDead>();
  ASSERT_EQ(corpses.size(), 1u);  // not twice for a character already dead
  EXPECT_EQ(corpses[0]->Nom, "Rat\\3");
  EXPECT_EQ(corpses[0]->PosX, 12);
  EXPECT_EQ(corpses[0]->PosY, 13);
  EXPECT_EQ(corpses[0]->PasX, 3);
  EXPECT_EQ(corpses[0]->Direction, 1);
  EXPECT_EQ(corpses[0]->W, 16);
  EXPECT_EQ(FindMDeadByName("Rat\\3"), corpses[0]);
  EXPECT_EQ(state.PartisAvant, (std::vector<std::string>{"Rat\\3", "Rat\\3", "Personne"}));
  Frame();
  EXPECT_EQ(Monster("Rat\\3"), nullptr);
}

TEST_F(DispatchCharactersTest, ABadFieldStopsTheAnswerAtThatMessage) {
  Run(Desc("Bob", 10, 12));
  try {
    Run("8:Rat\\1,11,11|4:Bob,x,12,1,0,5|8:Rat\\2,12,12|3:Bob|4:Inconnu,1,1,1,1,1|");
    FAIL() << "no failure";
  } catch (const DispatchError&) {
  }
  EXPECT_NE(Monster("Rat\\1"), nullptr);
  EXPECT_EQ(Monster("Rat\\2"), nullptr);
  EXPECT_FALSE(Other("Bob")->IsDead);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(state.PartisAvant.empty());
  EXPECT_TRUE(Game.RecvBuffer.empty());

  // Each field of a description is checked.
  const std::vector<std::string> bad = {
      "63:Eve,a,1,1,s,1,a,b,c,g,0,0,grp|", "63:Eve,1,1,1,s,z,a,b,c,g,0,0,grp|",
      "63:Eve,1,1,1,s,1,a,b,c,g,-,0,grp|", "63:Eve,1,1,1,s,1,a,b,c,g,0,?,grp|",
      "63:Eve,1,1,1,s,1,a,b,c|",           "8:Rat\\9,1|",
      "5:|",                                "72:Bob,0,|",
      "4:Bob,1,1,1,1,1,1|",
  };
  for (const auto& answer : bad) {
    SCOPED_TRACE(answer);
    EXPECT_THROW(Run(answer), DispatchError);
    EXPECT_EQ(Other("Eve"), nullptr);
    EXPECT_EQ(state.CachePersonnages.Find("Eve"), nullptr);
  }
}

}  // namespace
}  // namespace qm::test
