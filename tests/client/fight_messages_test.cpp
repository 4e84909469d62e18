// The fight, spell and death messages as poll answers applied by the
// dispatcher to a real sprite engine: the sprites, floating numbers, sounds
// and player values each answer leaves, and the answers it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "client/game/dispatcher.h"
#include "client/game/fight_messages.h"
#include "client/graphics/character_lookup.h"
#include "client/graphics/corpse_sprite.h"
#include "client/graphics/damage_numbers.h"
#include "client/graphics/effects.h"
#include "client/graphics/text.h"
#include "client/link/poll_step.h"
#include "client/play/player_controls.h"
#include "tests/client/chars_test_fixture.h"
#include "tests/client/link_test_support.h"

namespace qm::test {
namespace {

// Builds on CharsTest with spell, heal and mana sheets, a player record with known values, a spell
// table and four sprites, and routes every hook into vectors so each row can compare what was
// played, sent and called.
class FightMessagesTest : public CharsTest {
 public:
  void SetUp() override {
    CharsTest::SetUp();
    // Four 32 x 32 frames for the spells' animation; the heal and mana sheets give the 48 x 56
    // animations the heal and mana rows expect.
    WritePng(dir_ / "Chipset\\sort.png", CharacterSheet(32, 32, 4, 1));
    WritePng(dir_ / "heal.png", CharacterSheet(48, 56, 2, 1));
    WritePng(dir_ / "mana.png", CharacterSheet(48, 56, 2, 1));
    Game.PlayerName = "Arthur";
    // The prefix starts the messages the client sends back, as seen in the double test.
    Game.MsgPrefix = "Arthur,3,";
    Game.Joueur.Skin = "Chipset\\joueur.png";
    Game.Joueur.SonBlessure = "Sound\\ouille.wav";
    // The player's cell 10,10 is where its double starts; Vie 50 is the base every damage row
    // subtracts from.
    Game.Joueur.CaseX = Game.Joueur.CaseY = 10;
    Game.Joueur.Direction = 2;
    Game.Joueur.Vie = 50;
    Game.Joueur.VieMax = 80;
    Game.Joueur.CurrentMag = 20;
    Game.Joueur.MagMax = 30;
    Game.Joueur.Lvl = 2;
    Game.Joueur.Gold = 10;
    Game.Tokens = MessageTokens{};
    Game.Tables = DataTables{};
    TObjet epee;
    epee.Nom = "Ep\xE9" "e";
    // Entry 0 is an empty object, and a loot answer naming object 0 is refused.
    Game.Tables.ObjectList = {TObjet{}, epee};
    Game.Tables.MagicList = Spells();

    player = Add(new TPlayer());
    Player = player;
    // Merlin is 24 x 32 at 12,10 with VieMax 40; the rat is at 8,10 and the corpse at 6,12, the
    // cells the projectile and leap tests expect as targets.
    merlin = Add(new TMChar("Merlin", "", "", "Chipset\\joueur.png", "", "Sound\\aie.wav", "", 0, 0, 24, 32, 12, 10,
                            0, 0, 3, 0, 0, 40, kSpriteOtherPlayer, kPathNothing, 1, false));
    rat = Add(new TMChar("Rat\\1", "", "", "Chipset\\monstre.png", "", "Sound\\couine.wav", "", 0, 0, 16, 16, 8, 10,
                         0, 0, 1, 0, 0, 10, kSpriteMonster, kPathNothing, 1, false));
    corpse = Add(new TMDead("Rat\\2", "Chipset\\monstre.png", 0, 0, 16, 16, 6, 12, 0, 0, 2));

    // Each sound is recorded as name@channel, so wound sounds show @2 and heal sounds @1.
    FightHooks.PlaySound = [this](const std::string& name, int channel) {
      played.push_back(name + "@" + std::to_string(channel));
    };
    FightHooks.RefreshExperienceBar = [this] { calls.push_back("xp"); };
    services.Send = [this](const std::string& text) { sent.push_back(text); };
    // The health is recorded at the moment of the call, which is how the death test proves the
    // read comes before the health is zeroed.
    services.ReadPlayerInfo = [this] { calls.push_back("playerinfo vie " + std::to_string(Game.Joueur.Vie)); };
    services.RefreshHealthFlask = [this] { calls.push_back("vie"); };
    services.RefreshManaFlask = [this] { calls.push_back("mana"); };
  }
  void TearDown() override {
    played.clear();
    sent.clear();
    calls.clear();
    // Everything SetUp or a handler changes is reset here, so a table loop can call TearDown and
    // SetUp between rows.
    state = DispatcherState{};
    FightHooks = FightServices{};
    Game.Tables = DataTables{};
    Game.RespawnMapName.clear();
    Game.PlayerDead = false;
    CharsTest::TearDown();
  }

