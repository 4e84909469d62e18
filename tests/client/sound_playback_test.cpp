// Sound effects and music through the mixer on the dummy audio driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/state/game_state.h"
#include "client/state/sound.h"
#include "shared/logger.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm {
namespace {

// Each test gets its own temporary client folder holding four valid WAV files, records every
// download request through the hook, and writes its log there. If the audio subsystem or the mixer
// cannot start, the test is skipped rather than failed.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game.AppDir = dir_.Path();
    Game.Settings.Sound = true;
    Game.Settings.Music = true;
    CurrentMusicName.clear();
    // Every fetch the sound code makes in these tests must come without a CRC check; fetched_
    // keeps the names in call order.
    SoundDownloadHook = [this](const std::string& names, bool CheckCrc) {
      fetched_.push_back(names);
      EXPECT_FALSE(CheckCrc);
    };
    test::WriteWav(dir_ / "Sound\\Holy2.wav", 2000);
    test::WriteWav(dir_ / "Sound\\pluie.wav", 2000);
    test::WriteWav(dir_ / "Sound\\theme.wav", 20000);
    test::WriteWav(dir_ / "Sound\\other.wav", 20000);
    StartLog(dir_ / "client");
    // SDL_Quit runs before the skip so a half-started audio subsystem is not left behind for the
    // next test.
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || !InitSound()) {
      SDL_Quit();
      GTEST_SKIP() << "no audio device: " << SDL_GetError();
    }
  }
  // CloseSound runs before SDL_Quit. The hook, the music name, the folder and both settings are
  // cleared so that later tests, including the fixture-less SoundClosed one, start from closed,
  // silent globals.
  void TearDown() override {
    CloseSound();
    SDL_Quit();
    StopLog();
    SoundDownloadHook = nullptr;
    CurrentMusicName.clear();
    Game.AppDir.clear();
    Game.Settings.Sound = Game.Settings.Music = false;
  }
  std::string LogText() { return test::ReadFile(dir_ / "client.log"); }

  test::TempDir dir_;
  std::vector<std::string> fetched_;
};

TEST_F(SoundTest, MixerHasTenChannelsFirstFourReserved) {
  // A count of -1 only queries how many channels are allocated; it changes nothing.
  EXPECT_GE(Mix_AllocateChannels(-1), kSoundSlots);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // Mix_QuerySpec returns how many times the audio device was opened, so 1 means InitSound opened
  // it exactly once.
  ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
  EXPECT_EQ(frequency, 22050);
  EXPECT_EQ(format, AUDIO_U8);
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(Mix_ReserveChannels(4), 4);
}

TEST_F(SoundTest, SoundOnItsSlotReplacedByTheNextOnTheSameChannel) {
  PlaySound("Sound\\pluie.wav", 5, -1);  // rain: endless
  EXPECT_EQ(fetched_, (std::vector<std::string>{"Sound\\pluie.wav"}));
  // SoundChunks is indexed by channel and holds the chunk last loaded for it.
  Mix_Chunk* rain = SoundChunks[5];
  ASSERT_NE(rain, nullptr);
  EXPECT_TRUE(Mix_Playing(5));
  EXPECT_EQ(Mix_GetChunk(5), rain);

  PlaySound("Sound\\Holy2.wav", 2, 0);
  EXPECT_TRUE(Mix_Playing(5)) << "another channel leaves the rain alone";
  EXPECT_EQ(SoundChunks[5], rain);

  // On the same channel the new chunk takes slot 5 and the mixer plays that chunk, so the rain
  // loop is gone.
  PlaySound("Sound\\Holy2.wav", 5, 0);
  EXPECT_NE(SoundChunks[5], nullptr);
  EXPECT_EQ(Mix_GetChunk(5), SoundChunks[5]);
  EXPECT_TRUE(Mix_Playing(5));
}

