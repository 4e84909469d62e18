// The spell list, its quick-slot binding and choice, and the casting: the
// target kinds by spell mode and zone, the KQ switch, the refusals, the
// messages of known spells and scrolls, the last target, the cast end.
#include <SDL_net.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/graphics/character_sprites.h"
#include "client/graphics/player_sprite.h"
#include "client/play/player_controls.h"
#include "client/windows/game_menu.h"
#include "client/windows/item_use.h"
#include "client/windows/spell_casting.h"
#include "client/windows/spell_menu.h"
#include "client/windows/target_cursor.h"
#include "shared/transport.h"
#include "tests/client/window_harness.h"
#include "tests/server/test_server.h"

namespace qm {
namespace {

using test::WindowTest;

// Spell numbers of the table the tests use.
enum Spell {
  // Each value is one more than its row in the table SetUp builds, so Aim subtracts 1 to get
  // Game.SortChoisi, and kFeu - 1 is Feu's index.
  kSoin = 1,      // mode 0: starts on the player
  kFeu,           // mode 1: starts on the monsters
  kEclair,        // mode 2: cast at once on the player
  kAura,          // kind 6: no target
  kRevie,         // kind 4: ghosts only
  kOnde,          // mode 3
  kBizarre,       // mode 7
  kCharge,        // kind 5
};

// Each test starts with eight spells, a scroll and a potion, the player sprite on tile 20,20 with
// 40 of 40 mana, and the target hook wired to the real routine.
class SpellTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Every spell gets caster animation 30, which the cast tests read back as player->AnimSort.
    auto spell = [](const std::string& name, int mode, int genre, int cost) {
      TMagie m;
      m.Nom = name;
      m.Description = name == "Soin" ? "Soigne un peu." : "";
      m.ModeCible = static_cast<std::int16_t>(mode);
      m.Genre = static_cast<std::int16_t>(genre);
      m.CoutMana = cost;
      m.AnimLanceur = 30;
      return m;
    };
    // Costs as the tests trace them: Soin 5 (40 to 35), Feu 4 (to 36), Eclair and Aura 3 (to 37),
    // Charge 2 (to 38).
    Game.Tables.MagicList = {spell("Soin", 0, 0, 5),    spell("Feu", 1, 0, 4),    spell("Eclair", 2, 0, 3),
                             spell("Aura", 0, 6, 3),    spell("Revie", 0, 4, 6),  spell("Onde", 3, 0, 2),
                             spell("Bizarre", 7, 0, 1), spell("Charge", 1, 5, 2)};
    // This scroll is what Read puts in a slot; changing ObjectList[0].Sort changes which spell
    // reading it casts.
    TObjet scroll;
    scroll.Nom = "Parchemin de feu";
    scroll.Sort = kFeu;
    TObjet potion;
    potion.Nom = "Potion";
    potion.Vie = 10;
    Game.Tables.ObjectList = {scroll, potion};
    // Known spells out of table order: the messages name the place in the list.
    auto& known = Game.Joueur.SortsConnus;
    // In the expected messages, the field after the target name is this place plus one: Feu at
    // place 0 is sent as 1, Soin at 1 as 2, Charge at 7 as 8.
    known[0] = kFeu;
    known[1] = kSoin;
    known[2] = kEclair;
    known[3] = kAura;
    known[4] = kRevie;
    known[5] = kOnde;
    known[6] = kBizarre;
    known[7] = kCharge;

    Game.PlayerName = "Arthur";
    Game.MsgPrefix = "Arthur,3,";
    Game.NameMap = "Arthur,3";
    // Characters are placed in tiles relative to this spot, so a wolf at 21,20 is the nearest
    // target in most tests.
    Game.Joueur.CaseX = 20;
    Game.Joueur.CaseY = 20;
    Game.Joueur.CurrentMag = 40;
    Game.Joueur.MagMax = 40;
    Game.Joueur.SonConcentration = "Sound\\magie.wav";
    // Zone 1 is where the casts succeed; in zone 0, Feu, Onde and Aura are refused with
    // kSortImpossible.
    World.ZoneType = 1;
    // The sprite is also set as the global Player that the casting code checks; tests clear Player
    // so that the cursor finds no player, then restore it.
    player = new TPlayer();
    engine->AddSprite(player);
    Player = player;
    // The menu and the quick keys open the cursor through this hook, so it must reach the real
    // OpenSpellTarget for those paths.
    ControlHooks.OpenSpellTarget = [](std::uint8_t kind) { OpenSpellTarget(kind); };
  }

