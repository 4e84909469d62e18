// The message log TServMessage: the last lines of the message history on a
// window at the bottom (5 lines) or filling the screen's height (22 lines),
// each line's speaker part in the colour of its channel tag "[n]"; and
// ShowServerMessage, the one way to put a notice in front of the player.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "client/sprites/sprite_engine.h"

namespace qm {

// Frames a notice keeps the log on screen.
inline constexpr std::int32_t kServMessageLifetime = 300;

// A history line split for drawing: its channel (-1: none) and its text
// without the tag. A line whose "[" is not followed by a digit has no tag.
struct HistoryLine {
  int Channel = -1;
  std::string Text;
};
HistoryLine SplitHistoryLine(const std::string& line);
// The speaker colour of a channel 0 to 9.
SDL_Color ChannelColour(int channel);

class TServMessage : public TSprite {
 public:
  // Adds the text to the history and draws the window; lifetime 0 = none.
  // The creator keeps it in ServMessageWindow and adds it to the engine.
  TServMessage(const std::string& text, std::int32_t lifetime);

  // Adds the text to the history (an empty text adds nothing) and redraws.
  void Refresh(const std::string& text);
  // Blit, then the lifetime: killed after Duree draws.
  void Draw() override;

  std::int32_t Age = 0;
  std::int32_t Duree = 0;
  std::int32_t Hauteur = 56;

 protected:
  ~TServMessage() override = default;

 private:
  void Redraw();
};

// The log kept with F1 is redrawn with the text; otherwise a new log window
// replaces the old one for 300 frames.
void ShowServerMessage(const std::string& text);

}  // namespace qm
