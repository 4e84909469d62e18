// Floating numbers, speech bubbles and effect animations run frame by frame
// in a sprite engine: lifetimes, the rise, the bubble's lines read back from
// its picture, the animation's frames spread over its duration and its place.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/graphics/damage_numbers.h"
#include "client/graphics/effects.h"
#include "client/graphics/pixels.h"
#include "client/graphics/speech_bubble.h"
#include "client/graphics/text.h"
#include "tests/client/effects_test_support.h"

namespace qm::test {
namespace {

using EffectsDegatTest = EffectsTest;

// At each zoom the number sits at depth 390z and is as wide as its text. It rises frame*z/2, so at
// zoom 1 it moves every second frame: frame 3 gives 1. At zoom 1 with the owner at X 100, it sits
// at 108 - width/2, and its Y is 16z above the owner minus the rise.
TEST_F(EffectsDegatTest, RisesOverItsOwnerFor76Frames) {
  for (int z : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "zoom " << z);
    UseZoom(z);
    auto* owner = new Anchor(z, 100 * z, 80 * z);
    engine->AddSprite(owner);
    auto* d = new TDegat("123", owner, DegatWhite);
    engine->AddSprite(d);
    SpriteRef<TDegat> ref(d);
    EXPECT_EQ(d->ID, kSpriteNumber);
    EXPECT_EQ(d->Z, 390 * z);
    EXPECT_EQ(d->LargeurTexte, TextWidth(Game.Font, "123"));
    ASSERT_GT(d->LargeurTexte, 0);
    EXPECT_EQ(d->W, d->LargeurTexte);

    // For frames 1 to 75 the sprite must still exist, and Age counts the frames it has lived.
    for (int frame = 1; frame <= 75; ++frame) {
      Frame();
      ASSERT_TRUE(ref) << "frame " << frame;
      EXPECT_EQ(d->Age, frame);
      EXPECT_EQ(d->Montee, frame * z / 2);
      // Centred on the owner's visible middle: 24-unit frames are 4 units
      // wider than the cell they stand on.
      EXPECT_EQ(d->X, owner->X + 12 * z - 4 * z - d->LargeurTexte / 2);
      EXPECT_EQ(d->Y, owner->Y - 16 * z - frame * z / 2);
    }
    // The 76th draw is the last one; the sprite is freed by the next move.
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine->Sprites.Count(), 1);
  }
}

// A frame first places the number; the screen is then cleared to 0 so only the drawn text can be
// green. Every green pixel must lie in the text box shifted right by DecalageX, that is X+5 up to
// X+5+width and Y up to Y+HauteurTexte.
TEST_F(EffectsDegatTest, DrawsItsTextOnTheScreen) {
  auto* owner = new Anchor(1, 100, 80);
  engine->AddSprite(owner);
  auto* d = new TDegat("88", owner, DegatGreen);
  engine->AddSprite(d);
  Game.DecalageX = 5;
  Frame();  // placed
  SDL_FillRect(screen, nullptr, 0);
  d->Draw();
  const Uint32 green = SDL_MapRGB(screen->format, 0, 255, 0);
  int found = 0;
  for (int y = 0; y < screen->h; ++y)
    for (int x = 0; x < screen->w; ++x)
      if (GetPixel(screen, x, y) == green) {
        ++found;
        EXPECT_GE(x, d->X + 5);
        EXPECT_LT(x, d->X + 5 + d->LargeurTexte);
        EXPECT_GE(y, d->Y);
        EXPECT_LT(y, d->Y + d->HauteurTexte);
      }
  EXPECT_GT(found, 0);
}

TEST_F(EffectsDegatTest, DiesWithItsOwner) {
  // Owner killed: the number goes at its next move. Owner already freed:
  // the same, without touching it.
  for (bool released : {false, true}) {
    SCOPED_TRACE(released ? "owner freed" : "owner killed");
    auto* owner = new Anchor(1, 100, 80);
    engine->AddSprite(owner);
    auto* d = new TDegat("5", owner, DegatOrange);
    engine->AddSprite(d);
    SpriteRef<TDegat> ref(d);
    Frame();
    ASSERT_TRUE(ref);
    owner->Kill();
    if (released) engine->Move();  // frees the owner before the number moves
    Frame();
    // When the owner was only killed, the number is marked dead during that frame and freed at the
    // next one. When the owner was already freed, the one frame is enough.
    if (!released) {
      EXPECT_TRUE(d->IsDead);
      Frame();
    }
    EXPECT_FALSE(ref);
    EXPECT_TRUE(engine->Sprites.Empty());
  }
}

