// The sprite engine: its per-frame pass, its sort, Clear, the handles that
// read as gone once a sprite is released, and the base sprite's picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/graphics/pixels.h"
#include "client/sprites/sprite_engine.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm {
namespace {

// A sprite that records its moves and its release.
class Probe : public TSprite {
 public:
  Probe(std::string name, int z, std::vector<std::string>* journal)
      : TSprite("", 8, 8), name_(std::move(name)), journal_(journal) {
    Z = z;
  }
  void Move() override {
    journal_->push_back("move " + name_);
    if (onMove) onMove(*this);
  }
  void Release() override {
    journal_->push_back("release " + name_);
    TSprite::Release();
  }
  const std::string& Name() const { return name_; }
  std::function<void(Probe&)> onMove;

 private:
  std::string name_;
  std::vector<std::string>* journal_;
};

// A follower that kills itself once its owner is dead or already released.
class Follower : public Probe {
 public:
  Follower(std::string name, TSprite* owner, std::vector<std::string>* journal)
      : Probe(std::move(name), 0, journal), Owner(owner) {}
  void Move() override {
    Probe::Move();
    if (!Owner || Owner->IsDead) Kill();
  }
  SpriteRef<TSprite> Owner;
};

std::vector<std::string> Order(const TSpriteEngine& engine) {
  std::vector<std::string> names;
  for (TSprite* s : engine.Sprites) names.push_back(static_cast<Probe*>(s)->Name());
  return names;
}

TEST(SpriteEngine, EqualZOrderFollowsTheQuickSort) {
  struct Case {
    std::vector<int> z;  // for sprites A, B, C... in insertion order
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {{1, 1, 1}, {"C", "B", "A"}},
      {{1, 1, 1, 1}, {"C", "D", "A", "B"}},
      {{2, 1, 1}, {"C", "B", "A"}},
      {{3, 2, 1}, {"C", "B", "A"}},
      {{1, 2, 3}, {"A", "B", "C"}},
      {{7}, {"A"}},
      {{5, 1}, {"B", "A"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> journal;
    TSpriteEngine engine(nullptr);
    for (std::size_t i = 0; i < c.z.size(); ++i)
      engine.AddSprite(new Probe(std::string(1, static_cast<char>('A' + i)), c.z[i], &journal));
    engine.SortSprites();
    EXPECT_EQ(Order(engine), c.sorted) << "case of " << c.z.size() << " sprites";
  }
}

TEST(SpriteEngine, MovePassReleasesDeadMovesOthersAndSortsAtTheEnd) {
  std::vector<std::string> journal;
  TSpriteEngine engine(nullptr);
  auto* a = new Probe("A", 5, &journal);
  auto* b = new Probe("B", 4, &journal);
  auto* c = new Probe("C", 3, &journal);
  auto* d = new Probe("D", 2, &journal);
  for (Probe* p : {a, b, c, d}) engine.AddSprite(p);
  EXPECT_TRUE(engine.NeedSort);

  // Killed in frame N: still in the list (so still drawn), gone after Move.
  b->Kill();
  c->Kill();
  EXPECT_EQ(engine.Sprites.Count(), 4);
  // A sprite added during the pass is not moved in it, but sorted in at its end.
  a->onMove = [&](Probe&) { engine.AddSprite(new Probe("E", 0, &journal)); };
  engine.Move();
  EXPECT_EQ(journal, (std::vector<std::string>{"move A", "release B", "release C", "move D"}));
  EXPECT_EQ(Order(engine), (std::vector<std::string>{"E", "D", "A"}));
  EXPECT_FALSE(engine.NeedSort);

  // Next frame: everything alive is moved once, in the sorted order.
  journal.clear();
  a->onMove = nullptr;
  engine.Move();
  EXPECT_EQ(journal, (std::vector<std::string>{"move E", "move D", "move A"}));
}

TEST(SpriteEngine, KilledByAnotherMoveIsReleasedThisPassOnlyWhenLater) {
  std::vector<std::string> journal;
  TSpriteEngine engine(nullptr);
  auto* a = new Probe("A", 1, &journal);
  auto* b = new Probe("B", 2, &journal);
  auto* c = new Probe("C", 3, &journal);
  for (Probe* p : {a, b, c}) engine.AddSprite(p);
  engine.SortSprites();
  b->onMove = [&](Probe&) {
    a->Kill();  // earlier in the list: released next frame
    c->Kill();  // later: released in this pass
  };
  engine.Move();
  EXPECT_EQ(journal, (std::vector<std::string>{"move A", "move B", "release C"}));
  journal.clear();
  b->onMove = nullptr;
  engine.Move();
  EXPECT_EQ(journal, (std::vector<std::string>{"release A", "move B"}));
}

TEST(SpriteEngine, SpriteThatLeavesDuringItsOwnMoveLetsThePassGoOn) {
  std::vector<std::string> journal;
  TSpriteEngine engine(nullptr);
  auto* a = new Probe("A", 1, &journal);
  auto* tag = new Probe("T", 2, &journal);
  auto* c = new Probe("C", 3, &journal);
  auto* d = new Probe("D", 4, &journal);
  for (Probe* p : {a, tag, c, d}) engine.AddSprite(p);
  engine.SortSprites();
  // Like a name tag replacing itself: a new tag goes in, the old one leaves
  // the list at once and is freed.
  tag->onMove = [&](Probe& self) {
    engine.AddSprite(new Probe("T2", 2, &journal));
    self.Detach();
    self.Release();
  };
  engine.Move();
  EXPECT_EQ(journal, (std::vector<std::string>{"move A", "move T", "release T", "move C", "move D"}));
  EXPECT_EQ(Order(engine), (std::vector<std::string>{"A", "T2", "C", "D"}));

  // Releasing a sprite that is still listed takes it out as well.
  journal.clear();
  c->onMove = [&](Probe&) { a->Release(); };
  engine.Move();
  EXPECT_EQ(journal, (std::vector<std::string>{"move A", "move T2", "move C", "release A", "move D"}));
  EXPECT_EQ(Order(engine), (std::vector<std::string>{"T2", "C", "D"}));
}

TEST(SpriteEngine, EmptyEngineAndClear) {
  std::vector<std::string> journal;
  TSpriteEngine engine(nullptr);
  engine.Move();
  EXPECT_FALSE(engine.NeedSort);
  EXPECT_EQ(engine.Sprites.Count(), 0);

  auto* a = new Probe("A", 1, &journal);
  auto* b = new Probe("B", 2, &journal);
  engine.AddSprite(a);
  engine.AddSprite(b);
  a->Kill();
  SpriteRef<Probe> ra = a, rb = b;
  engine.Clear();
  EXPECT_EQ(journal, (std::vector<std::string>{"release A", "release B"}));
  EXPECT_TRUE(engine.NeedSort) << "Clear leaves NeedSort as it was";
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
}

TEST(SpriteEngine, HandleReadsGoneOnceReleasedNotWhenKilled) {
  std::vector<std::string> journal;
  TSpriteEngine engine(nullptr);
  auto* owner = new Probe("O", 1, &journal);
  engine.AddSprite(owner);
  SpriteRef<Probe> player = owner;
  SpriteRef<TSprite> asBase = player;  // a global of the base type
  EXPECT_EQ(player.get(), owner);
  EXPECT_EQ(asBase.get(), owner);

  owner->Kill();
  EXPECT_EQ(player.get(), owner) << "a killed sprite is still there until the engine frees it";
  engine.Move();
  EXPECT_EQ(player.get(), nullptr);
  EXPECT_EQ(asBase.get(), nullptr);
  EXPECT_FALSE(player);

  player = nullptr;
  EXPECT_EQ(player.get(), nullptr);
}

TEST(SpriteEngine, FollowerLearnsOfAnOwnerReleasedEarlierInThePass) {
  std::vector<std::string> journal;
  TSpriteEngine engine(nullptr);
  auto* owner = new Probe("O", 1, &journal);
  auto* follower = new Follower("F", owner, &journal);
  follower->Z = 2;
  engine.AddSprite(owner);
  engine.AddSprite(follower);
  engine.SortSprites();
  SpriteRef<Follower> f = follower;

  owner->Kill();
  engine.Move();  // the owner goes first; the follower then sees it gone
  EXPECT_EQ(journal, (std::vector<std::string>{"release O", "move F"}));
  EXPECT_FALSE(follower->Owner);
  EXPECT_TRUE(follower->IsDead);
  engine.Move();
  EXPECT_FALSE(f);
  EXPECT_EQ(engine.Sprites.Count(), 0);
}

TEST(SpriteEngine, AddingTwiceKeepsOneEntry) {
  std::vector<std::string> journal;
  TSpriteEngine engine(nullptr);
  auto* a = new Probe("A", 1, &journal);
  engine.AddSprite(a);
  engine.AddSprite(a);
  EXPECT_EQ(engine.Sprites.Count(), 1);
  EXPECT_EQ(a->ParentList, &engine.Sprites);
  EXPECT_EQ(a->Engine(), &engine);
}

class SpriteDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen_ = SDL_SetVideoMode(64, 48, 16, SDL_SWSURFACE);
    ASSERT_NE(screen_, nullptr) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }
  SDL_Surface* screen_ = nullptr;
};

TEST_F(SpriteDrawing, SpriteWithoutPictureDrawsNothing) {
  SDL_FillRect(screen_, nullptr, SDL_MapRGB(screen_->format, 10, 20, 30));
  const Uint32 before = GetPixel(screen_, 5, 5);
  TSpriteEngine engine(screen_);
  auto* s = new TSprite("", 8, 8);
  engine.AddSprite(s);
  EXPECT_EQ(s->Surface, screen_);
  EXPECT_EQ(s->FrameCount, 0);
  s->Draw();
  EXPECT_EQ(GetPixel(screen_, 5, 5), before);

  // A file that is there but is no picture gives no picture either.
  test::TempDir dir;
  test::WriteFile(dir / "broken.png", "not a picture");
  auto* broken = new TSprite(dir / "broken.png", 8, 8);
  EXPECT_EQ(broken->Image, nullptr);
  EXPECT_EQ(broken->FrameCount, 0);
  broken->Release();
}

TEST_F(SpriteDrawing, PictureFramesAndClippedPrevRect) {
  test::TempDir dir;
  // Three 8 x 8 frames: red, green, magenta (the colour key).
  test::RgbPicture sheet(24, 8);
  sheet.Fill(0, 0, 8, 8, {255, 0, 0});
  sheet.Fill(8, 0, 8, 8, {0, 255, 0});
  sheet.Fill(16, 0, 8, 8, {255, 0, 255});
  test::WritePng(dir / "sheet.png", sheet);

  SDL_FillRect(screen_, nullptr, SDL_MapRGB(screen_->format, 0, 0, 255));
  TSpriteEngine engine(screen_);
  auto* s = new TSprite(dir / "sheet.png", 8, 8);
  engine.AddSprite(s);
  ASSERT_NE(s->Image, nullptr);
  EXPECT_EQ(s->FrameCount, 3);
  EXPECT_EQ(s->Flags, kSpriteKeyFlags);

  s->X = 4;
  s->Y = 4;
  s->AnimPhase = 1;
  s->Draw();
  EXPECT_EQ(GetPixel(screen_, 5, 5), SDL_MapRGB(screen_->format, 0, 255, 0));

  s->AnimPhase = 2;  // the magenta frame is transparent
  s->X = 20;
  s->Draw();
  EXPECT_EQ(GetPixel(screen_, 21, 5), SDL_MapRGB(screen_->format, 0, 0, 255));

  s->AnimPhase = 0;
  s->X = 60;  // clipped at the right border: 4 columns show
  s->Draw();
  EXPECT_EQ(s->PrevRect.x, 60);
  EXPECT_EQ(s->PrevRect.w, 4);
  EXPECT_EQ(GetPixel(screen_, 63, 5), SDL_MapRGB(screen_->format, 255, 0, 0));
}

}  // namespace
}  // namespace qm