  TMChar* AddCharacter(const std::string& name, int x, int y, std::uint8_t kind) {
    auto* c = new TMChar(name, "", "", "", "", "", "", 0, 0, 24, 32, x, y, 0, 0, 2, 0, 0, 10, kind, 0, 1, false);
    engine->AddSprite(c);
    return c;
  }
  // The cursor for a known spell, as the list and the quick keys open it.
  TSelectMChar* Aim(int spell) {
    // ParcheminEnCours -1 means no scroll is being read, which is also the value a cast leaves
    // behind.
    Game.SortChoisi = spell - 1;
    Game.ParcheminEnCours = -1;
    // The cast or refusal can happen inside this call; Aura leaves no cursor, so Aim returns
    // nullptr for it.
    OpenSpellTarget(FirstSpellTargetKind(Game.SortChoisi));
    return Cursor();
  }
  // The cursor for the scroll in an inventory slot, as item use opens it.
  TSelectMChar* Read(int slot) {
    // The slot gets object 1, the scroll, and goes through item use just as the inventory would
    // use it.
    Game.Joueur.Inventaire[static_cast<std::size_t>(slot)] = 1;
    UtiliseObjet(slot);
    return Cursor();
  }
  TSelectMChar* Cursor() const {
    // Only a single cursor counts, so a cursor left over from an earlier case makes this nullptr
    // and the next ASSERT fails.
    auto all = All<TSelectMChar>();
    return all.size() == 1 ? all[0] : nullptr;
  }
  // A key for one frame, then the frames that make the counter ready again.
  void Press(int key) {
    // Tests that must look at the state right after the key's own frame, such as the closing
    // notices, do hold, step and release by hand.
    Hold({key});
    Frame();
    Release();
    Frames(10);
  }
  void Ready() { Frames(10); }
  std::vector<std::string> Notices() const { return Windows.ChatHistory; }
  // Every window and cursor gone, the counters as at start.
  void CloseAll() {
    // Clearing both flags makes the cursor and the list close themselves; the two frames let them
    // go before the counters and records are reset for the next case.
    Game.SelectionActive = false;
    Game.InvOrMagicOpen = false;
    Frames(2);
    Windows.CompteurSort = 0;
    sent.clear();
    Windows.ChatHistory.clear();
    TakeSounds();
  }

  TPlayer* player = nullptr;
};

// Read with the next test, the Soin rows go player, other players, monsters, then player again;
// Feu stays on monsters in zones 0 and 1, and in zone 2 it toggles with other players.
TEST_F(SpellTest, FirstKindAndTheKqSwitchByModeAndZoneAsTable) {
  TMChar* bob = AddCharacter("Bob", 24, 20, kSpriteOtherPlayer);
  TMChar* wolf = AddCharacter("Loup\\1", 18, 22, kSpriteMonster);
  struct Case {
    int spell, zone;
    std::vector<int> kinds;  // the first kind, then after each KQ
  };
  for (const Case& k : std::vector<Case>{
           {kSoin, 1, {1, 2, 6, 1}},
           {kSoin, 3, {1, 2, 6, 1}},
           {kFeu, 0, {6, 6, 6}},
           {kFeu, 1, {6, 6, 6}},
           {kFeu, 2, {6, 2, 6, 2}},
       }) {
    SCOPED_TRACE(testing::Message() << "spell " << k.spell << " zone " << k.zone);
    World.ZoneType = k.zone;
    TSelectMChar* t = Aim(k.spell);
    ASSERT_NE(t, nullptr);
    std::vector<int> kinds{t->TypeCible};
    Ready();
    for (std::size_t i = 1; i < k.kinds.size(); ++i) {
      Press(K().KQ);
      kinds.push_back(t->TypeCible);
      // A character kind must put the cursor on that character; the player kind has no TMChar, so
      // the position is checked against the player sprite.
      const TMChar* want = t->TypeCible == kSpriteMonster ? wolf : (t->TypeCible == kSpriteOtherPlayer ? bob : nullptr);
      if (want) {
        EXPECT_EQ(t->Cible.get(), want);
        EXPECT_EQ(t->X, want->X);
      } else {
        // The cursor is centred as a 24 by 32 box on the player's box, then shifted 1 left and 4
        // up.
        EXPECT_EQ(t->X, player->X + (player->W - 24) / 2 - 1);
        EXPECT_EQ(t->Y, player->Y + (player->H - 32) / 2 - 4);
      }
    }
    EXPECT_EQ(kinds, k.kinds);
    // Switching kinds alone never closes the cursor or sends anything.
    EXPECT_TRUE(Game.SelectionActive);
    EXPECT_TRUE(sent.empty());
    CloseAll();
  }
}