TEST_F(SoundTest, RefusedChannelsNamesAndOptions) {
  // Channels -1, 10 and 1000 fall outside the slots. A name climbing out of the folder and an
  // empty name are refused before any fetch, so no slot is ever filled.
  for (int channel : {-1, 10, 1000}) PlaySound("Sound\\Holy2.wav", channel, 0);
  PlaySound("../../Holy2.wav", 1, 0);
  PlaySound("", 1, 0);
  EXPECT_TRUE(fetched_.empty());
  for (Mix_Chunk* c : SoundChunks) EXPECT_EQ(c, nullptr);
  EXPECT_NE(LogText().find("Canal de son invalide 10"), std::string::npos);

  // Sound off, music on: the music plays, no effect is even fetched.
  Game.Settings.Sound = false;
  PlaySound("Sound\\Holy2.wav", 1, 0);
  EXPECT_TRUE(fetched_.empty());
  PlayMusic("Sound\\theme.wav");
  EXPECT_EQ(fetched_, (std::vector<std::string>{"Sound\\theme.wav"}));
  EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(SoundTest, BrokenSoundIsDeletedAndLogged) {
  test::WriteFile(dir_ / "Sound\\broken.wav", "RIFF garbage");
  PlaySound("Sound\\broken.wav", 3, 0);
  EXPECT_EQ(SoundChunks[3], nullptr);
  EXPECT_FALSE(test::FileExists(dir_ / "Sound\\broken.wav"));
  EXPECT_NE(LogText().find("Impossible de jouer Sound\\broken.wav IN : PlaySound"), std::string::npos);
  // Accents are stripped from the file name: "Sound\\Holy\xE9.wav" opens "Sound\\Holye.wav".
  test::WriteWav(dir_ / "Sound\\Holye.wav", 1000);
  PlaySound("Sound\\Holy\xE9.wav", 3, 0);
  EXPECT_NE(SoundChunks[3], nullptr);
  EXPECT_EQ(fetched_.back(), "Sound\\Holy\xE9.wav");
}

// A name that may not be a file name is a file that is not there: the rain
// on its channel or the music playing stops, and the line is logged.
TEST_F(SoundTest, ARefusedNameSilencesLikeAMissingFile) {
  // Only "Sound\\absent.wav" is a valid name; the other three are refused by their form, not by a
  // missing file.
  for (const std::string name : {"Sound\\absent.wav", "../../Holy2.wav", "Sound/pluie.wav", ".."}) {
    SCOPED_TRACE(name);
    const bool refused = name != "Sound\\absent.wav";
    fetched_.clear();
    PlaySound("Sound\\pluie.wav", 5, -1);
    PlaySound("Sound\\Holy2.wav", 4, -1);
    ASSERT_TRUE(Mix_Playing(5));
    Mix_Chunk* other = SoundChunks[4];

    PlaySound(name, 5, 0);
    EXPECT_EQ(SoundChunks[5], nullptr);
    EXPECT_FALSE(Mix_Playing(5));
    EXPECT_EQ(SoundChunks[4], other) << "another channel plays on";
    EXPECT_TRUE(Mix_Playing(4));
    EXPECT_NE(LogText().find("Impossible de jouer " + name + " IN : PlaySound"), std::string::npos);
    // Worked count: rain and Holy2 give 2 fetches. The absent file is also requested, making 3,
    // while a refused name stops at 2.
    EXPECT_EQ(fetched_.size(), refused ? 2u : 3u) << "a refused name is never fetched";

    // Clearing the remembered name makes the theme load again on every pass, even though the
    // previous pass left a refused name behind.
    CurrentMusicName.clear();
    PlayMusic("Sound\\theme.wav");
    ASSERT_TRUE(Mix_PlayingMusic());
    PlayMusic(name);
    EXPECT_EQ(CurrentMusic, nullptr);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(CurrentMusicName, name);
    EXPECT_NE(LogText().find("Erreur chargement musique " + name + " IN : PlayMusic"), std::string::npos);
    // Because the remembered name matches, the second call neither loads nor logs anything.
    PlayMusic(name);  // the name is remembered: nothing more happens
    EXPECT_EQ(CurrentMusic, nullptr);
  }
}

TEST_F(SoundTest, MusicNamesStopAndRestart) {
  PlayMusic("Sound\\theme.wav");
  ASSERT_NE(CurrentMusic, nullptr);
  Mix_Music* theme = CurrentMusic;
  EXPECT_TRUE(Mix_PlayingMusic());

  PlayMusic("Sound\\theme.wav");  // already playing: not even fetched again
  EXPECT_EQ(fetched_.size(), 1u);
  EXPECT_EQ(CurrentMusic, theme);

  PlayMusic("");  // stops, keeps the name
  EXPECT_EQ(CurrentMusic, nullptr);
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_EQ(CurrentMusicName, "Sound\\theme.wav");
  // After a stop the remembered name still matches, so the same name neither restarts the music
  // nor fetches it again.
  PlayMusic("Sound\\theme.wav");
  EXPECT_EQ(CurrentMusic, nullptr);
  EXPECT_EQ(fetched_.size(), 1u);

  // Only a different name loads and plays again.
  PlayMusic("Sound\\other.wav");
  EXPECT_NE(CurrentMusic, nullptr);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(CurrentMusicName, "Sound\\other.wav");

  // A music that fails: logged, deleted, the name remembered.
  test::WriteFile(dir_ / "Sound\\bad.wav", "nothing");
  // The file exists but holds no valid audio, so loading fails after the fetch; the file is then
  // removed so a later request can fetch it anew.
  PlayMusic("Sound\\bad.wav");
  EXPECT_EQ(CurrentMusic, nullptr);
  EXPECT_EQ(CurrentMusicName, "Sound\\bad.wav");
  EXPECT_FALSE(test::FileExists(dir_ / "Sound\\bad.wav"));
  EXPECT_NE(LogText().find("Erreur chargement musique Sound\\bad.wav IN : PlayMusic"), std::string::npos);
}

// GereFinMusique acts only after RejoueMusique has left its notice. A halt alone, with no notice,
// leaves the music stopped.
TEST_F(SoundTest, FinishedMusicStartsAgainFromTheFrameLoop) {
  PlayMusic("Sound\\theme.wav");
  ASSERT_TRUE(Mix_PlayingMusic());
  GereFinMusique();  // no notice: nothing to do
  Mix_HaltMusic();
  ASSERT_FALSE(Mix_PlayingMusic());
  GereFinMusique();
  EXPECT_FALSE(Mix_PlayingMusic()) << "only the mixer's notice restarts it";

  RejoueMusique();  // what the mixer's thread does
  GereFinMusique();
  EXPECT_TRUE(Mix_PlayingMusic());

  // After the music was stopped on purpose the notice finds nothing to play.
  PlayMusic("");
  // The notice is raised, but the empty name left by PlayMusic("") gives it nothing to restart.
  RejoueMusique();
  GereFinMusique();
  EXPECT_FALSE(Mix_PlayingMusic());
}

// This test runs without the fixture, so InitSound was never called and the mixer is closed. None
// of the calls may fetch or load anything even with both settings on, and the globals are restored
// by hand at the end.
TEST(SoundClosed, NothingHappensWithoutTheMixer) {
  Game.Settings.Sound = Game.Settings.Music = true;
  std::vector<std::string> fetched;
  SoundDownloadHook = [&](const std::string& n, bool) { fetched.push_back(n); };
  PlaySound("Sound\\Holy2.wav", 1, 0);
  PlayMusic("Sound\\theme.wav");
  RejoueMusique();
  GereFinMusique();
  EXPECT_TRUE(fetched.empty());
  EXPECT_EQ(CurrentMusic, nullptr);
  SoundDownloadHook = nullptr;
  Game.Settings.Sound = Game.Settings.Music = false;
}

}  // namespace
}  // namespace qm
