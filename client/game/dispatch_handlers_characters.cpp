// Handlers of the messages about other players and monsters: moves,
// descriptions, sheet, layer and group changes, revival, poses, departures.
// A message about a name that left in this answer or the previous one is
// stale and ignored.
#include <SDL.h>

#include "client/game/dispatch_handlers.h"
#include "client/graphics/character_lookup.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/corpse_sprite.h"
#include "client/graphics/damage_numbers.h"

namespace qm {
namespace {

// Player sheets are cut in frames of 24 x 32 logical pixels.
constexpr std::int32_t kPlayerFrameW = 24;
// Every player sprite this file creates, including the replacement made on a sheet change, is cut
// in these 24 x 32 frames.
constexpr std::int32_t kPlayerFrameH = 32;
// Half alpha marks a ghost (health at or below 0); kOpaque restores the picture on revival.
constexpr std::uint8_t kGhostAlpha = 128;
constexpr std::uint8_t kOpaque = 255;
// The pause of a move about a monster that has just left.
constexpr std::uint32_t kStaleMonsterPauseMs = 50;

// A character whose picture is null is left as it is.
void SetPictureAlpha(SDL_Surface* picture, std::uint8_t alpha) {
  if (picture) SDL_SetAlpha(picture, SDL_SRCALPHA, alpha);
}

// Adds a character the handler created; null when there is no engine to own it.
TMChar* Added(DispatchContext& ctx, TMChar* c) {
  // With no engine, the new character is released at once and null is returned, so callers must
  // not touch it afterwards; the handlers store that null as DernierPerso or drop it.
  if (!ctx.Engine) {
    c->Release();
    return nullptr;
  }
  ctx.Engine->AddSprite(c);
  return c;
}

TMChar* CreatePlayerSprite(DispatchContext& ctx, const std::string& name, const CharacterDescription& d,
                           std::int32_t x, std::int32_t y, std::int32_t direction, std::int32_t transparent,
                           std::int32_t layer, std::int32_t health) {
  return Added(ctx, new TMChar(name, d.Groupe, d.Guilde, d.Chipset, d.SonAttaque, d.SonBlessure,
                               d.SonConcentration, 0, 0, kPlayerFrameW, kPlayerFrameH, x, y, 0, 0, direction,
                               transparent, layer, health, kSpriteOtherPlayer, kPathNothing, 1, false));
}

// The character a "7", "1" or "5" acts on: the one of the last "4" or "8".
TMChar* PosingCharacter(DispatchContext& ctx) {
  // DernierPerso is set by "4" and "8"; when it is null, the name of the last "4" or "8" is looked
  // up among monsters, and a name that has left yields no target.
  TMChar* c = ctx.Answer.DernierPerso.get();
  if (!c) c = FindCharByName(ctx.Engine, ctx.Answer.DernierNom, kSpriteMonster);
  if (!c || ctx.IsLeft(c->Nom)) return nullptr;
  return c;
}

}  // namespace

// Fields in order: name, x, y, direction, alignment, and the rest of the line as health.
void HandleMsg4(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  const std::int32_t x = f.Int32();
  const std::int32_t y = f.Int32();
  const std::int32_t direction = f.Int32();
  const std::int32_t alignement = f.Int32();
  const std::int32_t health = f.RestInt32();
  // The name is recorded before the stale check so that a following pose resolves against it, and
  // PosingCharacter then rejects it as left.
  ctx.Answer.DernierNom = name;
  if (ctx.IsLeft(name)) {
    // A pose that follows is stale too.
    ctx.Answer.DernierPerso = nullptr;
    return;
  }

  if (TMChar* p = FindCharByName(ctx.Engine, name, kSpriteOtherPlayer)) {
    // Only the target is set, not PosX/PosY, so the sprite walks to the new square rather than
    // jumping.
    p->CibleX = x;
    p->CibleY = y;
    p->Direction = direction;
    p->Alignement = alignement;
    p->Vie = health;
    if (x != p->PosX || y != p->PosY) p->EtatAnim = kAnimNormal;  // walking cuts a pose short
    // The ghost state changes only when it crosses: health 0 on a living sprite sets alpha 128 and
    // Fantome, and a later health of 5 restores alpha 255.
    if (health <= 0 && !p->Fantome) {
      SetPictureAlpha(p->Image, kGhostAlpha);
      p->Fantome = true;
    } else if (health > 0 && p->Fantome) {
      SetPictureAlpha(p->Image, kOpaque);
      p->Fantome = false;
    }
    ctx.Answer.DernierPerso = p;
    return;
  }

  const CharacterDescription* d = ctx.State.CachePersonnages.Find(name);
  if (!d) {
    // A player with no cached description gets no sprite; the name is kept in NomsInconnus and
    // there is no pose target.
    ctx.Answer.NomsInconnus.push_back(name);
    ctx.Answer.DernierPerso = nullptr;
    return;
  }
  // Transparent when health is at or below 0; the constructor receives the cached Vie, which is
  // then replaced by the health in this message.
  TMChar* p = CreatePlayerSprite(ctx, name, *d, x, y, direction, health <= 0 ? 1 : 0, d->Couche, d->Vie);
  if (p) {
    p->Alignement = alignement;
    p->Vie = health;
  }
  ctx.Answer.DernierPerso = p;
}

// Fields in order: name, x, y, direction, sheet, health, three sound names, guild, layer,
// transparency, and the rest as group.
void HandleMsg63(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  const std::int32_t x = f.Int32();
  const std::int32_t y = f.Int32();
  const std::int32_t direction = f.Int32();
  CharacterDescription d;
  d.Chipset = f.Text();
  const std::int32_t health = f.Int32();
  d.SonAttaque = f.Text();
  d.SonBlessure = f.Text();
  d.SonConcentration = f.Text();
  d.Guilde = f.Text();
  d.Couche = ConvertCouche(f.Int32());
  const std::int32_t transparent = f.Int32();
  d.Groupe = f.Rest();
  d.Vie = health;

  // A player who is here already keeps what he has, cache included.
  if (FindCharByName(ctx.Engine, name, kSpriteOtherPlayer) && !ctx.IsLeft(name)) return;
  ctx.State.CachePersonnages.Put(name, d);
  CreatePlayerSprite(ctx, name, d, x, y, direction, transparent, d.Couche, health);
}

void HandleMsg122(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  // The second field is read only to move past it.
  f.Text();
  const std::string chipset = f.Rest();
  TMChar* p = FindCharByName(ctx.Engine, name, kSpriteOtherPlayer);
  // Nothing changes for an unknown name, a name that has left, or the local player's own name.
  if (!p || ctx.IsLeft(name) || name == ctx.Game.PlayerName) return;

  CharacterDescription d;
  d.Groupe = p->Groupe;
  d.Guilde = p->Guilde;
  d.Chipset = chipset;
  d.SonAttaque = p->SonAttaque;
  d.SonBlessure = p->SonBlessure;
  d.SonConcentration = p->SonConcentration;
  // The replacement keeps position, direction, VieMax, Vie and alignment. Group, guild and sounds
  // come from the old sprite, while transparency and layer are passed as 0.
  auto* fresh = new TMChar(name, d.Groupe, d.Guilde, d.Chipset, d.SonAttaque, d.SonBlessure, d.SonConcentration, 0,
                           0, kPlayerFrameW, kPlayerFrameH, p->PosX, p->PosY, 0, 0, p->Direction, 0, 0, p->VieMax,
                           kSpriteOtherPlayer, kPathNothing, 1, false);
  fresh->Vie = p->Vie;
  fresh->Alignement = p->Alignement;
  Added(ctx, fresh);
  // Out of the list at once, so that the next message of this answer finds
  // the new sprite; released here, as nothing else would free it. Its name
  // tag and bubble hold it by handle and end with it.
  p->Kill();
  p->Detach();
  p->Release();

  // Updating the cache too means a later recreation from it uses the new sheet.
  if (CharacterDescription* cached = ctx.State.CachePersonnages.Find(name)) cached->Chipset = chipset;
}

void HandleMsg72(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  f.Text();
  // The layer is the rest of the line, passed through ConvertCouche before it is stored on both
  // the sprite and the cache.
  const std::int32_t couche = ConvertCouche(f.RestInt32());
  TMChar* p = FindCharByName(ctx.Engine, name, kSpriteOtherPlayer);
  if (!p || ctx.IsLeft(name) || name == ctx.Game.PlayerName) return;
  p->Couche = couche;
  if (CharacterDescription* cached = ctx.State.CachePersonnages.Find(name)) cached->Couche = couche;
}

void HandleMsg32(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  const std::string groupe = f.Rest();
  // The sprite and the cache are updated independently, so either one may be missing; there is no
  // stale-name or local-player check here.
  if (TMChar* p = FindCharByName(ctx.Engine, name, kSpriteOtherPlayer)) p->Groupe = groupe;
  if (CharacterDescription* cached = ctx.State.CachePersonnages.Find(name)) cached->Groupe = groupe;
}

void HandleRes(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Rest();
  // A remote player of that name takes precedence; only when none is found is the name compared
  // with the local player's.
  if (TMChar* p = FindCharByName(ctx.Engine, name, kSpriteOtherPlayer)) {
    p->Fantome = false;
    SetPictureAlpha(p->Image, kOpaque);
    return;
  }
  if (name != ctx.Game.PlayerName) return;
  // The local player comes back with 1 health, the flask is redrawn and the skin turns opaque
  // again.
  ctx.Game.Joueur.Vie = 1;
  ctx.RefreshHealthFlask();
  SetPictureAlpha(ctx.Game.SkinSurface, kOpaque);
  ctx.Game.PlayerDead = false;
}

// Fields: name, x, and the rest as y. As with "4", the name is recorded for a following pose.
void HandleMsg8(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  const std::int32_t x = f.Int32();
  const std::int32_t y = f.RestInt32();
  ctx.Answer.DernierNom = name;
  const bool left = ctx.IsLeft(name);

  TMChar* m = FindCharByName(ctx.Engine, name, kSpriteMonster);
  if (m && !left) {
    m->CibleX = x;
    m->CibleY = y;
    if (x != m->PosX || y != m->PosY) m->EtatAnim = kAnimNormal;
    ctx.Answer.DernierPerso = m;
    return;
  }
  ctx.Answer.DernierPerso = nullptr;
  if (left) {
    // A move about a monster that has just left pauses for 50 ms through ctx.Delay instead of
    // creating a sprite.
    ctx.Delay(kStaleMonsterPauseMs);
    return;
  }

  // A monster's name is its type name, "\" and an instance part.
  const auto slash = name.find('\\');
  // "Wolf\3" gives type "Wolf"; a name with no backslash gives an empty type, which matches only a
  // record whose Nom is empty.
  const std::string type = slash == std::string::npos ? std::string() : name.substr(0, slash);
  const TMonstre* record = nullptr;
  for (const TMonstre& candidate : ctx.Game.Tables.MonsterList) {
    if (candidate.Nom == type) {
      record = &candidate;
      break;
    }
  }
  // An unknown type creates nothing and leaves the pose target null.
  if (!record) return;
  // A blocking monster sets MonstreBloquant; it is never cleared here.
  if (record->Bloquant) ctx.Game.MonstreBloquant = true;
  // A new monster faces direction 2 and uses the frame size of its record.
  ctx.Answer.DernierPerso =
      Added(ctx, new TMChar(name, "", "", record->Chipset, record->SonAttaque, record->SonBlessure,
                            record->SonConcentration, 0, 0, record->LargeurFrame, record->HauteurFrame, x, y, 0, 0, 2,
                            0, 0, 0, kSpriteMonster, kPathNothing, 1, record->Bloquant));
}

void HandleMsg7(DispatchContext& ctx, MessageFields&) {
  if (TMChar* c = PosingCharacter(ctx)) c->EtatAnim = kAnimAttack;
}

void HandleMsg1(DispatchContext& ctx, MessageFields&) {
  if (TMChar* c = PosingCharacter(ctx)) c->EtatAnim = kAnimDefence;
}

void HandleMsg5(DispatchContext& ctx, MessageFields& f) {
  // The frame count is read before the lookup, so the field is consumed even when no character is
  // posing.
  const std::int32_t frames = f.RestInt32();
  if (TMChar* c = PosingCharacter(ctx)) {
    c->EtatAnim = kAnimSpell;
    c->DureeEtat = frames;
  }
}

void HandleMsg3(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Rest();
  // FindCharacter searches without a sprite kind, so this serves both players and monsters.
  TMChar* c = FindCharacter(ctx.Engine, name);
  if (c && !c->IsDead) {
    if (ctx.Engine) {
      // The corpse copies the character's sheet, current frame, size, position and step, so it
      // appears where the character stood.
      ctx.Engine->AddSprite(new TMDead(c->Nom, c->Chipset, c->FeuilleX, c->FeuilleY, c->W, c->H, c->PosX, c->PosY,
                                       c->PasX, c->PasY, c->Direction));
    }
    if (ctx.Engine) {
      // Damage numbers owned by the leaving character lose their owner before it is killed, so
      // none keeps a pointer to it.
      for (TSprite* sprite : ctx.Engine->Sprites) {
        if (sprite->ID != kSpriteNumber) continue;
        if (auto* number = dynamic_cast<TDegat*>(sprite); number && number->Owner == c) number->Owner = nullptr;
      }
    }
    c->Kill();
  }
  // The name is erased from the cache and marked as left even when no live sprite was found, so
  // later messages about it in this answer and the next are treated as stale.
  ctx.State.CachePersonnages.Erase(name);
  ctx.Answer.PartisMaintenant.push_back(name);
}

}  // namespace qm