TEST_F(SpellTest, WithoutMonstersTheSwitchFallsBackToPlayersThenFindsNoTarget) {
  TMChar* bob = AddCharacter("Bob", 24, 20, kSpriteOtherPlayer);
  TSelectMChar* t = Aim(kSoin);
  Ready();
  Press(K().KQ);
  EXPECT_EQ(t->TypeCible, kSpriteOtherPlayer);
  EXPECT_EQ(t->Cible.get(), bob);
  // Monsters: none; the selection keeps the player it was given.
  Press(K().KQ);
  EXPECT_EQ(t->TypeCible, kSpriteMonster);
  EXPECT_EQ(t->Cible.get(), bob);
  Press(K().KQ);
  EXPECT_EQ(t->TypeCible, kSpritePlayer);
  CloseAll();

  // Killing Bob and stepping one frame removes him, so a KQ from the player finds neither other
  // players nor monsters.
  bob->Kill();
  Frame();
  t = Aim(kSoin);
  Ready();
  SpriteRef<TSprite> ref = t;
  Hold({K().KQ});
  Frame();
  Release();
  // With no target, the cursor posts kSortSansCible and closes at once; the sprite is gone a frame
  // later, and no mana is spent.
  EXPECT_EQ(Notices(), (std::vector<std::string>{kSortSansCible}));
  EXPECT_FALSE(Game.SelectionActive);
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Game.Joueur.CurrentMag, 40);
}

TEST_F(SpellTest, ArrowsStepAlongXAndYAmongMonsters) {
  // Feu starts on the nearest monster, one tile to the right; Right steps to the next one along X,
  // Left steps back, and Down steps along Y.
  TMChar* near = AddCharacter("Loup\\1", 21, 20, kSpriteMonster);
  TMChar* right = AddCharacter("Loup\\2", 26, 20, kSpriteMonster);
  TMChar* below = AddCharacter("Loup\\3", 20, 30, kSpriteMonster);
  TSelectMChar* t = Aim(kFeu);
  EXPECT_EQ(t->Cible.get(), near);
  Ready();
  Press(K().KRIGHT);
  EXPECT_EQ(t->Cible.get(), right);
  Press(K().KLEFT);
  EXPECT_EQ(t->Cible.get(), near);
  Press(K().KDOWN);
  EXPECT_EQ(t->Cible.get(), below);
  // Past the last one there is none: no wrap-around, the cursor closes.
  Hold({K().KDOWN});
  Frame();
  Release();
  EXPECT_EQ(Notices(), (std::vector<std::string>{kSortSansCible}));
  EXPECT_FALSE(Game.SelectionActive);
}