// Without a font there is no picture to draw, yet the number still lives its 76 frames.
TEST_F(EffectsDegatTest, WithoutAFontNothingIsDrawnButTheLifetimeHolds) {
  TTF_CloseFont(Game.Font);
  Game.Font = nullptr;
  auto* owner = new Anchor(1, 100, 80);
  engine->AddSprite(owner);
  auto* d = new TDegat("Miss", owner, DegatWhite);
  engine->AddSprite(d);
  SpriteRef<TDegat> ref(d);
  EXPECT_EQ(d->Image, nullptr);
  EXPECT_EQ(FramesUntilReleased(ref), 76);
}

// Rows of the picture holding palette index 2 (the skin's white), in runs:
// one run per line of capital letters; with each run's widest column.
struct LineRun {
  // The first and last row of a run, and the rightmost white column seen in any of its rows.
  int first = 0, last = 0, maxX = 0;
};
// A row holding any white pixel starts a new run after a row with none, or extends the current
// one.
std::vector<LineRun> WhiteRuns(SDL_Surface* s) {
  std::vector<LineRun> runs;
  bool in = false;
  for (int y = 0; y < s->h; ++y) {
    int maxX = -1;
    for (int x = 0; x < s->w; ++x)
      if (GetPixel(s, x, y) == 2) maxX = x;
    if (maxX >= 0) {
      if (!in) runs.push_back(LineRun{y, y, maxX});
      runs.back().last = y;
      runs.back().maxX = std::max(runs.back().maxX, maxX);
    }
    in = maxX >= 0;
  }
  return runs;
}

using EffectsSaidTest = EffectsTest;

// Text is cut into pieces of 20. A length that is a multiple of 20 gets a trailing empty piece: 20
// gives 20 and 0, and 60 gives 20, 20, 20 and 0. An empty text gives one empty piece.
TEST_F(EffectsSaidTest, PiecesOfTwentyCharacters) {
  struct Case {
    std::size_t length;
    std::vector<std::size_t> pieces;
  } cases[] = {{0, {0}}, {19, {19}}, {20, {20, 0}}, {21, {20, 1}}, {45, {20, 20, 5}}, {60, {20, 20, 20, 0}}};
  for (const Case& c : cases) {
    const std::vector<std::string> pieces = SaidPieces(std::string(c.length, 'A'));
    std::vector<std::size_t> sizes;
    for (const std::string& p : pieces) sizes.push_back(p.size());
    EXPECT_EQ(sizes, c.pieces) << "length " << c.length;
  }
}

TEST_F(EffectsSaidTest, BoxSizeAndLinesReadBackAtZoomOneAndTwo) {
  const std::string a(20, 'H'), b(20, 'E'), c(5, 'L');
  for (int z : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "zoom " << z);
    UseZoom(z);
    auto* owner = new Anchor(z, 100 * z, 120 * z);
    engine->AddSprite(owner);

    // 45 characters: three lines at 0, 10Z and 20Z, a box sized for them.
    auto* s = new TSaid(a + b + c, owner);
    engine->AddSprite(s);
    EXPECT_EQ(s->ID, kSpritePlain);
    EXPECT_EQ(s->TypeProprietaire, kSpriteOtherPlayer);
    const int widest = std::max({TextWidth(Game.Font, a), TextWidth(Game.Font, b), TextWidth(Game.Font, c)});
    // Width is the widest piece plus 6z. Height is 15z plus 12z for each piece after the first, so
    // three pieces give 15z + 24z.
    EXPECT_EQ(s->W, widest + 6 * z);
    EXPECT_EQ(s->H, 15 * z + 24 * z);
    ASSERT_NE(s->Image, nullptr);
    EXPECT_EQ(s->Image->w, s->W);
    EXPECT_EQ(s->Image->h, s->H);
    const std::vector<LineRun> runs = WhiteRuns(s->Image);
    ASSERT_EQ(runs.size(), 3u);
    // The three drawn lines start 10z apart, and the 5-character last line ends left of the first.
    EXPECT_EQ(runs[1].first - runs[0].first, 10 * z);
    EXPECT_EQ(runs[2].first - runs[1].first, 10 * z);
    EXPECT_LT(runs[2].maxX, runs[0].maxX);  // the short last line
    EXPECT_LT(runs[2].last, s->H);

    // 20 characters: one line, but a box sized for two.
    auto* one = new TSaid(a, owner);
    engine->AddSprite(one);
    // Twenty characters cut into 20 and an empty piece, so the box is sized for two lines though
    // only one is drawn.
    EXPECT_EQ(one->H, 15 * z + 12 * z);
    EXPECT_EQ(WhiteRuns(one->Image).size(), 1u);

    // Under 20: the text's own width.
    auto* shortSaid = new TSaid("Salut", owner);
    engine->AddSprite(shortSaid);
    EXPECT_EQ(shortSaid->W, TextWidth(Game.Font, "Salut") + 6 * z);
    EXPECT_EQ(shortSaid->H, 15 * z);

    // Placement over the owner.
    Frame();
    // The bubble is centred like the floating number. It sits above the owner by 16z + 8z, plus
    // 12z and 20z for this three-line box, and its depth is Y + 130z.
    EXPECT_EQ(s->X, owner->X + 12 * z - 4 * z - s->W / 2);
    EXPECT_EQ(s->Y, owner->Y - 16 * z - 8 * z - 12 * z - 20 * z);
    EXPECT_EQ(s->Z, s->Y + 130 * z);
  }
}

