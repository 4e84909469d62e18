#include "client/state/sound.h"

#include <atomic>
#include <cstdio>

#include "client/state/game_state.h"
#include "shared/file_names.h"
#include "shared/logger.h"

namespace qm {

std::array<Mix_Chunk*, kSoundSlots> SoundChunks{};
Mix_Music* CurrentMusic = nullptr;
std::string CurrentMusicName;
std::function<void(const std::string& names, bool CheckCrc)> SoundDownloadHook;

namespace {

// Set on the mixer's thread, read by the frame loop.
std::atomic<bool> musicEnded{false};
bool mixerOpen = false;

void Fetch(const std::string& name) {
  if (SoundDownloadHook) SoundDownloadHook(name, false);
}

// The local file of an item name; empty when the name may not be used.
std::string LocalFile(const std::string& name, const char* area) {
  const std::string file = EnleveAccents(name);
  if (!SafeLocalName(file)) {
    LogError("Nom de fichier refus\xE9 : " + name, area);
    return {};
  }
  return file;
}

}  // namespace

bool InitSound() {
  if (Mix_OpenAudio(22050, AUDIO_U8, 1, 512) != 0) return false;
  mixerOpen = true;
  musicEnded = false;
  Mix_HookMusicFinished(RejoueMusique);
  Mix_AllocateChannels(kSoundSlots);
  Mix_ReserveChannels(4);
  return true;
}

void CloseSound() {
  if (!mixerOpen) return;
  Mix_HookMusicFinished(nullptr);
  if (CurrentMusic) Mix_FreeMusic(CurrentMusic);
  CurrentMusic = nullptr;
  for (auto& chunk : SoundChunks) {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  Mix_CloseAudio();
  mixerOpen = false;
  musicEnded = false;
}

void PlaySound(const std::string& name, int channel, int repeats) {
  if (!Game.Settings.Sound || name.empty() || !mixerOpen) return;
  if (channel < 0 || channel >= kSoundSlots) {
    LogError("Canal de son invalide " + std::to_string(channel) + " pour " + name, "PlaySound");
    return;
  }
  auto& slot = SoundChunks[static_cast<std::size_t>(channel)];
  const std::string file = LocalFile(name, "PlaySound");
  if (file.empty()) {
    // A refused name plays as a missing file would: the channel falls silent.
    if (slot) Mix_FreeChunk(slot);
    slot = nullptr;
    LogError("Impossible de jouer " + name, "PlaySound");
    return;
  }
  Fetch(name);

  if (slot) Mix_FreeChunk(slot);  // halts the channel if it still plays it
  const std::string path = Game.AppDir + file;
  slot = Mix_LoadWAV(path.c_str());
  if (!slot || Mix_PlayChannel(channel, slot, repeats) == -1) {
    std::remove(path.c_str());  // fetched again at the next use
    LogError("Impossible de jouer " + name, "PlaySound");
  }
}

void PlayMusic(const std::string& name) {
  if (!Game.Settings.Music || !mixerOpen) return;
  if (name.empty()) {
    if (CurrentMusic) Mix_FreeMusic(CurrentMusic);
    CurrentMusic = nullptr;
    return;
  }
  if (name == CurrentMusicName) return;

  const std::string file = LocalFile(name, "PlayMusic");
  if (file.empty()) {
    // A refused name is a music that does not load: the old one stops.
    if (CurrentMusic) Mix_FreeMusic(CurrentMusic);
    CurrentMusic = nullptr;
    LogError("Erreur chargement musique " + name, "PlayMusic");
  } else {
    Fetch(name);
    if (CurrentMusic) Mix_FreeMusic(CurrentMusic);
    const std::string path = Game.AppDir + file;
    CurrentMusic = Mix_LoadMUS(path.c_str());
    if (!CurrentMusic || Mix_PlayMusic(CurrentMusic, -1) == -1) {
      LogError("Erreur chargement musique " + name, "PlayMusic");
      std::remove(path.c_str());
    }
  }
  CurrentMusicName = name;
}

void RejoueMusique() { musicEnded = true; }

void GereFinMusique() {
  if (!musicEnded.exchange(false)) return;
  if (mixerOpen && CurrentMusic && !Mix_PlayingMusic()) Mix_PlayMusic(CurrentMusic, 0);
}

}  // namespace qm
