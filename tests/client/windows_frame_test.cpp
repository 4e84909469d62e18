// The cursor's outline and pulse, the scroll arrows' blink, the close rule
// and the message history's cuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/graphics/text.h"
#include "client/windows/message_history.h"
#include "tests/client/window_harness.h"

namespace qm {
namespace {

namespace skin = test::skin;
using test::WindowTest;

using FrameTest = WindowTest;

// Every pixel of the region has the index.
void ExpectRegion(SDL_Surface* s, int x, int y, int w, int h, Uint32 index, const char* what) {
  // Stops at the first wrong pixel, so a bad region gives one failure rather than one per pixel.
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (GetPixel(s, i, j) != index) {
        ADD_FAILURE() << what << ": pixel " << i << "," << j << " is " << GetPixel(s, i, j) << ", not " << index;
        return;
      }
}

TEST_F(FrameTest, CursorOutlineIsTwoUnitsThickAtEveryZoom) {
  for (int z = 1; z <= 3; ++z) {
    SCOPED_TRACE(testing::Message() << "zoom " << z);
    UseZoom(z);
    // 55 units wide at Z 7. The outline images are 55 by 13 units scaled by the zoom, and X starts
    // at 3 units.
    auto* c = new TCurseur(nullptr, 55, 7);
    engine->AddSprite(c);
    ASSERT_NE(c->CadreA, nullptr);
    EXPECT_EQ(c->CadreA->w, 55 * z);
    EXPECT_EQ(c->CadreA->h, 13 * z);
    EXPECT_EQ(c->ID, kSpriteCursor);
    EXPECT_EQ(c->Z, 7);
    EXPECT_EQ(c->X, 3 * z);
    const int w = 55 * z, h = 13 * z;
    for (auto [frame, index] : {std::pair{c->CadreA, skin::kCursorA}, std::pair{c->CadreB, skin::kCursorB}}) {
      ExpectRegion(frame, 0, 0, w, 2 * z, index, "top edge and corners");
      ExpectRegion(frame, 0, h - 2 * z, w, 2 * z, index, "bottom edge and corners");
      ExpectRegion(frame, 0, 0, 2 * z, h, index, "left edge");
      // The right edge starts at 53 units, which is 55 minus the 2-unit thickness.
      ExpectRegion(frame, 53 * z, 0, 2 * z, h, index, "right edge from 53 units");
      // Index 0 fills the inside, which stays transparent.
      ExpectRegion(frame, 2 * z, 2 * z, w - 4 * z, h - 4 * z, 0, "transparent inside");
    }
  }
}

TEST_F(FrameTest, CursorPulseShowsEachOutlineThirtyOneFrames) {
  auto* c = new TCurseur(nullptr, 20, 1);
  engine->AddSprite(c);
  c->Y = 50;
  std::string seen;
  // 124 frames cover two cycles of 31 frames of A followed by 31 frames of B, so a longer or
  // shorter phase shows up as a mismatch.
  for (int i = 0; i < 124; ++i) {
    Frame();
    // The cursor's top-left pixel lies on the outline in both images, so its colour tells A from
    // B.
    const Uint32 pixel = GetPixel(screen, c->X, c->Y);
    seen += pixel == SkinColour(skin::kCursorA) ? 'A' : pixel == SkinColour(skin::kCursorB) ? 'B' : '?';
  }
  const std::string cycle = std::string(31, 'A') + std::string(31, 'B');
  EXPECT_EQ(seen, cycle + cycle);
}

TEST_F(FrameTest, ArrowHiddenThirtyThreeFramesThenShownThirtyTwo) {
  for (int kind : {TFleche::kUp, TFleche::kDown}) {
    SCOPED_TRACE(kind);
    SDL_FillRect(screen, nullptr, 0);
    auto* a = new TFleche(100, 50, 3, kind);
    engine->AddSprite(a);
    ASSERT_NE(a->Image, nullptr);
    EXPECT_EQ(GetPixel(a->Image, 0, 0), kind == TFleche::kUp ? skin::kArrowUp : skin::kArrowDown);
    std::string seen;
    // 130 frames are two cycles of 65, hidden for 33 and shown for 32.
    for (int i = 0; i < 130; ++i) {
      // The screen is cleared before each frame, so a hidden arrow reads 0 instead of last frame's
      // pixels.
      SDL_FillRect(screen, nullptr, 0);
      Frame();
      seen += GetPixel(screen, 100, 50) != 0 ? '#' : '.';
    }
    const std::string cycle = std::string(33, '.') + std::string(32, '#');
    EXPECT_EQ(seen, cycle + cycle);
    // The arrow is removed before the next kind, so two arrows never overlap at (100, 50).
    a->Kill();
    Frame();
  }
}

// A bare window that applies the close rule with a flag of its own.
class TestWindow : public TSprite {
 public:
  TestWindow(bool& flag, bool list) : TSprite("", 10, 10), flag_(flag), list_(list) {}
  void Draw() override {
    DrawWindowImage(*this);
    // Called after drawing, so the window shows its image in the frame it closes.
    CloseWindowIf(*this, flag_, list_);
  }