// Text is cut to kSaidMaxLength, which makes 19 pieces: height 15z + 12z * 18, with 19 white runs.
// That height stays within 240z.
TEST_F(EffectsSaidTest, ABubbleHoldsAtMostWhatFitsOnTheScreen) {
  for (int z : {1, 2}) {
    UseZoom(z);
    auto* owner = new Anchor(z, 100 * z, 200 * z);
    engine->AddSprite(owner);
    const std::string words(5000, 'W');
    auto* s = new TSaid(words, owner);
    engine->AddSprite(s);
    EXPECT_EQ(s->Texte, words.substr(0, kSaidMaxLength));
    EXPECT_LE(s->H, 240 * z);
    EXPECT_EQ(s->H, 15 * z + 12 * z * 18);
    EXPECT_EQ(WhiteRuns(s->Image).size(), 19u);
  }
}

// The Transparence setting becomes the picture's surface alpha, with the SDL_SRCALPHA flag set.
TEST_F(EffectsSaidTest, TranslucentWithTheTransparencySetting) {
  Game.Settings.Transparence = 128;
  auto* owner = new Anchor(1, 100, 120);
  engine->AddSprite(owner);
  auto* s = new TSaid("Bonjour", owner);
  engine->AddSprite(s);
  ASSERT_NE(s->Image, nullptr);
  EXPECT_TRUE(s->Image->flags & SDL_SRCALPHA);
  EXPECT_EQ(s->Image->format->alpha, 128);
}

// A bubble lives 313 frames. After its owner is killed it is gone within two frames, as with the
// floating number.
TEST_F(EffectsSaidTest, LifetimeOverOtherCharactersAndOwnerDeath) {
  auto* owner = new Anchor(1, 100, 120);
  engine->AddSprite(owner);
  auto* s = new TSaid("Bonjour", owner);
  engine->AddSprite(s);
  SpriteRef<TSaid> ref(s);
  EXPECT_EQ(FramesUntilReleased(ref), 313);

  // The owner dies: the bubble goes at its next move.
  auto* t = new TSaid("Adieu", owner);
  engine->AddSprite(t);
  SpriteRef<TSaid> tref(t);
  Frame();
  owner->Kill();
  Frame();
  Frame();
  EXPECT_FALSE(tref);
}

// Empty text still gets the bare frame at zoom 1, 6 wide and 15 high, with no white rows.
TEST_F(EffectsSaidTest, EmptyWordsStillMakeABox) {
  auto* owner = new Anchor(1, 100, 120);
  engine->AddSprite(owner);
  auto* s = new TSaid("", owner);
  engine->AddSprite(s);
  EXPECT_EQ(s->W, 6);
  EXPECT_EQ(s->H, 15);
  EXPECT_TRUE(WhiteRuns(s->Image).empty());
}

// CharacterSheet gives each frame its own palette index, so the index read at a pixel tells which
// frame was drawn.
class EffectsAnimationTest : public EffectsTest {
 protected:
  // "Chipset\anim.png": `frames` frames of fw x fh side by side, frame c
  // filled with palette index 1 + c.
  void WriteSheet(int frames, int fw, int fh) {
    WritePng(dir / "Chipset\\anim.png", CharacterSheet(fw, fh, frames, 1));
  }
};

