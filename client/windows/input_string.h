// The script's text prompt TInputString: the prompt over the line being
// typed (InputLine, edited by the chat line's typing); Return on a non-empty
// line hands it to the script in InputStringAnswer.
#pragma once

#include <SDL.h>

#include <string>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TInputString : public TSprite {
 public:
  // The prompt window 320 x 30 units at the top. The interpreter adds it
  // and sets InputMode and the key repeat.
  explicit TInputString(const std::string& prompt);

  // Return held on a non-empty line: the answer is stored, the line emptied,
  // the key repeat set back, InputMode cleared and the script told; the
  // prompt closes. Otherwise the prompt and the line are drawn, a killed
  // prompt's too in its last frame; a prompt whose InputMode something else
  // cleared closes after that frame, without an answer.
  void Draw() override;
  void Release() override;

  SDL_Surface* Fond = nullptr;

 protected:
  ~TInputString() override = default;
};

}  // namespace qm