  // The answers' last field is an index into this list, from 0 to 7; 8 and -1 fall outside it and
  // are refused.
  static std::vector<TMagie> Spells() {
    TMagie bolt;  // 0: on the target
    bolt.Animation = "Chipset\\sort.png";
    bolt.Son = "Sound\\eclair.wav";
    bolt.AnimW = bolt.AnimH = 32;
    bolt.AnimDX = 2;
    bolt.AnimDY = -3;
    bolt.AnimDuree = 20;
    bolt.AnimAlpha = 255;
    TMagie charge;  // 1: the caster holds its pose
    charge.Genre = 6;
    charge.Son = "Sound\\charge.wav";
    charge.AnimLanceur = 30;
    TMagie ball = bolt;  // 2: a projectile
    ball.Genre = 1;
    ball.AnimW = ball.AnimH = 16;
    ball.AnimAlpha = 100;
    TMagie leap = bolt;  // 3: the caster goes to the target
    leap.Genre = 5;
    TMagie other = bolt;  // 4: nothing shown
    other.Genre = 3;
    TMagie area = bolt;  // 5: an area spell of 40 x 16
    area.AnimW = 40;
    area.AnimH = 16;
    area.ModeCible = 3;
    TMagie broken = area;  // 6: a negative width
    broken.AnimW = -40;
    TMagie silent = bolt;  // 7: no animation
    silent.Animation.clear();
    return {bolt, charge, ball, leap, other, area, broken, silent};
  }

  // Applies one answer; false when the dispatcher refused it.
  bool Run(const std::string& answer) {
    Game.RecvBuffer = answer;
    try {
      // A refused answer throws DispatchError; anything else counts as applied.
      GereMsg(Game, World, state, SpriteEngine, services);
      return true;
    } catch (const DispatchError&) {
      return false;
    }
  }

  // Merlin and the rat are TMChar, the corpse TMDead; any other sprite kind is "?".
  std::string NameOf(const TSprite* s) const {
    if (!s) return "none";
    if (s == player) return "Arthur";
    if (auto* c = dynamic_cast<const TMChar*>(s)) return c->Nom;
    if (auto* d = dynamic_cast<const TMDead*>(s)) return d->Nom;
    return "?";
  }
  std::vector<std::string> Numbers() const {
    std::vector<std::string> out;
    for (TDegat* d : All<TDegat>()) {
      // The colour is palette entry 1 of the number's picture; a number with no picture reads
      // 0,0,0.
      const SDL_Color c = d->Image ? d->Image->format->palette->colors[1] : SDL_Color{};
      out.push_back(d->Texte + " over " + NameOf(d->Owner.get()) + " " + std::to_string(c.r) + "," +
                    std::to_string(c.g) + "," + std::to_string(c.b));
    }
    return out;
  }
  std::vector<std::string> Animations() const {
    std::vector<std::string> out;
    for (TAnimation* a : All<TAnimation>())
      out.push_back(NameOf(a->Owner.get()) + " " + std::to_string(a->W) + "x" + std::to_string(a->H));
    return out;
  }

