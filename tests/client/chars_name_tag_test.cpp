// Name tags: the text, the colour by alignment and grey mode, who is an ally
// with a health bar and how long the bar is, the width, and the tag's life
// in the engine (following, rebuilding, dying with the owner). The tag
// pictures are read back by palette index of the window skin.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/graphics/text.h"
#include "tests/client/chars_test_fixture.h"

namespace qm {
namespace {

using test::CharsTest;
namespace skin = test::skin;

TEST(NameTagText, NameGuildAndParty) {
  EXPECT_EQ(NameTagText("Arthur", "Table", "Quete"), "{Arthur[Table]}");
  EXPECT_EQ(NameTagText("Arthur", "Table", ""), "Arthur[Table]");
  EXPECT_EQ(NameTagText("Arthur", "", "Quete"), "{Arthur}");
  EXPECT_EQ(NameTagText("Arthur", "", ""), "Arthur");
}

TEST(NameTagColour, ByAlignmentAndGrey) {
  struct Case {
    int alignement;
    bool gris;
    SDL_Color colour;
  };
  const Case cases[] = {
      {0, false, {0, 0, 0, 0}},         {19, false, {0, 0, 0, 0}},        {20, false, {255, 0, 0, 0}},
      {39, false, {255, 0, 0, 0}},      {40, false, {0, 0, 255, 0}},      {59, false, {0, 0, 255, 0}},
      {60, false, {255, 255, 192, 0}},  {79, false, {255, 255, 192, 0}},  {80, false, {240, 240, 240, 0}},
      {100, false, {240, 240, 240, 0}}, {-7, false, {0, 0, 0, 0}},        {250, false, {240, 240, 240, 0}},
      {50, true, {144, 144, 144, 0}},   {0, true, {144, 144, 144, 0}},
  };
  for (const Case& c : cases) {
    const SDL_Color got = NameTagColour(c.alignement, c.gris);
    EXPECT_EQ(std::make_tuple(got.r, got.g, got.b), std::make_tuple(c.colour.r, c.colour.g, c.colour.b))
        << "alignment " << c.alignement << (c.gris ? " grey" : "");
  }
}

TEST(NameTagBar, LengthAndBlock) {
  struct Case {
    int vie, vieMax;
    int length, blockX, blockY;
  };
  const Case cases[] = {
      {50, 50, 36, 80, 64},   // full
      {25, 50, 18, 64, 48},   // half
      {9, 50, 6, 16, 64},     // 18 %: 6.48 units
      {10, 50, 7, 128, 48},   // 20 %: 7.2 units
      {39, 100, 14, 128, 48}, {40, 100, 14, 64, 48}, {60, 100, 22, 16, 48}, {79, 100, 28, 16, 48},
      {80, 100, 29, 80, 64},
      {1, 72, 1, 16, 64},     // exactly half a unit rounds up
      {1, 100, 0, 0, 0},      // 0.36 unit rounds to nothing
      {0, 50, 0, 0, 0},       {-5, 50, 0, 0, 0},
      {10, 0, 0, 0, 0},       // no maximum: no bar
      {10, -3, 0, 0, 0},
      {90, 50, 36, 80, 64},   // above the maximum: the tag's length, the top block
      {2147483647, 1, 36, 80, 64},
  };
  for (const Case& c : cases) {
    const NameTagBar bar = HealthBar(c.vie, c.vieMax);
    EXPECT_EQ(bar.Length, c.length) << c.vie << "/" << c.vieMax;
    if (c.length > 0) {
      EXPECT_EQ(std::make_pair(bar.BlockX, bar.BlockY), std::make_pair(c.blockX, c.blockY)) << c.vie;
    }
  }
}

class NameTagTest : public CharsTest {
 protected:
  // The tag of a sprite in the engine.
  TName* TagOf(const TSprite* owner) const {
    for (TName* t : All<TName>())
      if (t->Owner.get() == owner) return t;
    return nullptr;
  }

