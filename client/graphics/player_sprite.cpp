/*
 * Defines the local player's sprite. Its size and starting place follow the zoom, and each draw
 * picks a skin-sheet frame from the pose, direction and walk phase.
 */
#include "client/graphics/player_sprite.h"

#include "client/graphics/name_tag.h"
#include "client/state/game_state.h"

namespace qm {

SpriteRef<TPlayer> Player;

int PlayerFrameSet(std::int32_t etatAnim) {
  switch (etatAnim) {
    case kAnimNormal:
    case kAnimItem:
    case kAnimDefence:
      return 0;
    case kAnimAttack:
    case kAnimHeld:
      return 1;
    case kAnimSpell:
      return 2;
    default:
      return -1;
  }
}

namespace {
int ZoomOf(const GameState& g) { return g.Zoom < 1 ? 1 : g.Zoom; }
}  // namespace

TPlayer::TPlayer() : TSprite("", 24 * ZoomOf(Game), 32 * ZoomOf(Game)) {
  const int z = ZoomOf(Game);
  AddNameTag(this);
  ID = kSpritePlayer;
  // Walk frames in columns 0 to 2, action frames in 3 to 5, a row per direction.
  FillFrames(Images, 0, 0, 24 * z, 32 * z);
  // Place in zoomed pixels: with zoom 2 and CentreX 0, X is (0 + 20) * 8 * 2 = 320.
  X = (Game.Joueur.CentreX + 20) * 8 * z;
  Y = (Game.Joueur.CentreY + 14) * 8 * z;
  EtatAnim = kAnimNormal;
  Game.Joueur.Direction = 2;
  AnimPhase = 1;
  SensAnim = 1;
  CompteurAnim = 0;
}

void TPlayer::AnimStep() { StepWalkFrame(AnimPhase, SensAnim, CompteurAnim); }

void TPlayer::Move() {}

void TPlayer::Draw() {
  const SDL_Rect* frame = FrameAt(Images, PlayerFrameSet(EtatAnim), Game.Joueur.Direction, AnimPhase);
  if (!frame) return;
  const int z = ZoomOf(Game);
  // Centres the wider frame on a 16-unit tile: with W = 24z this gives X - 4z.
  const long long x = static_cast<long long>(X) - (W - 16 * z) / 2 + DecalageDessinX + Game.DecalageX;
  // With H = 32z, H / (16z) is 2, so y is Y - 32z + 16z = Y - 16z.
  const long long y = static_cast<long long>(Y) - H + 8 * z * (H / (16 * z)) + DecalageDessinY + Game.DecalageY;
  BlitFrame(Game.SkinSurface, *frame, Surface, x, y, PrevRect);
}

}  // namespace qm