  TPlayer* player = nullptr;
  TMChar* merlin = nullptr;
  TMChar* rat = nullptr;
  TMDead* corpse = nullptr;
  DispatcherState state;
  DispatchServices services;
  std::vector<std::string> played, sent, calls;
};

struct Case {
  const char* answer;
  std::vector<std::string> numbers;
  std::vector<std::string> sounds;
  std::vector<std::string> calls;
  std::function<void(FightMessagesTest&)> check;
  std::function<void(FightMessagesTest&)> setup = nullptr;
};

// Damage over the player is orange and over others white; heals show green and mana blue in the
// rows.
const char* kOrange = "253,173,59";
const char* kWhite = "255,255,255";
std::string Over(const std::string& text, const std::string& owner, const char* colour) {
  return text + " over " + owner + " " + colour;
}

TEST_F(FightMessagesTest, HitsHealsAndLootAsATableOfAnswers) {
  // Damage rows: 12 takes Vie from 50 to 38, 0 and -3 leave it, -1 shows Miss with no sound. 60
  // takes it to -10, and 2147483647 more would pass below the 32-bit range, so that row expects
  // the health to stop at the minimum. An unknown name, or a name that left by a 3: earlier in the
  // same answer, gives no number, sound or animation.
  const std::vector<Case> cases = {
      {"dp:12|", {Over("12", "Arthur", kOrange)}, {"Sound\\ouille.wav@2"}, {"vie"},
       [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.Vie, 38); }},
      {"dp:0|", {Over("0", "Arthur", kOrange)}, {"Sound\\ouille.wav@2"}, {"vie"},
       [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.Vie, 50); }},
      {"dp:-3|", {Over("-3", "Arthur", kOrange)}, {"Sound\\ouille.wav@2"}, {"vie"},
       [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.Vie, 50); }},
      {"dp:-1|", {Over("Miss", "Arthur", kOrange)}, {}, {"vie"},
       [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.Vie, 50); }},
      {"dp:60|dp:2147483647|", {Over("60", "Arthur", kOrange), Over("2147483647", "Arthur", kOrange)},
       {"Sound\\ouille.wav@2", "Sound\\ouille.wav@2"}, {"vie", "vie"},
       [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.Vie, std::numeric_limits<std::int32_t>::min()); }},
      {"12:Arthur,15|", {Over("15", "Arthur", "0,255,0")}, {"Sound\\Holy2.wav@1"}, {"vie"},
       [](FightMessagesTest& t) {
         // Heals add to Vie: 50 + 15 = 65, 100 stops at VieMax 80, and -70 goes down to -20 with
         // no floor.
         EXPECT_EQ(Game.Joueur.Vie, 65);
         EXPECT_EQ(t.Animations(), std::vector<std::string>{"Arthur 48x56"});
       }},
      {"12:Arthur,100|", {Over("100", "Arthur", "0,255,0")}, {"Sound\\Holy2.wav@1"}, {"vie"},
       [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.Vie, 80); }},
      {"12:Arthur,-70|", {Over("-70", "Arthur", "0,255,0")}, {"Sound\\Holy2.wav@1"}, {"vie"},
       [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.Vie, -20); }},
      {"12:Merlin,7|", {Over("7", "Merlin", "0,255,0")}, {"Sound\\Holy2.wav@1"}, {},
       [](FightMessagesTest& t) {
         // A heal on another character shows its number and animation but leaves the player's
         // values and flask alone.
         EXPECT_EQ(Game.Joueur.Vie, 50);
         EXPECT_EQ(t.Animations(), std::vector<std::string>{"Merlin 48x56"});
       }},
      {"12:Personne,7|", {}, {}, {}, [](FightMessagesTest& t) { EXPECT_TRUE(t.Animations().empty()); }},
      {"3:Merlin|12:Merlin,7|", {}, {}, {}, [](FightMessagesTest& t) { EXPECT_TRUE(t.Animations().empty()); }},
      {"51:Arthur,5|", {Over("5", "Arthur", "0,0,255")}, {"Sound\\Holy2.wav@1"}, {"mana"},
       [](FightMessagesTest& t) {
         // Mana adds the same way: 20 + 5 = 25, 50 stops at MagMax 30, -50 floors at 0 with no
         // number or sound.
         EXPECT_EQ(Game.Joueur.CurrentMag, 25);
         EXPECT_EQ(t.Animations(), std::vector<std::string>{"Arthur 48x56"});
       }},
      {"51:Arthur,50|", {Over("50", "Arthur", "0,0,255")}, {"Sound\\Holy2.wav@1"}, {"mana"},
       [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.CurrentMag, 30); }},
      {"51:Arthur,-50|", {}, {}, {"mana"}, [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.CurrentMag, 0); }},
      {"51:Rat\\1,-4|", {Over("-4", "Rat\\1", "0,0,255")}, {"Sound\\Holy2.wav@1"}, {},
       [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.CurrentMag, 20); }},
      {"2:Rat\\1,9|", {Over("9", "Rat\\1", kWhite)}, {"Sound\\couine.wav@2"}, {}, nullptr},
      {"2:Merlin,9|", {Over("9", "Merlin", kWhite)}, {"Sound\\aie.wav@2"}, {}, nullptr},
      {"2:Rat\\1,-1|", {Over("Miss", "Rat\\1", kWhite)}, {}, {}, nullptr},
      {"2:Merlin,-2|", {}, {}, {},
       [](FightMessagesTest& t) {
         // A damage of -2 turns the target into a ghost drawn at half alpha, with no number.
         EXPECT_TRUE(t.merlin->Fantome);
         ASSERT_NE(t.merlin->Image, nullptr);
         EXPECT_EQ(t.merlin->Image->format->alpha, 128);
       }},
      {"2:Rat\\2,5|", {Over("5", "Rat\\2", kWhite)}, {}, {}, nullptr},  // a corpse has no wound sound
      {"2:Personne,5|", {}, {}, {}, nullptr},
      {"52:1500,100,150,300,3,2,4,2|",
       {Over("LEVEL UP!!", "Arthur", kWhite), Over("Trouv\xE9 : Ep\xE9" "e", "Arthur", kWhite)},
       {"Sound\\Holy2.wav@0", "Sound\\Holy2.wav@0"}, {"xp"},
       [](FightMessagesTest& t) {
         // Fields in order: gold, level XP, current XP, next XP, level, level points, inventory
         // slot, object. Level 2 to 3 adds LEVEL UP, and object 2 in slot 4 adds the found
         // message.
         const PlayerRecord& p = Game.Joueur;
         EXPECT_EQ(p.Gold, 1500);
         EXPECT_EQ(p.LevelXP, 100);
         EXPECT_EQ(p.CurrentXP, 150);
         EXPECT_EQ(p.NextXP, 300);
         EXPECT_EQ(p.Lvl, 3);
         EXPECT_EQ(p.LvlPoint, 2);
         EXPECT_EQ(p.Inventaire[4], 2);
       }},
      {"52:9000000000,1,2,3,2,0,-1,0|", {}, {}, {"xp"},
       [](FightMessagesTest& t) {
         // Gold above the 32-bit range is kept whole; a level equal to the current one adds no
         // LEVEL UP, and slot -1 leaves the inventory untouched.
         EXPECT_EQ(Game.Joueur.Gold, 9000000000LL);
         EXPECT_EQ(Game.Joueur.Lvl, 2);
         EXPECT_EQ(Game.Joueur.Inventaire, (std::array<std::int16_t, kInventaireCount>{}));
       }},
      {"52:1,1,2,3,2,0,100,1|", {Over("Trouv\xE9 : ", "Arthur", kWhite)}, {"Sound\\Holy2.wav@0"}, {"xp"},
       [](FightMessagesTest& t) { EXPECT_EQ(Game.Joueur.Inventaire[100], 1); }},
  };
  // Each row runs on a fresh fixture so no row sees another's sprites, sounds or player values.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TearDown();
    SetUp();
    if (c.setup) c.setup(*this);
    clock_.QueueRandom(2);
    ASSERT_TRUE(Run(c.answer));
    EXPECT_EQ(Numbers(), c.numbers);
    EXPECT_EQ(played, c.sounds);
    EXPECT_EQ(calls, c.calls);
    if (c.check) c.check(*this);
  }
}

