// The event property setter on events drawn as fixed pictures (TFChar) and
// as characters (TMChar): page fields, moves with and without the moving
// flag, showing and hiding, animations and transparency.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/graphics/fixed_event_sprite.h"
#include "client/script/assignments.h"
#include "client/script/script_state.h"
#include "tests/client/chars_test_fixture.h"

namespace qm::test {
namespace {

class AssignEventPropertyTest : public CharsTest {
 protected:
  void SetUp() override {
    CharsTest::SetUp();
    Game.Joueur.CaseX = Game.Joueur.CaseY = 20;
    World.ChipsetName = "Chipset\\monstre.png";
    World.ChipsetSurface = LoadImage(dir_ / "Chipset\\monstre.png", true);
    SetColourKey0(World.ChipsetSurface);
  }
  void TearDown() override {
    CharsTest::TearDown();
    ResetScriptState();
    World = WorldState{};
    Game.Quitter = false;
  }

  // An event named `name` on cell (x, y) with `pages` pages, the first current.
  TEventCell& PutEvent(int x, int y, const std::string& name, int pages = 1) {
    TEventCell& cell = World.EventGrid(x, y);
    cell.Pages.assign(static_cast<std::size_t>(pages), TEventPage{});
    for (TEventPage& p : cell.Pages) {
      p.Name = name;
      p.CaseX = x;
      p.CaseY = y;
      p.Visible = true;
      p.Chipset = "Chipset\\monstre.png";
      p.W = p.H = 16;
    }
    cell.PageCourante = 0;
    cell.Conditions.assign(cell.Pages.size(), {});
    cell.Commandes.assign(cell.Pages.size(), {"Message('x')"});
    cell.DejaLance.assign(cell.Pages.size(), 0);
    return cell;
  }
  // A fixed picture cut from the map's tile set, linked to its cell.
  TFChar* PutFixed(int x, int y, const std::string& name, bool mobile = false) {
    TEventCell& cell = PutEvent(x, y, name);
    cell.Pages[0].Mobile = mobile;
    auto* s = Add(new TFChar(name, World.ChipsetName, 0, 0, 16, 16, 2 * x, 2 * y, 0, false));
    cell.Sprite = s;
    return s;
  }
  // A walking character event (kind 5), linked to its cell.
  TMChar* PutWalker(int x, int y, const std::string& name) {
    TEventCell& cell = PutEvent(x, y, name, 2);
    auto* s = Add(new TMChar(name, "", "", "Chipset\\monstre.png", "", "", "", 0, 0, 16, 16, 2 * x, 2 * y, x, y, 2, 0,
                             0, 0, kSpriteMovingEvent, kPathNothing, 1, false));
    cell.Sprite = s;
    return s;
  }
  static TEventPage& PageAt(int x, int y, int i = 0) {
    return World.EventGrid(x, y).Pages[static_cast<std::size_t>(i)];
  }
};

TEST_F(AssignEventPropertyTest, PageFieldsKeepTheirWidthOnTheFirstEventOfThatName) {
  PutEvent(5, 1, "Porte");
  PutEvent(3, 9, "Porte");  // column 3 comes before column 5
  struct Case {
    std::string property, right;
    std::function<void(const TEventPage&)> check;
  };
  const std::vector<Case> cases = {
      {"X", "70000", [](const TEventPage& p) { EXPECT_EQ(p.X, 70000); }},
      {"Y", "2*8", [](const TEventPage& p) { EXPECT_EQ(p.Y, 16); }},
      {"W", "70000", [](const TEventPage& p) { EXPECT_EQ(p.W, 4464); }},
      {"H", "24", [](const TEventPage& p) { EXPECT_EQ(p.H, 24); }},
      {"TypeAnim", "3", [](const TEventPage& p) { EXPECT_EQ(p.TypeAnim, 3); }},
      {"NumAnim", "0-2", [](const TEventPage& p) { EXPECT_EQ(p.NumAnim, -2); }},
      {"Direction", "5", [](const TEventPage& p) { EXPECT_EQ(p.Direction, 5); }},
      {"Bloquant", "2", [](const TEventPage& p) { EXPECT_TRUE(p.Bloquant); }},
      {"Vitesse", "4", [](const TEventPage& p) { EXPECT_EQ(p.Vitesse, 4); }},
      {"Name", std::string(60, 'n'), [](const TEventPage& p) { EXPECT_EQ(p.Name, std::string(50, 'n')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    const std::string name = World.EventGrid(3, 9).Pages[0].Name;
    SetEventProperty("%" + name + "." + c.property + "%", c.right);
    c.check(PageAt(3, 9));
    EXPECT_FALSE(Game.Quitter);
  }
  EXPECT_EQ(PageAt(5, 1).X, 0);
  EXPECT_EQ(PageAt(5, 1).Name, "Porte");

  // An event no page bears: nothing, whatever the property. An unknown
  // property of an event that exists ends the game.
  SetEventProperty("%Personne.Inconnue%", "1");
  EXPECT_FALSE(Game.Quitter);
  SetEventProperty("%Porte.inconnue%", "1");
  EXPECT_TRUE(Game.Quitter);
}

TEST_F(AssignEventPropertyTest, CharacterEventsWalkAndTakeOnlyAFacingTheyCanDraw) {
  TMChar* walker = PutWalker(10, 10, "Garde");
  SetEventProperty("%Garde.CaseNBX%", "12");
  EXPECT_EQ(walker->CibleX, 24);
  EXPECT_EQ(World.ScriptWait, kWaitNone);
  SetEventProperty("%Garde.CaseY%", "8");
  EXPECT_EQ(walker->CibleY, 16);
  EXPECT_EQ(World.ScriptWait, kWaitWalk);
  EXPECT_EQ(World.ScriptWaitSprite.get(), walker);
  EXPECT_TRUE(PageAt(10, 10).Name == "Garde");  // the cell moves only as it walks

  SetEventProperty("%Garde.Direction%", "3");
  EXPECT_EQ(walker->Direction, 3);
  SetEventProperty("%Garde.Direction%", "6");  // a frame count for another page kind
  EXPECT_EQ(PageAt(10, 10).Direction, 6);
  EXPECT_EQ(walker->Direction, 3);

  SetEventProperty("%Garde.Vitesse%", "20");
  EXPECT_EQ(PageAt(10, 10, 1).Vitesse, 20);
  EXPECT_EQ(walker->Vitesse, 20);  // the page's speed, uncapped
  SetEventProperty("%Garde.Vitesse%", "-32768");
  EXPECT_EQ(walker->Vitesse, 32768);

  World.ScriptWait = kWaitNone;
  Game.Bloque = true;
  SetEventProperty("%Garde.AnimMagie%", "1");
  EXPECT_EQ(walker->EtatAnim, kAnimSpell);
  EXPECT_EQ(walker->DureeEtat, 42);
  EXPECT_EQ(World.ScriptWait, kWaitWindow);
}

TEST_F(AssignEventPropertyTest, FixedPicturesMoveAloneOrWithTheirCell) {
  TFChar* sign = PutFixed(10, 10, "Panneau");
  SetEventProperty("%Panneau.CaseX%", "12");
  EXPECT_EQ(sign->PosX, 24);
  EXPECT_TRUE(World.EventGrid(10, 10).HasPages());  // its triggers stay where they were

  TFChar* crate = PutFixed(10, 12, "Caisse", true);
  SetEventProperty("%Caisse.CaseY%", "14");
  EXPECT_EQ(crate->PosY, 28);
  EXPECT_FALSE(World.EventGrid(10, 12).HasPages());
  const TEventCell& moved = World.EventGrid(10, 14);
  ASSERT_TRUE(moved.HasPages());
  EXPECT_EQ(moved.Sprite.get(), crate);
  EXPECT_EQ(moved.Commandes[0][0], "Message('x')");
  EXPECT_EQ(World.EventGrid(10, 12).PageCourante, 0);

  // An occupied cell and a cell outside the map are refused alike: the
  // picture stays where it was.
  PutEvent(11, 14, "Mur");
  SetEventProperty("%Caisse.CaseX%", "11");
  EXPECT_EQ(crate->PosX, 20);
  EXPECT_TRUE(World.EventGrid(10, 14).HasPages());
  for (const char* outside : {"60", "0-1"}) {
    SetEventProperty("%Caisse.CaseX%", outside);
    SetEventProperty("%Panneau.CaseY%", outside);
  }
  EXPECT_EQ(crate->PosX, 20);
  EXPECT_EQ(sign->PosY, 20);
  EXPECT_TRUE(World.EventGrid(10, 14).HasPages());

  // An animation needs a character: a fixed picture plays none.
  SetEventProperty("%Caisse.AnimAttaque%", "1");
  EXPECT_EQ(World.ScriptWait, kWaitNone);
}

TEST_F(AssignEventPropertyTest, TransparencyNeverReachesTheSharedTileSet) {
  TFChar* fixed = PutFixed(10, 10, "Statue");
  ASSERT_EQ(fixed->ImageCommune, World.ChipsetSurface);
  SetEventProperty("%Statue.Transparent%", "1");
  EXPECT_TRUE(PageAt(10, 10).Transparent);
  EXPECT_EQ(fixed->ImageCommune, nullptr);
  ASSERT_NE(fixed->Image, nullptr);
  EXPECT_NE(fixed->Image, World.ChipsetSurface);
  EXPECT_TRUE(fixed->Image->flags & SDL_SRCALPHA);
  EXPECT_EQ(fixed->Image->format->alpha, 128);
  EXPECT_FALSE(World.ChipsetSurface->flags & SDL_SRCALPHA);
  // The copy draws the same frame.
  fixed->Move();
  fixed->Draw();
  EXPECT_EQ(fixed->Image->w, World.ChipsetSurface->w);

  TMChar* walker = PutWalker(12, 12, "Fantome");
  SetEventProperty("%Fantome.Transparent%", "1");
  EXPECT_TRUE(PageAt(12, 12, 1).Transparent);
  EXPECT_EQ(walker->Image->format->alpha, 128);
  SetEventProperty("%Fantome.Transparent%", "0");
  EXPECT_EQ(walker->Image->format->alpha, 255);
}

TEST_F(AssignEventPropertyTest, HidingTakesTheSpriteAndShowingShowsEveryPage) {
  TMChar* walker = PutWalker(10, 10, "Garde");
  PageAt(10, 10, 1).Visible = false;
  SetEventProperty("%Garde.Visible%", "0");
  EXPECT_TRUE(walker->IsDead);
  EXPECT_FALSE(World.EventGrid(10, 10).Sprite);
  EXPECT_FALSE(PageAt(10, 10).Visible);
  SetEventProperty("%Garde.Visible%", "1");
  EXPECT_TRUE(PageAt(10, 10).Visible);
  EXPECT_TRUE(PageAt(10, 10, 1).Visible);
  // Built anew for the current page (a fixed picture, by its TypeAnim).
  EXPECT_TRUE(dynamic_cast<TFChar*>(World.EventGrid(10, 10).Sprite.get()));

  // A new picture on a hidden page changes only the page.
  TFChar* fixed = PutFixed(12, 12, "Coffre");
  PageAt(12, 12).Visible = false;
  SetEventProperty("%Coffre.Chipset%", "Chipset\\joueur.png");
  EXPECT_EQ(PageAt(12, 12).Chipset, "Chipset\\joueur.png");
  EXPECT_FALSE(fixed->IsDead);
  PageAt(12, 12).Visible = true;
  SetEventProperty("%Coffre.Chipset%", "Chipset\\monstre.png");
  EXPECT_TRUE(fixed->IsDead);
  TSprite* fresh = World.EventGrid(12, 12).Sprite.get();
  ASSERT_TRUE(fresh);
  // Without a picture the event keeps no sprite.
  SetEventProperty("%Coffre.Chipset%", "");
  EXPECT_TRUE(fresh->IsDead);
  EXPECT_FALSE(World.EventGrid(12, 12).Sprite);
}

}  // namespace
}  // namespace qm::test