  static int Count(SDL_Surface* s, int x0, int y0, int w, int h, Uint32 index) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (GetPixel(s, x, y) == index) ++n;
    return n;
  }
  // The first row holding a pixel of the index; -1 when none.
  static int FirstRow(SDL_Surface* s, Uint32 index) {
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if (GetPixel(s, x, y) == index) return y;
    return -1;
  }
  // Length in pixels of the bar row 4Z from W/2 - 18Z, with the block's index.
  static int BarPixels(TName* tag, Uint32 block, int z) {
    return Count(tag->Image, 0, 4 * z, tag->Image->w, 3 * z, block) / (3 * z);
  }
  // One frame as the loop runs it: the engine's pass, then every sprite
  // drawn on a cleared screen, as the map view draws them.
  void Frame() {
    SpriteEngine->Move();
    ClearScreen();
    for (TSprite* s : SpriteEngine->Sprites) s->Draw();
  }
  static int AllBarPixels(TName* tag, int z) {
    int n = 0;
    for (Uint32 b : {skin::kBlock16_48, skin::kBlock64_48, skin::kBlock128_48, skin::kBlock16_64, skin::kBlock80_64})
      n += BarPixels(tag, b, z);
    return n;
  }
};

TEST_F(NameTagTest, AlliesAreThePartyElseTheGuild) {
  struct Case {
    const char* what;
    const char* ownerParty;
    const char* ownerGuild;
    const char* playerParty;
    const char* playerGuild;
    bool ally;
  };
  const Case cases[] = {
      {"same party, letter case aside", "alpha", "", "ALPHA", "", true},
      {"other party, same guild", "alpha", "Ordre", "beta", "Ordre", false},
      {"no party on one side, same guild", "alpha", "Ordre", "", "Ordre", true},
      {"no parties, same guild", "", "Ordre", "", "Ordre", true},
      {"guild compared exactly", "", "Ordre", "", "ordre", false},
      {"no parties, no guild", "", "", "", "", false},
      {"the player's party alone", "", "", "alpha", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(1);
    Game.Groupe = c.playerParty;
    Game.Joueur.Guilde = c.playerGuild;
    auto* other = Add(NewOther("Lancelot", c.ownerParty, c.ownerGuild));
    TName* tag = TagOf(other);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Allie, c.ally);
    // Full health: a bar of 36 units in the top block, or no bar at all.
    EXPECT_EQ(BarPixels(tag, skin::kBlock80_64, 1), c.ally ? 36 : 0);
  }
}

TEST_F(NameTagTest, ThePlayersOwnTagAndItsDoubleShowNoBar) {
  Game.PlayerName = "Arthur";
  Game.Groupe = "alpha";
  Game.Joueur.Guilde = "Ordre";
  Game.Joueur.Vie = Game.Joueur.VieMax = 40;
  auto* player = Add(new TPlayer());
  EXPECT_FALSE(TagOf(player)->Allie);
  EXPECT_EQ(TagOf(player)->Texte, "{Arthur[Ordre]}");

  auto* twin = new TMChar("Arthur", "alpha", "Ordre", "Chipset\\joueur.png", "", "", "", 0, 0, 24, 32, 10, 10, 0, 0,
                          2, 0, 0, 40, kSpriteOtherPlayer, kPathScriptDouble, 1, false);
  Doublure = twin;
  Add(twin);
  // The tag was made before the double was named: it learns at its next rendering.
  TagOf(twin)->Refresh();
  EXPECT_FALSE(TagOf(twin)->Allie);
  EXPECT_EQ(AllBarPixels(TagOf(twin), 1), 0);
}

TEST_F(NameTagTest, BarLengthBlockAndTextPlaceAtZoomTwo) {
  Prepare(2);
  Game.Groupe = "alpha";
  auto* other = NewOther("Lancelot", "alpha", "");
  other->Vie = 9;  // 18 %: 6 units of the lowest block
  Add(other);
  TName* tag = TagOf(other);
  tag->Refresh();
  const int z = 2, w = tag->Image->w;
  const int barLeft = w / 2 - 18 * z;
  EXPECT_EQ(Count(tag->Image, barLeft, 4 * z, 6 * z, 3 * z, skin::kBlock16_64), 6 * z * 3 * z);
  EXPECT_EQ(Count(tag->Image, 0, 0, w, tag->Image->h, skin::kBlock16_64), 6 * z * 3 * z);
  // The text starts below the bar's top, at 5Z.
  EXPECT_GE(FirstRow(tag->Image, test::kTagBlack), 5 * z);

  other->Vie = 0;
  tag->Refresh();
  EXPECT_EQ(AllBarPixels(tag, z), 0);
  EXPECT_GE(FirstRow(tag->Image, test::kTagBlack), 5 * z);  // still an ally: the text stays low
}

TEST_F(NameTagTest, TextColourFollowsAlignmentAndGrey) {
  struct Case {
    int alignement;
    bool grey;
    std::uint8_t index;
  };
  const Case cases[] = {{19, false, test::kTagBlack}, {20, false, test::kTagRed},    {45, false, test::kTagBlue},
                        {70, false, test::kTagYellow}, {100, false, test::kTagWhite}, {100, true, test::kTagGrey}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignement);
    Game.Grey = c.grey;
    auto* other = NewOther("Lancelot", "", "");
    other->Alignement = c.alignement;
    Add(other);
    TName* tag = TagOf(other);
    tag->Refresh();
    const int pixels = Count(tag->Image, 0, 0, tag->Image->w, tag->Image->h, c.index);
    const int opaque = tag->Image->w * tag->Image->h - Count(tag->Image, 0, 0, tag->Image->w, tag->Image->h, 0);
    EXPECT_GT(pixels, 20);
    EXPECT_EQ(pixels, opaque);  // nothing but the text, all in its colour
    // Not an ally: the text starts at the top.
    EXPECT_LT(FirstRow(tag->Image, c.index), 5);
    other->Kill();
    SpriteEngine->Move();
    SpriteEngine->Move();
  }
}

