/*
 * Builds and runs speech bubbles. The constructor cuts the words into 20-character pieces, sizes a
 * window surface to them and renders each line onto it once. Each frame, Move sets the bubble
 * above its owner and Draw blits it and counts its age. Either one ends the bubble, first clearing
 * the owner's bubble field only if it still points here.
 */
#include "client/graphics/speech_bubble.h"

#include <algorithm>

#include "client/graphics/character_sprites.h"
#include "client/graphics/character_view.h"
#include "client/graphics/player_sprite.h"
#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/game_state.h"

namespace qm {
namespace {

int ZoomOf(const GameState& g) { return g.Zoom < 1 ? 1 : g.Zoom; }

// Counts full 20-character blocks: 19 characters give 0 and 20 give 1, so exactly 20 characters
// add a line of height.
int LineCount(const std::string& text) { return static_cast<int>(text.size() / kSaidLineLength); }

}  // namespace

std::vector<std::string> SaidPieces(const std::string& text) {
  std::vector<std::string> pieces;
  const std::size_t n = text.size() / kSaidLineLength;
  // Runs to n inclusive, so 40 characters give three pieces, the last one empty.
  for (std::size_t i = 0; i <= n; ++i) {
    const std::size_t from = i * kSaidLineLength;
    pieces.push_back(from < text.size() ? text.substr(from, kSaidLineLength) : std::string());
  }
  return pieces;
}

TSaid::TSaid(const std::string& text, TSprite* owner) : TSprite("", 0, 0) {
  const int z = ZoomOf(Game);
  Texte = text.substr(0, kSaidMaxLength);
  Owner = owner;
  TypeProprietaire = owner ? owner->ID : 0;

  const std::vector<std::string> pieces = SaidPieces(Texte);
  int w = 0;
  if (Texte.size() < kSaidLineLength) {
    w = TextWidth(Game.Font, Texte);
  } else {
    for (const std::string& piece : pieces)
      if (!piece.empty()) w = std::max(w, TextWidth(Game.Font, piece));
  }
  W = w + 6 * z;
  // Example at zoom 1 with 45 characters: pieces of 20, 20 and 5, LineCount 2, H = 15 + 24 = 39.
  H = 15 * z + 12 * z * LineCount(Texte);
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);
  Image = BuildWindowSurface(W, H);

  int k = 0;
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    SDL_Surface* line = RenderText(Game.Font, piece, TextWhite);
    // k counts only drawn pieces, so the lines stack every 10z units with no gap for empty pieces.
    BlitText(line, Image, 3 * z, 10 * z * k);
    if (line) SDL_FreeSurface(line);
    ++k;
  }
  if (Image && Game.Settings.Transparence < 255)
    SDL_SetAlpha(Image, SDL_SRCALPHA, static_cast<Uint8>(std::max(0, Game.Settings.Transparence)));
  Age = 0;
}

void TSaid::ReleaseOwnerSpeech(TSprite* owner, bool forgetWords) {
  // Only this bubble is forgotten: a newer one of the same owner stays.
  if (TypeProprietaire == kSpritePlayer) {
    // For the player, the current Player sprite is cleared whatever owner was passed; Player may
    // be null.
    if (TPlayer* p = Player.get(); p && (!p->Parle || p->Parle == this)) p->Parle = nullptr;
    return;
  }
  if (auto* c = dynamic_cast<TMChar*>(owner)) {
    if (!c->Parle || c->Parle == this) {
      c->Parle = nullptr;
      if (forgetWords) c->Parole.clear();
    }
  }
}

void TSaid::Move() {
  TSprite* owner = Owner.get();
  if (!owner || owner->IsDead) {
    ReleaseOwnerSpeech(owner, true);
    Kill();
    return;
  }
  const int z = ZoomOf(Game);
  const int width = Image ? Image->w : W;
  X = owner->X + owner->W / 2 - 4 * z - width / 2;
  Y = owner->Y - owner->H / 2 - owner->H / 4 - 12 * z - 10 * z * LineCount(Texte);
  Z = Y + 130 * z;
}

void TSaid::Draw() {
  if (Image) {
    const SDL_Rect whole{0, 0, static_cast<Uint16>(Image->w), static_cast<Uint16>(Image->h)};
    BlitFrame(Image, whole, Surface, static_cast<long long>(X) + Game.DecalageX,
              static_cast<long long>(Y) + Game.DecalageY, PrevRect);
  }
  ++Age;
  const std::int32_t last = TypeProprietaire == kSpritePlayer ? kSaidPlayerAge : kSaidOtherAge;
  // Age is raised before the test, so the bubble is drawn kSaidPlayerAge + 1 times before it dies.
  if (Age > last) {
    ReleaseOwnerSpeech(Owner.get(), false);
    Kill();
  }
}

}  // namespace qm
