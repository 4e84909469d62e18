// The server messages of fights, spells, healing and death ("41", "43",
// "12", "51", "52", "dp", "2", "9"): their handlers are declared with the
// others in dispatch_handlers.h; here is what they call outside the
// dispatcher.
#pragma once

#include <functional>
#include <string>

namespace qm {

struct FightServices {
  // A sound played once on a channel; empty: PlaySound.
  std::function<void(const std::string& name, int channel)> PlaySound;
  // The experience bar of the chat bar, when it exists; empty: nothing.
  std::function<void()> RefreshExperienceBar;
};

extern FightServices FightHooks;

// Colours and texts the handlers show.
inline constexpr const char* kMissText = "Miss";
inline constexpr const char* kLevelUpText = "LEVEL UP!!";
inline constexpr const char* kFoundText = "Trouv\xE9 : ";
inline constexpr const char* kHealSound = "Sound\\Holy2.wav";
inline constexpr const char* kHealPicture = "heal.png";
inline constexpr const char* kManaPicture = "mana.png";

}  // namespace qm