TEST_F(FightMessagesTest, BadFieldsAndNumbersOutsideTheirTablesRefuseTheAnswer) {
  const char* answers[] = {
      "52:1500,100,150,300,3,2,4,99|",   // no such object
      "52:1500,100,150,300,3,2,4,0|",    // object 0 in a slot
      "52:1500,100,150,300,3,2,101,1|",  // beyond the inventory
      "52:1500,100,150,300,3,2,4|",      // a field missing
      "41:Merlin,Rat\\1,8|",             // no such spell
      "41:Merlin,Rat\\1,-1|",
      "43:Merlin,10,10,1,99|",
      "dp:beaucoup|",
      "2:Rat\\1,9x|",
      "12:Arthur,|",
      "9:Village,12,14,77|",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    TearDown();
    SetUp();
    // A valid dp:5 follows each bad answer; Vie staying 50 rather than 45 shows the rest of the
    // answer was dropped.
    EXPECT_FALSE(Run(std::string(answer) + "dp:5|"));
    // Nothing of it applied, and the rest of the answer dropped.
    EXPECT_EQ(Game.Joueur.Gold, 10);
    EXPECT_EQ(Game.Joueur.Lvl, 2);
    EXPECT_EQ(Game.Joueur.Vie, 50);
    EXPECT_FALSE(Game.PlayerDead);
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(Numbers().empty());
  }
}

