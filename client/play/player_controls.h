// The local player's controls, once a frame: the attack and defence poses
// with their server messages, the ends of the casting and item poses, the
// three quick slots, and walking with its passability tests, half-cell
// steps and step messages.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "client/graphics/player_sprite.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"

namespace qm {

// Frames of one strike of the attack pose, of the item pose and of one guard
// of the defence pose.
inline constexpr std::int32_t kStrikeFrames = 42;
inline constexpr std::int32_t kItemFrames = 42;
inline constexpr std::int32_t kGuardFrames = 60;
// Attack messages allowed between two poll answers.
inline constexpr std::int16_t kAttacksPerPoll = 2;

// What the controls call outside themselves. An empty entry: Send goes over
// the game state's link (a broken link is logged and the poll notices it),
// DeclencheEvenement to the program's hook, PlaySound to the sound part,
// RefreshStatus to the link's status hook; the window routines are skipped.
struct ControlServices {
  std::function<void(const std::string& text)> Send;
  // The events started by a trigger kind ("Attaque", "En contact").
  std::function<void(const std::string& kind)> DeclencheEvenement;
  std::function<void(const std::string& name, int channel, int repeats)> PlaySound;
  // Item use of inventory slot i (the inventory window's routine).
  std::function<void(int slot)> UtiliseObjet;
  // The spell target cursor with the spell-casting step routine, its first
  // target of kind 6 (monsters) or 1 (the player); it sets SelectionActive
  // and is added to the engine (the spell window's routine).
  std::function<void(std::uint8_t firstKind)> OpenSpellTarget;
  // The status panel, when it exists.
  std::function<void()> RefreshStatus;
};

// The routines the game windows add: set by their parts at start-up.
extern ControlServices ControlHooks;

// The cell the controls test: the player's position rounded to a map cell,
// shifted by the first held key of left, right, up, down.
struct ProbeCell {
  int X = 0, Y = 0;
};
ProbeCell ProbeCase(const GameState& g, const WorldState& w);

// The attack and defence conditions (lists A and D) and the overlap test
// (false when the attack is refused by another living player on the probe
// cell while overlapping is blocked).
bool CanAttack(const GameState& g, const WorldState& w);
bool CanDefend(const GameState& g, const WorldState& w);
bool OverlapAllowed(const GameState& g, const TSpriteEngine* engine, ProbeCell probe);

// Whether the player may step onto every one of the cells: inside the map,
// both tile layers passable, no blocking event, no blocking monster (when
// one has appeared) and no living player (while overlapping is blocked).
bool CellsWalkable(const GameState& g, const WorldState& w, const TSpriteEngine* engine,
                   std::span<const ProbeCell> cells);

// One frame of the controls for the player's sprite `p`.
void GereJoueur(GameState& g, WorldState& w, TSpriteEngine* engine, TPlayer& p, const ControlServices& services);
// Over the game state, the world, the engine and Player (nothing without one).
void GereJoueur();

// What every poll answer resets: the attack count.
void ResetControlsOnAnswer(GameState& g);

}  // namespace qm
