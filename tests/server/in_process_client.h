// For running the client program inside the test (or benchmark) process:
// a clock that never really waits, and the reset of every process-wide piece
// of client state between two runs. Header-only: the test server library
// does not link the client.
#pragma once

#include <cstdint>
#include <random>

#include "client/game/dispatcher.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/fades.h"
#include "client/graphics/frame_pacing.h"
#include "client/graphics/map_view.h"
#include "client/graphics/player_sprite.h"
#include "client/play/player_controls.h"
#include "client/play/program_state.h"
#include "client/state/frame_hooks.h"
#include "client/state/game_state.h"
#include "client/state/sound.h"
#include "client/state/trade_messages.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/world/script_windows.h"
#include "client/world/world_state.h"
#include "shared/clock.h"

namespace qm::test {

// Time moves on by `step` at every reading (so fades and pauses end) and
// waits only move it on; random numbers come from a seeded generator.
class SteppingClock final : public Clock {
 public:
  SteppingClock(std::uint32_t start, std::uint32_t step, unsigned seed) : now_(start), step_(step), rng_(seed) {}
  std::uint32_t Ticks() override { return now_ += step_; }
  void Delay(std::uint32_t ms) override { now_ += ms; }
  int Random(int range) override { return range <= 0 ? 0 : std::uniform_int_distribution<int>(0, range - 1)(rng_); }

 private:
  std::uint32_t now_;
  std::uint32_t step_;
  std::mt19937 rng_;
};

// Every process-wide piece of client state back to how the program starts.
inline void ResetClientGlobals() {
  Game = GameState{};
  World = WorldState{};
  Program = ProgramState{};
  View = MapViewState{};
  Pacing = FramePacing{};
  ProgramHooks = FrameHooks{};
  Dispatcher = DispatcherState{};
  DispatchHooks = DispatchServices{};
  ControlHooks = ControlServices{};
  Player = nullptr;
  Doublure = nullptr;
  ArtworkList.clear();
  SoundDownloadHook = nullptr;
  Windows = WindowState{};
  WindowHooks = WindowServices{};
  ScriptWindows = ScriptWindowHooks{};
  TradeHooks = TradeServices{};
}

}  // namespace qm::test
