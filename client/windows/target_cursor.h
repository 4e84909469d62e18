// The target cursor TSelectMChar: a blinking frame over a character that a
// step routine moves from character to character with the arrow keys, and
// the trade partner's step routine CibleEchange.
#pragma once

#include <cstdint>
#include <functional>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TMChar;
class TSelectMChar;

using TargetStep = std::function<void(TSelectMChar& cursor)>;

class TSelectMChar : public TSprite {
 public:
  // Builds the frame, sets SelectionActive and calls the step routine once
  // (which places the cursor, or closes it when there is no target). The
  // creator adds it to the engine. kind: 1 the player, 2 other players, 6 monsters.
  TSelectMChar(TargetStep step, std::uint8_t kind);

  // The step routine, while SelectionActive is set.
  void Move() override;
  // Escape or a cleared SelectionActive closes it; every end, a cursor
  // killed by its step routine included, pauses 100 ms once. The frame shows
  // 31 frames and hides 31.
  void Draw() override;

  std::int32_t Compteur = 0;
  std::int32_t Sens = 1;
  TargetStep Etape;
  std::uint8_t TypeCible = 0;
  // The current target, looked up again at every step: a target released
  // meanwhile reads as none.
  SpriteRef<TMChar> Cible;

 protected:
  ~TSelectMChar() override = default;

 private:
  // The closing pause has been made.
  bool closed_ = false;
};

// The trade partner's step: arrows move to the next player, Space sends the
// trade request "10:" for the target; no player ends the choice.
void CibleEchange(TSelectMChar& t);

// The arrow keys of a target cursor while n is at the threshold: -2 up, 2
// down, -1 left, 1 right (n := 0), else 0.
int TargetStepKey(std::int32_t& n);

}  // namespace qm