TEST_F(SpellTest, FiringRefusalsAndCastsAsTable) {
  AddCharacter("Loup\\1", 21, 20, kSpriteMonster);
  struct Case {
    const char* what;
    int spell, zone, mana;
    bool blocked, bloqueMagie;
    std::vector<std::string> sent, notices;
    int manaAfter;
    bool open;  // the cursor stays open
    std::int32_t pose;
  };
  // In this table only BloqueMagie closes the cursor on a refusal; refusals for cost, zone, mode
  // or PlayerBlocked keep it open for another try.
  const std::vector<Case> cases{
      {"self", kSoin, 0, 40, false, false, {"14:Arthur,3,Arthur,2,2"}, {}, 35, false, kAnimSpell},
      {"monster", kFeu, 1, 40, false, false, {"107:Arthur,3,Loup\\1,1,1"}, {}, 36, false, kAnimSpell},
      {"monster spell in zone 0", kFeu, 0, 40, false, false, {}, {kSortImpossible}, 40, true, kAnimNormal},
      {"too little mana", kSoin, 1, 4, false, false, {}, {kSortManaManque}, 4, true, kAnimNormal},
      {"kind 5 while blocked", kCharge, 1, 40, true, false, {}, {kSortBloque}, 40, true, kAnimNormal},
      {"kind 5", kCharge, 1, 40, false, false, {"107:Arthur,3,Loup\\1,8,1"}, {}, 38, false, kAnimSpell},
      {"mode outside 0 to 3", kBizarre, 1, 40, false, false, {}, {kSortImpossible}, 40, true, kAnimNormal},
      {"magic blocked", kSoin, 1, 40, false, true, {}, {kSortImpossible}, 40, false, kAnimNormal},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    World.ZoneType = k.zone;
    Game.Joueur.CurrentMag = k.mana;
    Game.PlayerBlocked = k.blocked;
    Game.Joueur.BloqueMagie = k.bloqueMagie;
    // A successful cast leaves the pose at kAnimSpell, so it is reset before each row.
    player->EtatAnim = kAnimNormal;
    calls.clear();
    Aim(k.spell);
    Ready();
    Hold({K().KRETURN});
    Frame();
    Release();
    EXPECT_EQ(sent, k.sent);
    EXPECT_EQ(Notices(), k.notices);
    EXPECT_EQ(Game.Joueur.CurrentMag, k.manaAfter);
    EXPECT_EQ(Game.SelectionActive, k.open);
    EXPECT_EQ(player->EtatAnim, k.pose);
    // A cast copies the spell's caster animation into AnimSort, restarts CompteurAction and plays
    // the concentration sound set in SetUp once.
    if (k.pose == kAnimSpell) {
      EXPECT_EQ(player->AnimSort, 30);
      EXPECT_EQ(player->CompteurAction, 0);
      const auto s = TakeSounds();
      ASSERT_EQ(s.size(), 1u);
      // rfind at position 0 checks only the prefix and leaves the sound's suffix unchecked.
      EXPECT_EQ(s[0].rfind("Sound\\magie.wav@", 0), 0u);
      EXPECT_EQ(calls, (std::vector<std::string>{"mana"}));
    }
    // Each row undoes the flags it set, so the next row starts from SetUp's state.
    Game.PlayerBlocked = false;
    Game.Joueur.BloqueMagie = false;
    Game.Joueur.SortsConnus[1] = kSoin;
    CloseAll();
  }
}

TEST_F(SpellTest, AForgottenSpellOrAMissingPlayerCastsNothingAndTakesNoMana) {
  AddCharacter("Loup\\1", 21, 20, kSpriteMonster);
  // Forgotten after the cursor opened: refused, nothing sent, nothing taken.
  for (int spell : {kSoin, kFeu}) {
    SCOPED_TRACE(spell);
    Aim(spell);
    Ready();
    // The list is emptied after the cursor opened; Space fires like Return, and kSortInconnu
    // refuses the cast before any mana, pose or sound.
    Game.Joueur.SortsConnus = {};
    Hold({K().KSPACE});
    Frame();
    Release();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Notices(), (std::vector<std::string>{kSortInconnu}));
    EXPECT_EQ(Game.Joueur.CurrentMag, 40);
    EXPECT_EQ(player->EtatAnim, kAnimNormal);
    EXPECT_TRUE(TakeSounds().empty());
    Game.Joueur.SortsConnus[0] = kFeu;
    Game.Joueur.SortsConnus[1] = kSoin;
    CloseAll();
  }
  // A script's double stands in: the cursor closes and nothing is cast.
  TSelectMChar* t = Aim(kSoin);
  ASSERT_NE(t, nullptr);
  SpriteRef<TSprite> ref = t;
  // With no player, the cursor closes during Ready's frames without any key and is removed one
  // frame later.
  Player = nullptr;
  Ready();
  EXPECT_FALSE(Game.SelectionActive);
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(sent.empty());
  // Eclair casts at its first step; without the player it does not.
  EXPECT_EQ(Aim(kEclair), nullptr);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Game.Joueur.CurrentMag, 40);
  Player = player;
}

TEST_F(SpellTest, ModesTwoAndThreeCastAtTheFirstStepAndClose) {
  // Eclair's mode 2 casts inside Aim: the message goes out, 3 mana is taken (40 to 37) and the
  // cursor is already closing.
  SpriteRef<TSprite> ref = Aim(kEclair);
  EXPECT_EQ(sent, (std::vector<std::string>{"14:Arthur,3,Arthur,3,2"}));
  EXPECT_FALSE(Game.SelectionActive);
  EXPECT_EQ(Game.Joueur.CurrentMag, 37);
  EXPECT_EQ(player->EtatAnim, kAnimSpell);
  Frame();
  EXPECT_FALSE(ref);
  CloseAll();
  // In zone 0, Onde's mode 3 is refused at the same first step with kSortImpossible, and the
  // cursor closes without sending.
  World.ZoneType = 0;
  ref = Aim(kOnde);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Notices(), (std::vector<std::string>{kSortImpossible}));
  EXPECT_FALSE(Game.SelectionActive);
  Frame();
  EXPECT_FALSE(ref);
}

