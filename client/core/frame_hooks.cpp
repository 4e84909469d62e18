/*
 * Default implementations of the frame hooks, each forwarding to the weather or control routine it
 * names, plus the ProgramHooks table itself. The weather sprite makers do nothing while there is
 * no sprite engine.
 */
#include "client/core/frame_hooks.h"

#include "client/core/game_state.h"
#include "client/core/joystick.h"
#include "client/core/player_controls.h"
#include "client/graphics/sprite_engine.h"
#include "client/graphics/weather.h"

namespace qm {

void DefaultLoadWeatherImages() { LoadWeatherImages(); }
void DefaultFreeWeatherImages() { FreeWeatherImages(); }

void DefaultAddRainDrop() {
  if (SpriteEngine) SpriteEngine->AddSprite(new TPluie());
}

void DefaultAddSnowFlakes() {
  if (!SpriteEngine) return;
  // Each snow call adds three flakes where each rain call adds one drop.
  for (int i = 0; i < 3; ++i) SpriteEngine->AddSprite(new TNeige());
}

void DefaultGereJoystick() { GereJoystick(); }
void DefaultGereJoueur() { GereJoueur(); }
void DefaultResetControlsOnAnswer() { ResetControlsOnAnswer(Game); }

FrameHooks ProgramHooks;

}  // namespace qm