// Only frames where Compteur rose by one count as draws, and the cap of 100 ends the loop if the
// sprite never goes. 42 draws over 6 frames show each frame 42 / 6 = 7 times, identified by
// Source.x / 32.
TEST_F(EffectsAnimationTest, SixFramesOverFortyTwoDrawsShowEachFrameSevenTimes) {
  WriteSheet(6, 32, 32);
  auto* a = new TAnimation(nullptr, "Chipset\\anim.png", 10, 10, 0, 0, 32, 32, 0, 42, 255);
  engine->AddSprite(a);
  SpriteRef<TAnimation> ref(a);
  EXPECT_EQ(a->ID, kSpriteEffect);
  EXPECT_EQ(a->Duree, 42);
  std::map<int, int> shown;
  int draws = 0;
  while (ref && draws < 100) {
    const int before = a->Compteur;
    Frame();
    if (ref && a->Compteur == before + 1) {
      ++shown[a->Source.x / 32];
      ++draws;
    }
  }
  EXPECT_EQ(draws, 42);
  EXPECT_EQ(shown, (std::map<int, int>{{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}}));
}

// A duration of 0 becomes 42. The ninth argument decides the depth: 0 sets it to 255, 1 makes it
// follow Y, and 7 leaves the Z set by the caller.
TEST_F(EffectsAnimationTest, DefaultDurationAndLayers) {
  WriteSheet(3, 16, 16);
  auto* a = new TAnimation(nullptr, "Chipset\\anim.png", 0, 0, 0, 0, 16, 16, 0, 0, 255);
  engine->AddSprite(a);
  SpriteRef<TAnimation> ref(a);
  EXPECT_EQ(a->Duree, 42);
  Frame();
  EXPECT_EQ(a->Z, 255);
  // Drawn 42 times, killed by the 43rd draw, freed by that frame's move.
  EXPECT_EQ(FramesUntilReleased(ref), 42);

  auto* b = new TAnimation(nullptr, "Chipset\\anim.png", 3, 4, 0, 0, 16, 16, 1, 5, 255);
  engine->AddSprite(b);
  Frame();
  EXPECT_EQ(b->Z, b->Y);
  auto* c = new TAnimation(nullptr, "Chipset\\anim.png", 3, 4, 0, 0, 16, 16, 7, 5, 255);
  c->Z = 1234;
  engine->AddSprite(c);
  Frame();
  EXPECT_EQ(c->Z, 1234);
}

// The cell sets the place. At zoom 1 X is (25+20+1-30)*8 - 3 + 4 = 129, and Y is (22+14-20)*8 + 8
// - 6 = 130, where ScrollY -8 adds 8. When DecalagePasX becomes 5, X follows to 127.
TEST_F(EffectsAnimationTest, PlaceOnTheMapAtZoomOneAndTwo) {
  WriteSheet(2, 32, 48);
  for (int z : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "zoom " << z);
    UseZoom(z);
    Game.Joueur.CaseX = 30;
    Game.Joueur.CaseY = 20;
    Game.Joueur.CentreX = 1;
    World.DecalagePasX = 3;
    View.ScrollY = -8;
    auto* a = new TAnimation(nullptr, "Chipset\\anim.png", 25, 22, 4, -6, 32, 48, 0, 10, 255);
    engine->AddSprite(a);
    EXPECT_EQ(a->W, 32 * z);
    EXPECT_EQ(a->H, 48 * z);
    EXPECT_EQ(a->X, z * ((25 + 20 + 1 - 30) * 8 - 3 - 0 + 4));
    EXPECT_EQ(a->Y, z * ((22 + 14 + 0 - 20) * 8 - 0 + 8 - 6));
    // The view moved: an animation without owner follows the map.
    World.DecalagePasX = 5;
    Frame();
    EXPECT_EQ(a->X, z * ((25 + 20 + 1 - 30) * 8 - 5 + 4));
    // Drawn centred on its cell, its foot on the cell's lower half.
    EXPECT_EQ(a->PrevRect.x, a->X - (32 * z - 16 * z) / 2);
    EXPECT_EQ(a->PrevRect.y, a->Y - 48 * z + 8 * z * 3);
    EXPECT_EQ(a->PrevRect.w, 32 * z);
    engine->Clear();
  }
}