TEST_F(FightMessagesTest, DeathClosesEveryWindowAndStartsTheCount) {
  Game.InDialogue = true;
  Game.EquipOpen = Game.InvSelectOpen = Game.InvOrMagicOpen = Game.ChatInputOpen = Game.InputMode = true;
  Game.MenuOpen = Game.StatsOpen = Game.YesNoOpen = Game.MagasinOpen = Game.CoffreOpen = true;
  Game.SelectionActive = Game.EchangeOpen = true;
  World.ScriptChanged = true;
  World.ScriptWait = 12;
  Game.DeathTimer = 99;
  // Fields: map name, respawn X and Y, XP, gold, reputation; the 70-character name is kept to its
  // first 50.
  ASSERT_TRUE(Run("9:" + std::string(70, 'V') + ",12,14,77,900,-5|"));
  // The player data are read first; the health is set to 0 after it.
  EXPECT_EQ(calls, (std::vector<std::string>{"playerinfo vie 50", "vie"}));
  EXPECT_EQ(Game.Joueur.Vie, 0);
  EXPECT_EQ(Game.Joueur.CurrentXP, 77);
  EXPECT_EQ(Game.Joueur.Gold, 900);
  EXPECT_EQ(Game.Joueur.Reputation, -5);
  EXPECT_EQ(Game.RespawnMapName, std::string(50, 'V'));
  EXPECT_EQ(Game.RespawnX, 12);
  EXPECT_EQ(Game.RespawnY, 14);
  EXPECT_EQ(Game.SkinSurface->format->alpha, 128);
  for (bool flag : {Game.EquipOpen, Game.InvSelectOpen, Game.InDialogue, Game.InvOrMagicOpen, Game.ChatInputOpen,
                    Game.InputMode, Game.MenuOpen, Game.StatsOpen, Game.YesNoOpen, Game.MagasinOpen, Game.CoffreOpen,
                    Game.SelectionActive, Game.EchangeOpen, World.ScriptChanged})
    EXPECT_FALSE(flag);
  EXPECT_TRUE(Game.PlayerDead);
  EXPECT_EQ(Game.DeathTimer, 0);
  EXPECT_EQ(World.ScriptWait, 0);

  // Outside a dialogue the player data are not read.
  TearDown();
  SetUp();
  // Outside a dialogue; X 70000 is stored in a 16-bit field, so the expected value is the same
  // cast.
  ASSERT_TRUE(Run("9:Village,70000,-1,0,0,0|"));
  EXPECT_EQ(calls, std::vector<std::string>{"vie"});
  EXPECT_EQ(Game.RespawnX, static_cast<std::int16_t>(70000));
}