TEST_F(NameTagTest, WidthIsTheTextsButNeverBelow36Units) {
  for (int z = 1; z <= 2; ++z) {
    Prepare(z);
    auto* shortOne = Add(NewOther("Al", "", ""));
    EXPECT_EQ(TagOf(shortOne)->W, 36 * z);
    EXPECT_EQ(TagOf(shortOne)->Image->w, 36 * z);
    EXPECT_EQ(TagOf(shortOne)->H, 18 * z);
    auto* longOne = Add(NewOther("Perceval le Gallois", "Compagnons", "Table Ronde"));
    const int width = TextWidth(Game.Font, "{Perceval le Gallois[Table Ronde]}");
    ASSERT_GT(width, 36 * z);
    EXPECT_EQ(TagOf(longOne)->W, width);
    EXPECT_EQ(TagOf(longOne)->Image->w, width);
  }
}

// Counts its moves: shows whether the engine's pass went on after a tag left.
class MoveCounter : public TSprite {
 public:
  MoveCounter() : TSprite("", 1, 1) {}
  void Move() override { ++moves; }
  int moves = 0;
};

TEST_F(NameTagTest, AChangedOwnerGetsAFreshTagAndThePassGoesOn) {
  auto* other = Add(NewOther("Lancelot", "", ""));
  auto* counter = Add(new MoveCounter());
  SpriteRef<TName> old = TagOf(other);
  ASSERT_TRUE(old);
  // Order: the tag (added by the character's constructor), the character, the counter.
  ASSERT_EQ(SpriteEngine->Sprites.IndexOf(old.get()), 0);

  other->Vie = 20;
  SpriteEngine->Move();
  EXPECT_FALSE(old);  // out of the list and released at once
  EXPECT_EQ(counter->moves, 1);
  ASSERT_EQ(All<TName>().size(), 1u);
  TName* fresh = TagOf(other);
  EXPECT_EQ(fresh->Vie, 20);
  // Placed already, under the owner.
  EXPECT_EQ(fresh->Y, other->Y + 13);

  // Unchanged: the same tag stays.
  SpriteRef<TName> kept = fresh;
  SpriteEngine->Move();
  EXPECT_TRUE(kept);
  EXPECT_EQ(counter->moves, 2);
}

TEST_F(NameTagTest, GreyModeAndThePartyMarkRebuildEveryTag) {
  Game.PlayerName = "Arthur";
  auto* player = Add(new TPlayer());
  auto* other = Add(NewOther("Lancelot", "", ""));
  SpriteRef<TName> a = TagOf(player), b = TagOf(other);

  Game.Grey = true;
  SpriteEngine->Move();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  ASSERT_EQ(All<TName>().size(), 2u);
  for (TName* t : All<TName>()) {
    EXPECT_TRUE(t->Gris);
    EXPECT_GT(Count(t->Image, 0, 0, t->Image->w, t->Image->h, test::kTagGrey), 20);
  }

  a = TagOf(player);
  SpriteEngine->Move();
  EXPECT_TRUE(a);  // settled

  Game.Grey = false;
  SpriteEngine->Move();
  EXPECT_FALSE(a);
  for (TName* t : All<TName>()) {
    EXPECT_FALSE(t->Gris);
    EXPECT_EQ(Count(t->Image, 0, 0, t->Image->w, t->Image->h, test::kTagGrey), 0);
  }

  // The party mark: rebuilt in every move while it is set.
  a = TagOf(player);
  Game.Groupe = "alpha";
  Game.GroupeChange = true;
  SpriteEngine->Move();
  EXPECT_FALSE(a);
  EXPECT_EQ(TagOf(player)->Texte, "{Arthur}");
  Game.GroupeChange = false;
  a = TagOf(player);
  SpriteEngine->Move();
  EXPECT_TRUE(a);
}