TEST_F(SpellTest, ASpellWithoutTargetCastsAtOnceWithoutTheCastingSound) {
  World.ZoneType = 0;
  EXPECT_EQ(Aim(kAura), nullptr);
  EXPECT_EQ(Notices(), (std::vector<std::string>{kSortImpossible}));
  EXPECT_TRUE(sent.empty());
  CloseAll();
  World.ZoneType = 1;
  calls.clear();
  EXPECT_EQ(Aim(kAura), nullptr);
  EXPECT_FALSE(Game.SelectionActive);
  // The target name is empty, 40 - 3 leaves 37 mana, the pose is kAnimHeld rather than kAnimSpell,
  // no sound plays, and the hooks run vie then mana.
  EXPECT_EQ(sent, (std::vector<std::string>{"1:Arthur,3,,4,0"}));
  EXPECT_EQ(Game.Joueur.CurrentMag, 37);
  EXPECT_EQ(player->EtatAnim, kAnimHeld);
  EXPECT_EQ(player->AnimSort, 30);
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_EQ(calls, (std::vector<std::string>{"vie", "mana"}));
}

// However the cursor ends, closed by its Draw or killed by the step routine
// first, its last Draw pauses the client once.
TEST_F(SpellTest, EveryEndOfTheCursorPausesOnceAsTable) {
  AddCharacter("Loup\\1", 21, 20, kSpriteMonster);
  struct Case {
    const char* what;
    std::function<void()> end;
  };
  const std::vector<Case> cases{
      {"Escape", [&] { Aim(kFeu); Ready(); Press(K().KESCAPE); }},
      {"a cast on a monster", [&] { Aim(kFeu); Ready(); Press(K().KRETURN); }},
      {"a cast at the first step", [&] { Aim(kEclair); }},
      {"no target to the right", [&] { Aim(kFeu); Ready(); Press(K().KRIGHT); }},
      {"a spell without target", [&] { Aim(kAura); }},
      {"a spell without target refused", [&] { World.ZoneType = 0; Aim(kAura); }},
      {"magic blocked at the first step", [&] { Game.Joueur.BloqueMagie = true; Aim(kFeu); }},
      {"magic blocked later", [&] { Aim(kFeu); Ready(); Game.Joueur.BloqueMagie = true; }},
      {"the scroll gone", [&] { Read(5); Ready(); Game.Joueur.Inventaire[5] = 0; }},
      {"no player sprite", [&] { Aim(kSoin); Ready(); Player = nullptr; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    calls.clear();
    k.end();
    // Twelve frames let the cursor's last Draw run, and however the cursor ended, exactly one
    // "wait100" call must follow.
    Frames(12);
    EXPECT_FALSE(Game.SelectionActive);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "wait100"), 1);
    for (TSprite* s : engine->Sprites) EXPECT_EQ(dynamic_cast<TSelectMChar*>(s), nullptr);
    // Some ends change the zone, the magic block, the mana, the last target or Player; all are
    // restored before the next row.
    World.ZoneType = 1;
    Game.Joueur.BloqueMagie = false;
    Game.Joueur.CurrentMag = 40;
    Game.DerniereCible.clear();
    Player = player;
    CloseAll();
  }
}

TEST_F(SpellTest, TheLastTargetIsTakenUpAgainWhileItIsThere) {
  TMChar* near = AddCharacter("Loup\\1", 21, 20, kSpriteMonster);
  TMChar* far = AddCharacter("Loup\\2", 28, 26, kSpriteMonster);
  TSelectMChar* t = Aim(kFeu);
  Ready();
  Press(K().KRIGHT);
  ASSERT_EQ(t->Cible.get(), far);
  Hold({K().KRETURN});
  Frame();
  Release();
  // Firing stores the target's name; the next monster cursor opens on that wolf rather than the
  // nearer one and clears the name once it is taken.
  EXPECT_EQ(Game.DerniereCible, "Loup\\2");
  CloseAll();

  t = Aim(kFeu);
  EXPECT_EQ(t->Cible.get(), far);
  EXPECT_EQ(Game.DerniereCible, "");
  CloseAll();

  // A cursor on the player keeps the name until switched to characters.
  Game.DerniereCible = "Loup\\2";
  t = Aim(kSoin);
  Ready();
  EXPECT_EQ(Game.DerniereCible, "Loup\\2");
  Press(K().KQ);  // players: none, and the remembered monster is taken
  EXPECT_EQ(t->Cible.get(), far);
  EXPECT_EQ(t->TypeCible, kSpriteMonster);
  CloseAll();

  // Gone from the sprites: the nearest one.
  Game.DerniereCible = "Loup\\2";
  // Kill plus one frame takes the sprite out of the engine before the cursor is aimed.
  far->Kill();
  Frame();
  t = Aim(kFeu);
  EXPECT_EQ(t->Cible.get(), near);
}

