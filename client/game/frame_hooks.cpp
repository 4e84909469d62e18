/*
 * Default routines that forward to the weather, joystick and player-control code, plus the shared
 * ProgramHooks table that the frame loop calls through.
 */
#include "client/state/frame_hooks.h"

#include "client/graphics/weather.h"
#include "client/play/joystick.h"
#include "client/play/player_controls.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"

namespace qm {

void DefaultLoadWeatherImages() { LoadWeatherImages(); }
void DefaultFreeWeatherImages() { FreeWeatherImages(); }

void DefaultAddRainDrop() {
  // Adds one rain sprite per call, and nothing when no sprite engine exists.
  if (SpriteEngine) SpriteEngine->AddSprite(new TPluie());
}

void DefaultAddSnowFlakes() {
  if (!SpriteEngine) return;
  // Adds three snow sprites per call.
  for (int i = 0; i < 3; ++i) SpriteEngine->AddSprite(new TNeige());
}

void DefaultGereJoystick() { GereJoystick(); }
void DefaultGereJoueur() { GereJoueur(); }
void DefaultResetControlsOnAnswer() { ResetControlsOnAnswer(Game); }

FrameHooks ProgramHooks;

}  // namespace qm