TEST_F(FightMessagesTest, SpellsOnACharacterAndTheCastersHeldPose) {
  // The sound plays for all four casts, but no animation appears for Personne, who has no sprite.
  ASSERT_TRUE(Run("41:Merlin,Rat\\1,0|41:Merlin,Rat\\2,0|41:Merlin,Arthur,0|41:Merlin,Personne,0|"));
  EXPECT_EQ(played, std::vector<std::string>(4, "Sound\\eclair.wav@1"));
  EXPECT_EQ(Animations(), (std::vector<std::string>{"Rat\\1 32x32", "Rat\\2 32x32", "Arthur 32x32"}));
  TAnimation* a = All<TAnimation>()[0];
  EXPECT_EQ(a->DX, 2);
  EXPECT_EQ(a->DY, -3);
  EXPECT_EQ(a->Duree, 20);

  // Genre 6 without animation: the caster still holds its pose.
  ASSERT_TRUE(Run("41:Rat\\1,Merlin,1|"));
  EXPECT_EQ(rat->EtatAnim, kAnimHeld);
  EXPECT_EQ(rat->DureeEtat, 30);
  EXPECT_EQ(rat->CompteurEtat, 0);
  // Not when its name has left, nor for the local player.
  merlin->EtatAnim = kAnimNormal;
  ASSERT_TRUE(Run("3:Merlin|41:Merlin,Rat\\1,1|41:Arthur,Rat\\1,1|"));
  EXPECT_EQ(player->EtatAnim, kAnimNormal);

  // Any other kind: only the sound.
  played.clear();
  // Spells 4 and 7 must add no sprite at all.
  const std::size_t sprites = SpriteEngine->Sprites.Count();
  ASSERT_TRUE(Run("41:Rat\\1,Arthur,4|41:Rat\\1,Arthur,7|"));
  EXPECT_EQ(played, (std::vector<std::string>{"Sound\\eclair.wav@1", "Sound\\eclair.wav@1"}));
  EXPECT_EQ(SpriteEngine->Sprites.Count(), static_cast<int>(sprites));
}

TEST_F(FightMessagesTest, AProjectileWalksFromTheCasterToTheTarget) {
  // The shot starts at Merlin's cell 12,10, aims at the corpse's 6,12 and vanishes on arrival,
  // with the spell's 16 size and alpha 100.
  ASSERT_TRUE(Run("41:Merlin,Rat\\2,2|"));
  TMChar* shot = nullptr;
  for (TMChar* c : All<TMChar>())
    if (c->Chipset == "Chipset\\sort.png") shot = c;
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->ID, kSpritePlain);
  EXPECT_EQ(shot->PosX, 12);
  EXPECT_EQ(shot->PosY, 10);
  EXPECT_EQ(shot->Direction, 3);
  EXPECT_EQ(shot->CibleX, 6);
  EXPECT_EQ(shot->CibleY, 12);
  EXPECT_EQ(shot->FinTrajet, kPathVanish);
  EXPECT_EQ(shot->Vitesse, 3);
  EXPECT_EQ(shot->W, 16);
  ASSERT_NE(shot->Image, nullptr);
  EXPECT_EQ(shot->Image->format->alpha, 100);

  // No projectile without caster or target, or from a caster that left.
  const int count = static_cast<int>(All<TMChar>().size());
  // Unknown caster, unknown target, and a rat that left before casting: none adds a character.
  ASSERT_TRUE(Run("41:Personne,Rat\\1,2|41:Merlin,Personne,2|3:Rat\\1|41:Rat\\1,Merlin,2|"));
  EXPECT_EQ(static_cast<int>(All<TMChar>().size()), count);
}

TEST_F(FightMessagesTest, AnotherCasterIsCarriedToItsTarget) {
  // The caster sprite is killed and a live copy with the same size and VieMax walks to the rat's
  // cell 8,10 in its attack pose, while the animation lands on the rat.
  ASSERT_TRUE(Run("41:Merlin,Rat\\1,3|"));
  EXPECT_TRUE(merlin->IsDead);
  TMChar* copy = nullptr;
  for (TMChar* c : All<TMChar>())
    if (c->Nom == "Merlin" && !c->IsDead) copy = c;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ID, kSpriteOtherPlayer);
  EXPECT_EQ(copy->PosX, 12);
  EXPECT_EQ(copy->CibleX, 8);
  EXPECT_EQ(copy->CibleY, 10);
  EXPECT_EQ(copy->EtatAnim, kAnimAttack);
  EXPECT_EQ(copy->FinTrajet, kPathGiveBack);
  EXPECT_EQ(copy->W, 24);
  EXPECT_EQ(copy->VieMax, 40);
  EXPECT_EQ(Animations(), std::vector<std::string>{"Rat\\1 32x32"});
  // Its name counts as left for the next answer.
  EXPECT_EQ(state.PartisAvant, std::vector<std::string>{"Merlin"});
  EXPECT_TRUE(sent.empty());
}