TEST_F(SpellTest, OnlyKindFourSpellsAimAtGhosts) {
  TMChar* ghost = AddCharacter("Fantome", 21, 20, kSpriteOtherPlayer);
  TMChar* bob = AddCharacter("Bob", 24, 20, kSpriteOtherPlayer);
  ghost->Fantome = true;
  // Revie has mode 0 like Soin, yet as a kind-4 spell it opens on other players and picks the
  // ghost, which is nearer than Bob.
  TSelectMChar* t = Aim(kRevie);
  Ready();
  EXPECT_EQ(t->TypeCible, kSpriteOtherPlayer);
  EXPECT_EQ(t->Cible.get(), ghost);
  Hold({K().KRETURN});
  Frame();
  Release();
  EXPECT_EQ(sent, (std::vector<std::string>{"107:Arthur,3,Fantome,5,0"}));
  CloseAll();

  // Other spells pass over the nearer ghost.
  Game.DerniereCible.clear();
  t = Aim(kSoin);
  Ready();
  Press(K().KQ);
  EXPECT_EQ(t->Cible.get(), bob);
  // From Bob, Left would reach the ghost along X, but the ghost is passed over, so there is no
  // target.
  Press(K().KLEFT);
  EXPECT_EQ(Notices(), (std::vector<std::string>{kSortSansCible}));
}

TEST_F(SpellTest, AScrollIsSpentWhenCastAndOnlyWhileItsSlotHoldsIt) {
  TMChar* wolf = AddCharacter("Loup\\1", 21, 20, kSpriteMonster);
  TSelectMChar* t = Read(12);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Cible.get(), wolf);
  Ready();
  calls.clear();
  Hold({K().KRETURN});
  Frame();
  Release();
  // A scroll sends its slot negated (-12) where a known spell sends its place; the cast empties
  // the slot and still takes Feu's 4 mana (40 to 36).
  EXPECT_EQ(sent, (std::vector<std::string>{"106:Arthur,3,Loup\\1,-12,1"}));
  EXPECT_EQ(Game.Joueur.Inventaire[12], 0);
  EXPECT_EQ(Game.ParcheminEnCours, -1);
  EXPECT_EQ(Game.Joueur.CurrentMag, 36);
  EXPECT_EQ(calls, (std::vector<std::string>{"vie", "stats", "events", "mana"}));
  CloseAll();

  // The slot emptied or given another object meanwhile: closed silently,
  // nothing spent.
  for (int other : {0, 2}) {
    SCOPED_TRACE(other);
    t = Read(5);
    ASSERT_NE(t, nullptr);
    SpriteRef<TSprite> ref = t;
    // The slot changes only after the cursor opened; the cursor's next frame sees this and closes
    // with no notice or message, leaving the new content.
    Game.Joueur.Inventaire[5] = static_cast<std::int16_t>(other);
    Frame();
    EXPECT_FALSE(Game.SelectionActive);
    EXPECT_EQ(Game.ParcheminEnCours, -1);
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Game.Joueur.Inventaire[5], other);
    CloseAll();
  }
}

