// Finding the sprite of a character by name: other players and monsters
// (both TMChar), corpses (TMDead). Killed sprites that the engine has not
// released yet are found too; callers test IsDead where it matters.
#pragma once

#include <cstdint>
#include <string>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TMChar;
class TMDead;

// The first sprite in list order whose ID is `kind` (2 another player, 6 a
// monster) and whose Nom equals `name` exactly; null when none or without
// an engine.
TMChar* FindCharByName(const TSpriteEngine* engine, const std::string& name, std::uint8_t kind);
TMChar* FindCharByName(const std::string& name, std::uint8_t kind);

// Another player of that name, else a monster.
TMChar* FindCharacter(const TSpriteEngine* engine, const std::string& name);

// The first corpse in list order whose Nom equals `name` exactly.
TMDead* FindMDeadByName(const TSpriteEngine* engine, const std::string& name);
TMDead* FindMDeadByName(const std::string& name);

}  // namespace qm
