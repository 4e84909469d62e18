/*
 * Looks up character and corpse sprites by exact name by walking the sprite engine's list in
 * order. Each sprite's ID is tested before a dynamic_cast to the wanted class. The overloads
 * without an engine search the global SpriteEngine. FindCharacter tries another player before a
 * monster.
 */
#include "client/graphics/character_lookup.h"

#include "client/graphics/character_sprites.h"
#include "client/graphics/corpse_sprite.h"

namespace qm {

TMChar* FindCharByName(const TSpriteEngine* engine, const std::string& name, std::uint8_t kind) {
  if (!engine) return nullptr;
  for (TSprite* sprite : engine->Sprites) {
    if (sprite->ID != kind) continue;
    // Kinds 2 and 6 are always characters; the cast guards against a stray kind.
    auto* c = dynamic_cast<TMChar*>(sprite);
    if (c && c->Nom == name) return c;
  }
  return nullptr;
}

TMChar* FindCharByName(const std::string& name, std::uint8_t kind) {
  return FindCharByName(SpriteEngine, name, kind);
}

TMChar* FindCharacter(const TSpriteEngine* engine, const std::string& name) {
  // A monster is returned only when no other player in the list has that name.
  if (TMChar* c = FindCharByName(engine, name, kSpriteOtherPlayer)) return c;
  return FindCharByName(engine, name, kSpriteMonster);
}

TMDead* FindMDeadByName(const TSpriteEngine* engine, const std::string& name) {
  if (!engine) return nullptr;
  for (TSprite* sprite : engine->Sprites) {
    if (sprite->ID != kSpriteEffect) continue;
    auto* d = dynamic_cast<TMDead*>(sprite);
    if (d && d->Nom == name) return d;
  }
  return nullptr;
}

TMDead* FindMDeadByName(const std::string& name) { return FindMDeadByName(SpriteEngine, name); }

}  // namespace qm
