// The script's message box TMessage: the text cut into rows of 65
// characters at every "\n" (a backslash and an n), shown until the player
// confirms after the box's 16th frame or the script stops waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/sprites/sprite_engine.h"

namespace qm {

inline constexpr std::size_t kMessageRowLength = 65;
// Frames the box ignores the confirm keys for.
inline constexpr std::int32_t kMessageDeafFrames = 16;
// Text rows a box shows: with the empty last row it fills the 240-unit
// screen; a longer script text is cut there.
inline constexpr int kMessageMaxRows = 23;

// The rows of a message text: each part between "\n" markers cut into
// pieces of 65 characters; an empty part is one empty row.
std::vector<std::string> MessageRows(const std::string& text);

class TMessage : public TSprite {
 public:
  // The box 320 units wide with the rows, an empty last row, at least 5 rows
  // high. The interpreter adds it and waits for it (ScriptWaitSprite).
  explicit TMessage(const std::string& text);

  // Blit; after 16 draws a confirm key, or a script that no longer waits,
  // closes it and tells the script.
  void Draw() override;

  std::string Texte;
  std::int32_t Age = 0;

 protected:
  ~TMessage() override = default;
};

}  // namespace qm
