#include "client/core/frame_hooks.h"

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
  for (int i = 0; i < 3; ++i) SpriteEngine->AddSprite(new TNeige());
}

FrameHooks ProgramHooks;

}  // namespace qm