// At zoom 2 the offsets 3 and -2 double, so the animation sits at 100+6 = 106 and 80-4 = 76 and
// follows the owner to 146. Once the owner is freed it keeps 146,76 even though the player moves,
// unlike an animation without owner.
TEST_F(EffectsAnimationTest, FollowsItsOwnerThenKeepsItsLastPlace) {
  WriteSheet(2, 16, 16);
  UseZoom(2);
  auto* owner = new Anchor(2, 100, 80);
  engine->AddSprite(owner);
  auto* a = new TAnimation(owner, "Chipset\\anim.png", owner->X, owner->Y, 3, -2, 16, 16, 0, 20, 255);
  engine->AddSprite(a);
  SpriteRef<TAnimation> ref(a);
  Frame();
  EXPECT_EQ(a->X, 106);
  EXPECT_EQ(a->Y, 76);
  owner->X = 140;
  Frame();
  EXPECT_EQ(a->X, 146);
  owner->Kill();
  Frame();  // the owner is freed by this frame's move
  Game.Joueur.CaseX = 50;
  Frame();
  EXPECT_TRUE(ref);
  EXPECT_EQ(a->X, 146);
  EXPECT_EQ(a->Y, 76);
  // Four frames have drawn it, and 17 more release it: 21 frames for a duration of 20, as drawn
  // Duree times and killed on the next draw.
  EXPECT_EQ(a->Compteur, 4);
  EXPECT_EQ(FramesUntilReleased(ref), 17);
}

TEST_F(EffectsAnimationTest, DrawsTheFramesPixelsWhereItStands) {
  // An 8-bit screen with the sheet's palette: the blit copies indices.
  WriteSheet(4, 16, 16);
  auto* a = new TAnimation(nullptr, "Chipset\\anim.png", 0, 0, 0, 0, 16, 16, 0, 8, 255);
  ASSERT_NE(a->Image, nullptr);
  ASSERT_EQ(a->Image->format->BitsPerPixel, 8);
  SDL_Surface* indexed = CreatePaletteSurface(320, 240, a->Image);
  ASSERT_NE(indexed, nullptr);
  a->Surface = indexed;
  // Eight draws over four frames show each frame twice, so draw d shows index 1 + d/2 at the
  // frame's centre (8,8), while its corner stays 0.
  for (int draw = 0; draw < 8; ++draw) {
    SDL_FillRect(indexed, nullptr, 0);
    a->Draw();
    const int x = a->PrevRect.x, y = a->PrevRect.y;
    EXPECT_EQ(GetPixel(indexed, x + 8, y + 8), static_cast<Uint32>(1 + draw / 2)) << "draw " << draw;
    EXPECT_EQ(GetPixel(indexed, x, y), 0u);  // the frame's transparent corner
  }
  // This animation never joined an engine, so it is released here before the test's own surface is
  // freed.
  a->Release();
  SDL_FreeSurface(indexed);
}

// A missing picture, a refused name, a non-positive frame width or a zero height all leave the
// animation gone after its first frame.
TEST_F(EffectsAnimationTest, NoPictureOrAnEmptyFrameEndsTheAnimation) {
  WriteSheet(2, 16, 16);
  struct Case {
    const char* what;
    const char* file;
    int w, h;
  } cases[] = {{"missing picture", "Chipset\\absent.png", 16, 16},
               {"refused name", "..\\..\\etc\\passwd", 16, 16},
               {"frame width 0", "Chipset\\anim.png", 0, 16},
               {"negative frame", "Chipset\\anim.png", -16, 16},
               {"frame height 0", "Chipset\\anim.png", 16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* a = new TAnimation(nullptr, c.file, 0, 0, 0, 0, c.w, c.h, 0, 42, 255);
    engine->AddSprite(a);
    SpriteRef<TAnimation> ref(a);
    Frame();
    EXPECT_FALSE(ref);
  }
}

// An alpha of 100, below 255, sets the picture's surface alpha and keeps its colour key.
TEST_F(EffectsAnimationTest, AlphaBelow255MakesThePictureTranslucent) {
  WriteSheet(2, 16, 16);
  auto* a = new TAnimation(nullptr, "Chipset\\anim.png", 0, 0, 0, 0, 16, 16, 0, 42, 100);
  ASSERT_NE(a->Image, nullptr);
  EXPECT_TRUE(a->Image->flags & SDL_SRCALPHA);
  EXPECT_EQ(a->Image->format->alpha, 100);
  EXPECT_TRUE(a->Image->flags & SDL_SRCCOLORKEY);
  a->Release();
}

}  // namespace
}  // namespace qm::test
