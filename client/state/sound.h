// Sound effects on ten numbered slots and one looping piece of music,
// through SDL_mixer. The options Sound and Music of the settings switch them
// off; with both off the mixer is never opened.
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <functional>
#include <string>

namespace qm {

inline constexpr int kSoundSlots = 10;

// The last sound loaded for each channel; freed when the next sound for
// that channel is loaded.
extern std::array<Mix_Chunk*, kSoundSlots> SoundChunks;
extern Mix_Music* CurrentMusic;
// The name last given to PlayMusic, kept after the music was stopped.
extern std::string CurrentMusicName;

// Brings an item (a name such as "Sound\Holy2.wav") up to date with the
// server before it is opened: set by the program to the file updater
// (names, CheckCrc). Does nothing until set.
extern std::function<void(const std::string& names, bool CheckCrc)> SoundDownloadHook;

// Opens the mixer: 22,050 Hz, unsigned 8-bit mono, 512-sample buffer, the
// ten slots as channels with the first four kept for numbered plays, and
// RejoueMusique as the music-finished notice. False when it cannot open.
bool InitSound();
// Frees the music and the ten sounds and closes the mixer.
void CloseSound();

// Plays the WAV file AppDir + name (accents stripped) on a channel 0 to 9;
// repeats -1 endless, 0 once, n further times. A file that does not load,
// or a name refused as a file name, leaves the channel silent and is logged.
void PlaySound(const std::string& name, int channel, int repeats);
// Loops a piece of music; the empty name stops it; the name already
// playing keeps it playing. A music that does not load, or a name refused
// as a file name, stops the old one and is logged.
void PlayMusic(const std::string& name);

// The mixer's notice (on its own thread) that a piece of music ended: only
// marks it, for the frame loop.
void RejoueMusique();
// Called once a frame: when the music ended and nothing plays, starts the
// current music again, once.
void GereFinMusique();

}  // namespace qm