TEST_F(FightMessagesTest, TheLocalPlayerIsCarriedByADouble) {
  ASSERT_TRUE(Run("41:Arthur,Rat\\1,3|"));
  MessageTokens tokens;
  // SetUp resets Game.Tokens, so the first spell token of a fresh MessageTokens is the one sent;
  // both messages start with the player's prefix.
  EXPECT_EQ(sent, (std::vector<std::string>{"186:Arthur,3," + std::to_string(tokens.Next(TokenKind::Spell)),
                                            "7:Arthur,3,1,8,10,2"}));
  EXPECT_FALSE(Player);
  EXPECT_TRUE(player->IsDead);
  TMChar* twin = nullptr;
  for (TMChar* c : All<TMChar>())
    if (c->Chipset == "Chipset\\joueur.png" && c->Nom.empty()) twin = c;
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->PosX, 10);
  EXPECT_EQ(twin->PosY, 10);
  EXPECT_EQ(twin->CibleX, 8);
  EXPECT_EQ(twin->FinTrajet, kPathGiveBack);
  EXPECT_EQ(twin->EtatAnim, kAnimAttack);
  // While the double walks there is no player sprite: nothing more happens.
  sent.clear();
  // Player is null while the double walks, so a second cast sends nothing.
  ASSERT_TRUE(Run("41:Arthur,Rat\\1,3|"));
  EXPECT_TRUE(sent.empty());
}

TEST_F(FightMessagesTest, AreaSpellsOnAGridOfCells) {
  // Radius 0: one animation on the cell.
  ASSERT_TRUE(Run("43:Merlin,10,10,0,5|"));
  auto anims = All<TAnimation>();
  ASSERT_EQ(anims.size(), 1u);
  EXPECT_EQ(anims[0]->PosX, 10);
  EXPECT_EQ(anims[0]->PosY, 10);
  EXPECT_FALSE(anims[0]->Owner);
  EXPECT_TRUE(played.empty());  // no sound
  SpriteEngine->Clear();

  // Width 40 (step 3), height 16 (step 2), radius 2: columns x-4, x-1, x+2,
  // rows y-2, y, y+2.
  ASSERT_TRUE(Run("43:Merlin,10,10,2,5|"));
  std::vector<std::pair<int, int>> cells;
  for (TAnimation* a : All<TAnimation>()) cells.push_back({a->PosX, a->PosY});
  // Cells come column by column, each column top to bottom.
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{
                       {6, 8}, {6, 10}, {6, 12}, {9, 8}, {9, 10}, {9, 12}, {12, 8}, {12, 10}, {12, 12}}));
  EXPECT_EQ(All<TAnimation>()[0]->DX, 2);
  SpriteEngine->Clear();

  // Cast by the player with a spell aimed at the ground: the step being walked.
  World.DecalagePasX = 3;
  World.DecalagePasY = -2;
  ASSERT_TRUE(Run("43:Arthur,10,10,0,5|43:Merlin,10,10,0,5|"));
  anims = All<TAnimation>();
  ASSERT_EQ(anims.size(), 2u);
  // The player's cast adds the step being walked to the spell's offsets: 2 + 3 = 5 and -3 - 2 =
  // -5; Merlin's keeps 2.
  EXPECT_EQ(anims[0]->DX, 5);
  EXPECT_EQ(anims[0]->DY, -5);
  EXPECT_EQ(anims[1]->DX, 2);
  SpriteEngine->Clear();

  // A negative width would never advance; an empty animation shows nothing.
  ASSERT_TRUE(Run("43:Merlin,10,10,3,6|43:Merlin,10,10,3,7|"));
  EXPECT_TRUE(All<TAnimation>().empty());
}