 private:
  bool& flag_;
  bool list_;
};

TEST_F(FrameTest, CloseRuleOnEscapeOrClearedFlagKillsListArrows) {
  struct Case {
    bool escape, flag, list;
    bool closes, arrowsGone;
  };
  // The fields are escape, flag, list, closes and arrowsGone. Escape or a cleared flag closes the
  // window, the arrows go only when the window closes with list set, and a window that closes also
  // clears the flag.
  for (const Case& k : std::vector<Case>{{false, true, true, false, false},
                                         {true, true, true, true, true},
                                         {false, false, true, true, true},
                                         {true, true, false, true, false}}) {
    SCOPED_TRACE(testing::Message() << k.escape << k.flag << k.list);
    bool flag = k.flag;
    auto* w = new TestWindow(flag, k.list);
    engine->AddSprite(w);
    auto* up = new TFleche(0, 0, 2, TFleche::kUp);
    engine->AddSprite(up);
    Windows.FlecheHaut = up;
    // The reference turns null once the engine releases the window, which shows the close.
    SpriteRef<TSprite> ref = w;
    if (k.escape) Hold({K().KESCAPE});
    Frame();
    Release();
    EXPECT_EQ(ref.get() == nullptr, k.closes);
    EXPECT_EQ(flag, k.flag && !k.closes);
    EXPECT_EQ(Windows.FlecheHaut.get() == nullptr, k.arrowsGone);
    // Any surviving window or arrow is killed, so the next case starts with none.
    if (w && ref) w->Kill();
    if (TFleche* f = Windows.FlecheHaut.get()) f->Kill();
    Frame();
  }
}

class HistoryTest : public WindowTest {};

TEST_F(HistoryTest, CutsByWidthAtMostSixtySixCharactersAndKeepsTwentyTwo) {
  Game.ChatLines = 22;
  std::vector<std::string> h;
  // Empty text adds no line.
  AddMessageText(h, Game.Font, 1, 22, "");
  EXPECT_TRUE(h.empty());

  // Narrow characters: cut at 66 whatever the width left.
  const std::string dots(100, '.');
  // Make sure 100 dots are wider than 280 pixels, so the cut at 66 comes from the count and not
  // the width; 66 + 34 = 100.
  ASSERT_GT(TextWidth(Game.Font, dots), 280);
  AddMessageText(h, Game.Font, 1, 22, dots);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0], std::string(66, '.'));
  EXPECT_EQ(h[1], std::string(34, '.'));

  // Wide characters: the longest head that fits 280 pixels.
  h.clear();
  const std::string wide(60, 'W');
  AddMessageText(h, Game.Font, 1, 22, wide);
  ASSERT_GE(h.size(), 2u);
  std::string joined;
  for (const std::string& line : h) {
    EXPECT_LE(TextWidth(Game.Font, line), 280) << line;
    joined += line;
  }
  EXPECT_EQ(joined, wide);
  // The head is the longest that fits, since one more W goes past 280.
  EXPECT_GT(TextWidth(Game.Font, h[0] + "W"), 280);

  // At most 22 lines; the oldest go.
  h.clear();
  // Thirty lines against a limit of 22 drop the oldest 8, so "ligne 8" is first.
  for (int i = 0; i < 30; ++i) AddMessageText(h, Game.Font, 1, 22, "ligne " + std::to_string(i));
  ASSERT_EQ(h.size(), 22u);
  EXPECT_EQ(h.front(), "ligne 8");
  EXPECT_EQ(h.back(), "ligne 29");
}

TEST_F(HistoryTest, CutPiecesDropTheOldestBeyondChatLinesAndAZoomWidensTheLine) {
  std::vector<std::string> h{"a", "b", "c", "d", "e"};
  ASSERT_GT(TextWidth(Game.Font, std::string(134, '.')), 280);
  ASSERT_LE(TextWidth(Game.Font, std::string(68, '.')), 280);
  // 200 dots with a limit of 5. 134 dots are too wide and 68 fit, so the pieces come out as 66, 66
  // and 68; of the five old lines, "a" and "b" go.
  AddMessageText(h, Game.Font, 1, 5, std::string(200, '.'));
  // Two pieces were added with the count test (each dropping one line), the
  // last piece without it.
  EXPECT_EQ(h, (std::vector<std::string>{"c", "d", "e", std::string(66, '.'), std::string(66, '.'),
                                         std::string(68, '.')}));

  UseZoom(2);
  h.clear();
  // At zoom 2 the width limit becomes 560 pixels.
  AddMessageText(h, Game.Font, 2, 5, std::string(60, 'W'));
  for (const std::string& line : h) EXPECT_LE(TextWidth(Game.Font, line), 560);
}

TEST_F(HistoryTest, AGlyphWiderThanTheLineIsCutAlone) {
  // At 400 points a single W is wider than 280 pixels, so each glyph must take a line of its own.
  TTF_Font* huge = TTF_OpenFont((dir / "arial.ttf").c_str(), 400);
  ASSERT_NE(huge, nullptr);
  ASSERT_GT(TextWidth(huge, "W"), 280);
  std::vector<std::string> h;
  AddMessageText(h, huge, 1, 22, "WW");
  TTF_CloseFont(huge);
  EXPECT_EQ(h, (std::vector<std::string>{"W", "W"}));
}

TEST_F(HistoryTest, OverTheGameStateGoesIntoWindowsChatHistory) {
  // The one-argument form appends to Windows.ChatHistory.
  AddMessageText("[0]Arthur : bonjour");
  ASSERT_EQ(Windows.ChatHistory.size(), 1u);
  EXPECT_EQ(Windows.ChatHistory[0], "[0]Arthur : bonjour");
}

}  // namespace
}  // namespace qm
