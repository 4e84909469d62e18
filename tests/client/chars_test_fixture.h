// A client folder with character sheets, a window skin whose palette holds
// the name-tag colours, the font, a sprite engine drawing into a 32-bit
// surface (every palette index reads back as its own exact colour), and the
// game state, world and view reset around each test.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/graphics/character_sprites.h"
#include "client/graphics/character_view.h"
#include "client/graphics/event_moves.h"
#include "client/graphics/map_view.h"
#include "client/graphics/name_tag.h"
#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "client/graphics/player_sprite.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {

// Skin palette entries that hold the tag colours exactly, so rendered text
// lands on them (red is the fixture palette's own entry 3).
inline constexpr std::uint8_t kTagBlack = 56, kTagRed = 3, kTagBlue = 58, kTagYellow = 59, kTagWhite = 60,
                              kTagGrey = 61;

// The player's skin: 24 x 32 frames, 6 columns, 4 rows; frame (c, r) is
// index kSkinFirstIndex + 6r + c (indices 0 and 1 are both black).
inline constexpr int kSkinFirstIndex = 10;
// A monster sheet: 16 x 16 frames, 6 x 4, from index 100.
inline constexpr int kMonsterFirstIndex = 100;
// The fallback sheet "Chipset\guerrier01.png": 24 x 32 frames from index 200.
inline constexpr int kFallbackFirstIndex = 200;
constexpr std::uint32_t kBackdrop = 0x00C80A0A;  // (200, 10, 10): no palette entry

class CharsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    if (!TTF_WasInit()) {
      ASSERT_EQ(TTF_Init(), 0);
    }
  }

  void SetUp() override { Prepare(1); }

  void TearDown() override { Reset(); }

  // A fresh world at zoom z.
  void Prepare(int z) {
    Reset();
    Game.AppDir = dir_.Path();
    Game.Zoom = z;
    Game.ScaleBias = z == 3 ? 1 : 0;
    Game.Clk = &clock_;
    WritePng(dir_ / "Chipset\\joueur.png", CharacterSheet(24, 32, 6, 4, kSkinFirstIndex));
    WritePng(dir_ / "Chipset\\monstre.png", CharacterSheet(16, 16, 6, 4, kMonsterFirstIndex));
    WritePng(dir_ / "Chipset\\guerrier01.png", CharacterSheet(24, 32, 6, 4, kFallbackFirstIndex));
    IndexedPicture skin = SystemSkin();
    skin.palette[kTagBlack] = {0, 0, 0};
    skin.palette[kTagBlue] = {0, 0, 255};
    skin.palette[kTagYellow] = {255, 255, 192};
    skin.palette[kTagWhite] = {240, 240, 240};
    skin.palette[kTagGrey] = {144, 144, 144};
    // Index 1 is black too and would win the nearest-colour search.
    skin.palette[1] = {1, 2, 3};
    WritePng(dir_ / "System.png", skin);
    Game.SystemSurface = LoadImage(dir_ / "System.png", true);
    Game.SkinSurface = LoadImage(dir_ / "Chipset\\joueur.png", true);
    SetColourKey0(Game.SkinSurface);
    Game.Font = TTF_OpenFont(FreeSansFontPath().c_str(), 10 * z);
    ASSERT_NE(Game.Font, nullptr);
    screen_ = SDL_CreateRGBSurface(SDL_SWSURFACE, 320 * z, 240 * z, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen_, nullptr);
    ClearScreen();
    SpriteEngine = new TSpriteEngine(screen_);
    World.TileGrid.Resize(60, 60);
    World.EventGrid.Resize(60, 60);
    CharacterHooks.Fetch = [this](const std::string& item) { fetched_.push_back(item); };
    CharacterHooks.PlaySound = [this](const std::string& name, int channel) {
      sounds_.push_back(name);
      channels_.push_back(channel);
    };
  }

  void Reset() {
    delete SpriteEngine;
    SpriteEngine = nullptr;
    Player = nullptr;
    Doublure = nullptr;
    if (screen_) SDL_FreeSurface(screen_);
    screen_ = nullptr;
    if (Game.SystemSurface) SDL_FreeSurface(Game.SystemSurface);
    if (Game.SkinSurface) SDL_FreeSurface(Game.SkinSurface);
    Game.SystemSurface = Game.SkinSurface = nullptr;
    if (Game.Font) TTF_CloseFont(Game.Font);
    Game.Font = nullptr;
    Game.Joueur = PlayerRecord{};
    Game.PlayerName.clear();
    Game.Groupe.clear();
    Game.Grey = Game.GroupeChange = Game.Bloque = Game.InDialogue = false;
    Game.DecalageX = Game.DecalageY = 0;
    Game.Zoom = 1;
    Game.ScaleBias = 0;
    Game.Clk = nullptr;
    Game.AppDir.clear();
    View = MapViewState{};
    World.EventGrid.Clear();
    World.TileGrid.Clear();
    World.ScriptWaitSprite = nullptr;
    World.DecalagePasX = World.DecalagePasY = World.DirectionPas = 0;
    if (World.ChipsetSurface) SDL_FreeSurface(World.ChipsetSurface);
    World.ChipsetSurface = nullptr;
    World.ChipsetName.clear();
    CharacterHooks = CharacterServices{};
    EventMoves = EventMoveServices{};
    fetched_.clear();
    sounds_.clear();
    channels_.clear();
  }

  void ClearScreen() { SDL_FillRect(screen_, nullptr, kBackdrop); }

  // The palette index whose exact colour a screen pixel holds; -1 for the
  // backdrop or a colour of no entry.
  int IndexAt(int x, int y) const {
    Uint8 r, g, b;
    SDL_GetRGB(GetPixel(screen_, x, y), screen_->format, &r, &g, &b);
    const auto palette = FixturePalette(256);
    for (int i = 2; i < 256; ++i) {
      const Rgb c = palette[static_cast<std::size_t>(i)];
      if (c.r == r && c.g == g && c.b == b) return i;
    }
    return -1;
  }

  // Whether anything but the backdrop lies on the screen.
  bool ScreenTouched() const {
    for (int y = 0; y < screen_->h; ++y)
      for (int x = 0; x < screen_->w; ++x)
        if (GetPixel(screen_, x, y) != kBackdrop) return true;
    return false;
  }

  // A monster (kind 6) of 16 x 16 on half-cell (x, y), not transparent.
  TMChar* NewMonster(int x, int y, int speed = 1, int layer = 0, std::uint8_t kind = kSpriteMonster) {
    return new TMChar("Rat", "", "", "Chipset\\monstre.png", "Sound\\coup.wav", "", "Sound\\sort.wav", 0, 0, 16, 16,
                      x, y, 0, 0, 2, 0, layer, 10, kind, kPathNothing, speed, false);
  }
  // Another player (kind 2) of 24 x 32 with a name tag.
  TMChar* NewOther(const std::string& name, const std::string& party, const std::string& guild, int x = 10,
                   int y = 10) {
    return new TMChar(name, party, guild, "Chipset\\joueur.png", "", "", "", 0, 0, 24, 32, x, y, 0, 0, 2, 0, 0, 50,
                      kSpriteOtherPlayer, kPathNothing, 1, false);
  }

  template <class T>
  T* Add(T* sprite) {
    SpriteEngine->AddSprite(sprite);
    return sprite;
  }

  // The sprites of the engine of one class.
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (TSprite* s : SpriteEngine->Sprites)
      if (auto* t = dynamic_cast<T*>(s)) out.push_back(t);
    return out;
  }

  TempDir dir_;
  FakeClock clock_;
  SDL_Surface* screen_ = nullptr;
  std::vector<std::string> fetched_, sounds_;
  std::vector<int> channels_;
};

}  // namespace qm::test