TEST_F(FightMessagesTest, AHugeAreaOnlyFillsTheCellsInView) {
  // Radii and coordinates near the int limits must still finish and only place cells within 26 of
  // the view around 10,10.
  ASSERT_TRUE(Run("43:Merlin,10,10,2000000000,5|43:Merlin,-2000000000,2000000000,2000000000,5|"));
  const auto anims = All<TAnimation>();
  EXPECT_FALSE(anims.empty());
  for (TAnimation* a : anims) {
    EXPECT_LE(std::abs(a->PosX - 10), 26);
    EXPECT_LE(std::abs(a->PosY - 10), 26);
  }
  // Far from the view: nothing.
  SpriteEngine->Clear();
  // A radius of 3 around 5000,5000 reaches no cell in view.
  ASSERT_TRUE(Run("43:Merlin,5000,5000,3,5|"));
  EXPECT_TRUE(All<TAnimation>().empty());
}

TEST_F(FightMessagesTest, WithoutAnEngineNothingIsCreated) {
  TSpriteEngine* engine = SpriteEngine;
  const int before = engine->Sprites.Count();
  Game.RecvBuffer = "dp:5|12:Arthur,3|43:Merlin,10,10,2,5|41:Merlin,Rat\\1,2|52:1,1,2,3,3,0,1,1|";
  // With a null engine the player's values still change: 50 - 5 + 3 = 48 and object 1 goes into
  // slot 1, but no sprite is added.
  GereMsg(Game, World, state, nullptr, services);
  EXPECT_EQ(Game.Joueur.Vie, 48);
  EXPECT_EQ(Game.Joueur.Inventaire[1], 1);
  EXPECT_EQ(engine->Sprites.Count(), before);
}

// The same handlers reached the way the game reaches them: a poll over
// loopback whose answer the poll step hands to the dispatcher.
class FightPollTest : public LinkTest {};

TEST_F(FightPollTest, APollAnswerOfFightMessages) {
  auto world = std::make_shared<LinkWorld>();
  // The first answer holds two dp messages, each refreshing the flask once, and the death adds the
  // third refresh.
  world->PollAnswers = {"dp:7|52:250,10,20,30,4,1,-1,0|dp:-1|", "9:Village,3,4,5,6,7|"};
  server.Run(ServeLink(world));
  Connect();
  g->PlayerName = "Arthur";
  g->MsgPrefix = "Arthur,3,";
  g->Joueur.Vie = 40;
  g->Joueur.Lvl = 3;
  g->AttacksSincePoll = 2;
  DispatcherState state;
  DispatchServices services;
  int flasks = 0;
  services.RefreshHealthFlask = [&] { ++flasks; };
  // Resetting the controls on each answer is what brings AttacksSincePoll from 2 back to 0.
  g->Hooks.BeforePollAnswer = [this] { ResetControlsOnAnswer(*g); };
  g->Hooks.GereMsg = [&] { GereMsg(*g, World, state, nullptr, services); };

  // Polls until the flask count reaches the wanted number, up to 500 tries with a 2 ms pause
  // between them.
  auto answered = [&](int answers) {
    for (int i = 0; i < 500 && flasks < answers; ++i) {
      PollStep(*g);
      if (flasks < answers) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return flasks >= answers;
  };
  ASSERT_TRUE(answered(2));
  // 40 - 7 = 33; the later dp:-1 is a miss and leaves it.
  EXPECT_EQ(g->Joueur.Vie, 33);
  EXPECT_EQ(g->Joueur.Gold, 250);
  EXPECT_EQ(g->Joueur.Lvl, 4);
  EXPECT_EQ(g->AttacksSincePoll, 0);
  EXPECT_EQ(g->Poll.PollErrorCount, 0);

  ASSERT_TRUE(answered(3));
  EXPECT_TRUE(g->PlayerDead);
  EXPECT_EQ(g->Joueur.Vie, 0);
  EXPECT_EQ(g->RespawnMapName, "Village");
  World.ScriptWait = 0;
  Finish();
  int polls = 0;
  // Each poll message starts with 66:, and two answers need exactly two polls.
  for (const std::string& m : server.Received()) polls += m.rfind("66:", 0) == 0 ? 1 : 0;
  EXPECT_EQ(polls, 2);
}

}  // namespace
}  // namespace qm::test
