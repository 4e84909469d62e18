/*
 * Creates the script's double on demand, or returns the one already in Doublure. The player sprite
 * is killed and Player is cleared first. The double copies the player's look, sounds, cell,
 * direction and health, and it carries the path kPathScriptDouble, which GiveBackPlayer checks
 * before it removes the double.
 */
#include "client/script/script_double.h"

#include "client/graphics/player_sprite.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"

namespace qm {

TMChar* EnsureScriptDouble() {
  if (TMChar* d = Doublure.get()) return d;
  if (!SpriteEngine) return nullptr;
  GameState& g = Game;
  const PlayerRecord& j = g.Joueur;
  if (TPlayer* p = Player.get()) p->Kill();
  Player = nullptr;
  auto* d = new TMChar(g.PlayerName, g.Groupe, j.Guilde, j.Skin, j.SonAttaque, j.SonBlessure, j.SonConcentration, 0, 0,
                       24, 32, j.CaseX, j.CaseY, 0, 0, j.Direction, g.PlayerDead ? 1 : 0, 0, j.VieMax,
                       kSpriteOtherPlayer, kPathScriptDouble, 1, false);
  d->Vie = j.Vie;
  d->PasX = World.DecalagePasX;
  d->PasY = World.DecalagePasY;
  d->Alignement = j.Alignement;
  SpriteEngine->AddSprite(d);
  Doublure = d;
  return d;
}

}  // namespace qm