TEST_F(NameTagTest, TheTagDiesWithItsOwner) {
  auto* other = Add(NewOther("Lancelot", "", ""));
  SpriteRef<TName> tag = TagOf(other);
  other->Kill();
  SpriteEngine->Move();  // the owner is freed; the tag marks itself dead
  ASSERT_TRUE(tag);
  EXPECT_TRUE(tag->IsDead);
  SpriteEngine->Move();
  EXPECT_FALSE(tag);
  EXPECT_EQ(SpriteEngine->Sprites.Count(), 0);

  // An owner released outside the engine's pass.
  auto* second = Add(NewOther("Gauvain", "", ""));
  tag = TagOf(second);
  second->Detach();
  second->Release();
  SpriteEngine->Move();
  SpriteEngine->Move();
  EXPECT_FALSE(tag);
}

// A killed sprite is drawn once more: in the frame after its owner died the
// tag is still drawn where it was, whichever of the two the engine's pass
// meets first; the tag of a hidden owner stays hidden then too.
TEST_F(NameTagTest, ATagIsDrawnOnceMoreAfterItsOwnerDied) {
  struct Case {
    bool ownerFirst, hidden;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << (c.ownerFirst ? "owner first" : "tag first") << (c.hidden ? ", hidden" : ""));
    Prepare(1);
    auto* other = Add(NewOther("Lancelot", "", ""));
    other->Visible = !c.hidden;
    SpriteRef<TName> tag = TagOf(other);
    Frame();
    if (c.ownerFirst) {
      SpriteEngine->RemoveSprite(tag.get());
      SpriteEngine->AddSprite(tag.get());
    }
    ASSERT_EQ(SpriteEngine->Sprites[c.ownerFirst ? 0 : 1], other);
    const SDL_Rect last{static_cast<Sint16>(tag->X), static_cast<Sint16>(tag->Y), static_cast<Uint16>(tag->W),
                        static_cast<Uint16>(tag->H)};

    other->Kill();
    Frame();  // the owner is freed, the tag killed and drawn a last time
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->IsDead);
    EXPECT_EQ(std::make_pair(tag->X, tag->Y), std::make_pair(int{last.x}, int{last.y}));
    int inside = 0, outside = 0;
    for (int y = 0; y < screen_->h; ++y)
      for (int x = 0; x < screen_->w; ++x)
        if (GetPixel(screen_, x, y) != test::kBackdrop)
          ++(x >= last.x && x < last.x + last.w && y >= last.y && y < last.y + last.h ? inside : outside);
    EXPECT_EQ(outside, 0);
    if (c.hidden)
      EXPECT_EQ(inside, 0);
    else
      EXPECT_GT(inside, 20);  // the tag's text
    Frame();
    EXPECT_FALSE(tag);
    EXPECT_FALSE(ScreenTouched());
  }
}

TEST_F(NameTagTest, DrawnUnderItsOwnerOnlyWhileTheOwnerIsVisible) {
  Game.DecalageX = 4;
  Game.DecalageY = 6;
  auto* other = Add(NewOther("Lancelot", "", ""));
  SpriteEngine->Move();
  TName* tag = TagOf(other);
  ClearScreen();
  tag->Draw();
  // Black text: a pixel of the skin's black tag entry lands within the tag's rectangle.
  int found = 0;
  for (int y = 0; y < screen_->h; ++y)
    for (int x = 0; x < screen_->w; ++x)
      if (GetPixel(screen_, x, y) != test::kBackdrop) {
        ++found;
        EXPECT_GE(x, tag->X + 4);
        EXPECT_LT(x, tag->X + 4 + tag->W);
        EXPECT_GE(y, tag->Y + 6);
        EXPECT_LT(y, tag->Y + 6 + tag->H);
      }
  EXPECT_GT(found, 20);

  other->Visible = false;
  ClearScreen();
  tag->Draw();
  EXPECT_FALSE(ScreenTouched());
}

}  // namespace
}  // namespace qm