TEST_F(SpellTest, TheSpellListScrollsToEntryNinetyNineAndBindsAndChooses) {
  auto& known = Game.Joueur.SortsConnus;
  known[99] = kFeu;
  known[98] = kSoin;
  // A preset object on A, which binding a spell to A must clear.
  Game.Settings.AO = 2;
  OpenMagieMenu();
  auto* window = dynamic_cast<TMagieMenu*>(Windows.MagieMenu.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->X, 60);
  EXPECT_EQ(window->Z, 430);
  TCurseur* c = One<TCurseur>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->W, 123);
  EXPECT_TRUE(Windows.FlecheBas);
  EXPECT_FALSE(Windows.FlecheHaut);

  // Holding Right for 11 frames moves the cursor to column 1; Down is held until the first row
  // reaches its last value, and 11 more frames carry the cursor to row 16.
  Hold({K().KRIGHT});
  Frames(11);
  Hold({K().KDOWN});
  FramesUntil([] { return Windows.PremiereLigneMagie == kMagieLastFirstRow; }, 1000);
  Frames(11);
  Release();
  Frame();
  EXPECT_EQ(Windows.PremiereLigneMagie, kMagieLastFirstRow);
  EXPECT_EQ(c->Ligne, 16);
  EXPECT_EQ(c->Colonne, 1);
  EXPECT_FALSE(Windows.FlecheBas);
  EXPECT_TRUE(Windows.FlecheHaut);

  // A binds entry 99 (Feu) and clears A's object; Z too, whose prefix wins.
  Frames(10);
  // A binds the entry under the cursor, entry 99, so AM becomes kFeu and AO is cleared.
  Hold({K().KA});
  Frame();
  Release();
  EXPECT_EQ(Game.Settings.AM, kFeu);
  EXPECT_EQ(Game.Settings.AO, 0);
  EXPECT_EQ(MagieLabel(kFeu, "Feu"), "A:Feu");
  Frames(10);
  // Pressing Z again on a spell already bound to Z clears ZM, and the label shows A again.
  Hold({K().KZ});
  Frame();
  Release();
  EXPECT_EQ(MagieLabel(kFeu, "Feu"), "Z:Feu");
  Frames(10);
  Hold({K().KZ});
  Frame();
  Release();
  EXPECT_EQ(Game.Settings.ZM, 0);
  EXPECT_EQ(MagieLabel(kFeu, "Feu"), "A:Feu");

  // Return chooses it: the list and the menu close, the cursor opens on monsters.
  AddCharacter("Loup\\1", 21, 20, kSpriteMonster);
  // Set so the test can see that choosing a spell also closes the game menu.
  Game.MenuOpen = true;
  Frames(10);
  Hold({K().KRETURN});
  Frame();
  Release();
  EXPECT_EQ(Game.SortChoisi, kFeu - 1);
  EXPECT_EQ(Game.ParcheminEnCours, -1);
  EXPECT_FALSE(Game.InvOrMagicOpen);
  EXPECT_FALSE(Game.MenuOpen);
  ASSERT_NE(Cursor(), nullptr);
  EXPECT_EQ(Cursor()->TypeCible, kSpriteMonster);
  // The list window and its arrow are removed only on the following frames.
  Frames(2);
  EXPECT_FALSE(Windows.MagieMenu);
  EXPECT_FALSE(Windows.FlecheHaut);
}

// The list's two columns and its last first row: on an edge row a move
// within the list wins over the scroll, which acts only when no move can.
TEST_F(SpellTest, OnTheListsEdgeRowsAMoveWinsOverTheScrollAsTable) {
  OpenMagieMenu();
  TCurseur* c = One<TCurseur>();
  ASSERT_NE(c, nullptr);
  Frames(12);
  const ClientSettings& k = K();
  const int last = kMagieLastFirstRow;
  const std::vector<GridKeyCase> cases{
      {"up and left on row 0", {k.KUP, k.KLEFT}, 0, 1, 4, 0, 0, 4},
      {"down and right on row 16 at the bottom", {k.KDOWN, k.KRIGHT}, 16, 0, last, 16, 1, last},
      {"down and right on row 16, column 1: the scroll", {k.KDOWN, k.KRIGHT}, 16, 1, last - 1, 16, 1, last},
      {"down on row 16, column 1, at the bottom: only the sound", {k.KDOWN, k.KRIGHT}, 16, 1, last, 16, 1, last},
      {"up and right on row 0, column 1, at the top: only the sound", {k.KUP, k.KRIGHT}, 0, 1, 0, 0, 1, 0},
  };
  // Release ends each case's held keys, so the next case starts with none down.
  for (const GridKeyCase& t : cases) {
    SCOPED_TRACE(t.what);
    ExpectGridKeys(t, *c, Windows.PremiereLigneMagie, Windows.CompteurMagie);
    Release();
  }
}

