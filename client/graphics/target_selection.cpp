/*
 * Picks the sprite a spell or attack aims at. It is either the nearest match around the player or
 * the next one left, right, up or down from the current target. SelectTarget reads every sprite
 * through a describer, taken from the scene or from the global DescribeCharacter. It keeps those
 * of the wanted kind, ghost state and range that pass the fight and line checks.
 * CurrentTargetScene snapshots the player's tile, sprite, group and guild for it.
 */
#include "client/graphics/target_selection.h"

#include <cstdlib>

#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/graphics/player_sprite.h"
#include "client/world/passability.h"
#include "shared/ascii_case.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

bool PassesFightFilter(const TargetScene& scene, const TargetCandidate& c) {
  if (!scene.FightFilter) return true;
  // Groups, compared ignoring case, decide when both sides have one; otherwise the candidate's
  // guild decides, compared exactly.
  if (!c.Groupe.empty() && !scene.Groupe.empty()) return !SameIgnoringCase(c.Groupe, scene.Groupe);
  if (!c.Guilde.empty()) return c.Guilde != scene.Guilde;
  return true;
}

}  // namespace

DescribeCharacterFn DescribeCharacter;

bool FightFilterApplies(int sortChoisi, int zoneType) {
  if (sortChoisi < 0 || zoneType < 2) return false;
  // sortChoisi counts from 0 while spell numbers start at 1.
  const TMagie* spell = SpellByNumber(Game.Tables, sortChoisi + 1);
  return spell && spell->ModeCible == 1;
}

TargetScene CurrentTargetScene(bool fightFilter) {
  TargetScene scene;
  scene.CaseX = Game.Joueur.CaseX;
  scene.CaseY = Game.Joueur.CaseY;
  scene.PlayerSprite = Player.get();
  scene.FightFilter = fightFilter;
  scene.Groupe = Game.Groupe;
  scene.Guilde = Game.Joueur.Guilde;
  scene.LineWalkable = [](int tx, int ty) { return LineWalkable(tx, ty); };
  return scene;
}

TSprite* SelectTarget(TSprite* current, int kind, int mode, bool ghost, bool lineCheck, const TSpriteList& sprites,
                      const TargetScene& scene) {
  const DescribeCharacterFn& describe = scene.Describe ? scene.Describe : DescribeCharacter;
  const auto inRange = [&](const TargetCandidate& c) {
    // Within 17 tiles of the player's tile on each axis.
    return std::abs(c.X - scene.CaseX) < 18 && std::abs(c.Y - scene.CaseY) < 18;
  };
  const auto lineHolds = [&](const TargetCandidate& c) {
    if (!lineCheck || (kind != 2 && kind != 6)) return true;
    return scene.LineWalkable ? scene.LineWalkable(c.X, c.Y) : true;
  };

  // For a player tile that is not negative, these bounds exceed any in-range distance, so the
  // first candidate always qualifies.
  int refX = scene.CaseX + 27, refY = scene.CaseY + 27;
  int lowX = 0, lowY = 0;
  const TSprite* previous = nullptr;
  TSprite* result = current;
  bool valid = false;
  TargetCandidate cur;

  if (!current) {
    mode = 0;
  } else {
    const bool known = describe && describe(*current, cur);
    valid = known && cur.Kind == kind && inRange(cur) && cur.Fantome == ghost;
    if (valid && !lineHolds(cur)) {
      valid = false;
      result = nullptr;
      current = nullptr;
    }
    if (!known) cur = TargetCandidate{};
  }

  if (mode != 0 && current) {
    previous = current;
    refX = lowX = cur.X;
    refY = lowY = cur.Y;
    if (mode == -1) lowX = 0;
    if (mode == 1) lowX = cur.X + 27;
    if (mode == -2) lowY = 0;
    if (mode == 2) lowY = cur.Y + 27;
    result = nullptr;
  }

  if (valid && mode == 0) return current;
  if (!describe) return result;

  for (TSprite* s : sprites) {
    TargetCandidate c;
    if (!describe(*s, c)) continue;
    if (c.Kind != kind || !PassesFightFilter(scene, c) || !lineHolds(c)) continue;
    if (s == scene.PlayerSprite || !inRange(c) || c.Fantome != ghost) continue;
    switch (mode) {
      case 0:
        // A candidate replaces the best only when it is nearer on both axes: after (3, 5), a
        // candidate at (2, 7) is rejected.
        if (std::abs(scene.CaseX - c.X) < refX && std::abs(scene.CaseY - c.Y) < refY) {
          result = s;
          refX = std::abs(scene.CaseX - c.X);
          refY = std::abs(scene.CaseY - c.Y);
        }
        break;
      case -1:
        // Ends with the largest X below the current target's, whatever the sprite order: from X
        // 10, candidates at 4 and 7 give 7.
        if (s != previous && c.X < refX && c.X > lowX) {
          result = s;
          lowX = c.X;
        }
        break;
      case 1:
        // lowX starts 27 past the target, so only candidates up to 26 columns to the right
        // qualify, and the smallest X wins.
        if (s != previous && c.X > refX && c.X < lowX) {
          result = s;
          lowX = c.X;
        }
        break;
      case -2:
        if (s != previous && c.Y < refY && c.Y > lowY) {
          result = s;
          lowY = c.Y;
        }
        break;
      case 2:
        if (s != previous && c.Y > refY && c.Y < lowY) {
          result = s;
          lowY = c.Y;
        }
        break;
      default:
        break;
    }
  }
  return result;
}

}  // namespace qm
