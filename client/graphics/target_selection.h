// Which character a target cursor points at: the nearest one, or the next
// one along x or y from the current target.
#pragma once

#include <functional>
#include <string>

#include "client/sprites/sprite_engine.h"

namespace qm {

// What a character sprite tells target selection about itself.
struct TargetCandidate {
  int Kind = 0;      // sprite kind: 2 another player, 6 a monster
  int X = 0, Y = 0;  // half-cell
  std::string Groupe, Guilde;
  bool Fantome = false;  // a player shown translucent after death
};

// Fills `out` for a character sprite; false for any other sprite. The
// character sprite classes set this once they exist; until then no sprite
// counts as a character.
using DescribeCharacterFn = std::function<bool(const TSprite& sprite, TargetCandidate& out)>;
extern DescribeCharacterFn DescribeCharacter;

struct TargetScene {
  int CaseX = 0, CaseY = 0;              // the player's half-cell
  const TSprite* PlayerSprite = nullptr;  // never offered
  // In a fight zone (ZoneType 2 or more) while a spell of ModeCible 1 is
  // aimed, the player's party (or, without a party, guild) is not offered.
  bool FightFilter = false;
  std::string Groupe, Guilde;  // the player's party and guild
  std::function<bool(int tx, int ty)> LineWalkable;
  DescribeCharacterFn Describe;  // empty: DescribeCharacter
};

// The scene of the game state: the player's half-cell, sprite, party and
// guild, the walk check of the current map. The fight filter is the caller's:
// see FightFilterApplies.
TargetScene CurrentTargetScene(bool fightFilter);
// Whether the fight filter applies: a spell is being aimed (sortChoisi, the
// spell's index, 0 or more), its ModeCible is 1, and the zone is a fight zone
// (ZoneType 2 or more).
bool FightFilterApplies(int sortChoisi, int zoneType);

// Modes: 0 nearest, -1 previous in x, 1 next in x, -2 previous in y, 2 next in y.
TSprite* SelectTarget(TSprite* current, int kind, int mode, bool ghost, bool lineCheck, const TSpriteList& sprites,
                      const TargetScene& scene);

}  // namespace qm