TEST_F(SpellTest, TheMenusMagieOpensTheListThroughItsHook) {
  // The menu reaches the list only through this hook, so the hook is pointed at the real routine.
  WindowHooks.OpenMagieMenu = [] { OpenMagieMenu(); };
  OpenMenu();
  Frames(41);
  One<TCurseur>()->Ligne = 1;
  Hold({K().KRETURN});
  Frame();
  Release();
  EXPECT_TRUE(Game.InvOrMagicOpen);
  EXPECT_NE(dynamic_cast<TMagieMenu*>(Windows.MagieMenu.get()), nullptr);
  Hold({K().KESCAPE});
  // Escape closes the list and clearing MenuOpen closes the menu; two frames remove both.
  Game.MenuOpen = false;
  Frames(2);
  Release();
  EXPECT_FALSE(Windows.MagieMenu);
  EXPECT_FALSE(Game.InvOrMagicOpen);
}

TEST_F(SpellTest, AQuickKeyAimsItsSpellThroughTheSameCursor) {
  AddCharacter("Loup\\1", 21, 20, kSpriteMonster);
  Game.Settings.ZM = kFeu;
  // Only Z is down when GereJoueur reads the keys, so ZM's Feu is aimed as the list would aim it.
  Game.KeyState.fill(0);
  SetKey(Game, K().KZ, 1);
  GereJoueur(Game, World, engine.get(), *player, ControlHooks);
  TSelectMChar* t = Cursor();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->TypeCible, kSpriteMonster);
  EXPECT_EQ(Game.SortChoisi, kFeu - 1);
  EXPECT_EQ(Game.ParcheminEnCours, -1);
  Release();
  Ready();
  Hold({K().KSPACE});
  Frame();
  EXPECT_EQ(sent, (std::vector<std::string>{"107:Arthur,3,Loup\\1,1,1"}));
}

// The cast messages as the test server receives them over a real socket.
TEST_F(SpellTest, CastMessagesReachTheServerByteForByte) {
  // Being static, SDLNet_Init runs once per process, however often the test runs.
  static const bool netReady = SDLNet_Init() == 0;
  ASSERT_TRUE(netReady);
  AddCharacter("Loup\\1", 21, 20, kSpriteMonster);
  AddCharacter("Bob", 30, 20, kSpriteOtherPlayer);
  const std::vector<std::string> expected{
      "14:Arthur,3,Arthur,2,2",    "107:Arthur,3,Loup\\1,1,1", "107:Arthur,3,Bob,2,0", "1:Arthur,3,,4,0",
      "11:Arthur,3,Arthur,0,2",    "106:Arthur,3,Loup\\1,-12,1", "8:Arthur,3,,-7,0",
  };
  test::TestServer server;
  // The server reads exactly as many messages as expected, then waits up to 5000 ms for the client
  // to close the link.
  server.Run([n = expected.size()](test::Session& s) {
    for (std::size_t i = 0; i < n; ++i) s.Next();
    s.WaitClosed(5000);
  });
  Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server.Port()), clock);
  Game.Link->SetReceiveTimeout(5000);
  WindowHooks.Send = nullptr;  // the real send over the link

  // Each fire lets the cursor take keys, fires with Return, closes everything and refills mana so
  // that every cast is paid in full.
  auto fire = [&] {
    Ready();
    Hold({K().KRETURN});
    Frame();
    Release();
    CloseAll();
    Game.Joueur.CurrentMag = 40;
  };
  Aim(kSoin);
  fire();
  Aim(kFeu);
  fire();
  Game.DerniereCible.clear();  // else the wolf just hit is taken up again
  Aim(kSoin);
  Ready();
  Press(K().KQ);
  fire();
  // Aura casts inside Aim, so it needs only the closing and no fire.
  Aim(kAura);
  CloseAll();
  Game.Joueur.CurrentMag = 40;
  // A scroll of Soin in slot 0, of Feu in slot 12, of Aura in slot 7.
  Game.Tables.ObjectList[0].Sort = kSoin;
  Read(0);
  fire();
  Game.Tables.ObjectList[0].Sort = kFeu;
  Read(12);
  fire();
  Game.Tables.ObjectList[0].Sort = kAura;
  // The Aura scroll casts on reading, sending its slot as -7 without a cursor.
  Read(7);
  CloseAll();

  // Closing the link ends the server's wait; Finish then tells whether all seven messages arrived
  // in order.
  Game.Link->Close();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  EXPECT_EQ(server.Received(), expected);
  Game.Link.reset();
}

}  // namespace
}  // namespace qm
