// The status panel in the top right of the screen: the alignment and the
// three quick slots with what they are bound to.
#pragma once

#include "client/sprites/sprite_engine.h"
#include "client/state/player_record.h"

namespace qm {

// How many of inventory slots 0 to 99 hold the object.
int HeldCount(const PlayerRecord& p, int object);

class TStats : public TSprite {
 public:
  TStats();
  // Renders the panel again from the player's values and the quick slots:
  // an object held more than 5 times in white, else in red; a spell in white
  // over it. A number that names no object or spell shows nothing.
  void Refresh();
  // 50 units further left while StatsMode is not 0.
  void Draw() override;

 protected:
  ~TStats() override = default;
};

}  // namespace qm
