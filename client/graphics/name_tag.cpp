#include "client/graphics/name_tag.h"

#include <algorithm>

#include "client/graphics/character_sprites.h"
#include "client/graphics/character_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "client/graphics/text.h"
#include "client/state/game_state.h"
#include "shared/ascii_case.h"

namespace qm {
namespace {

int Zoom() { return Game.Zoom < 1 ? 1 : Game.Zoom; }

// What a tag shows of its owner: another player's own values, else the
// local player's. Views of the texts: read every frame, copied only when the
// tag renders.
struct OwnerValues {
  const TMChar* Character = nullptr;
  std::int32_t Alignement = 0;
  const std::string* Nom = nullptr;
  const std::string* Guilde = nullptr;
  const std::string* Groupe = nullptr;
  std::int32_t Vie = 0, VieMax = 0;
  std::string Text() const { return NameTagText(*Nom, *Guilde, *Groupe); }
};

OwnerValues ValuesOf(const TSprite* owner) {
  OwnerValues v;
  if (const auto* c = dynamic_cast<const TMChar*>(owner)) {
    v.Character = c;
    v.Alignement = c->Alignement;
    v.Nom = &c->Nom;
    v.Guilde = &c->Guilde;
    v.Groupe = &c->Groupe;
    v.Vie = c->Vie;
    v.VieMax = c->VieMax;
    return v;
  }
  v.Alignement = Game.Joueur.Alignement;
  v.Nom = &Game.PlayerName;
  v.Guilde = &Game.Joueur.Guilde;
  v.Groupe = &Game.Groupe;
  v.Vie = Game.Joueur.Vie;
  v.VieMax = Game.Joueur.VieMax;
  return v;
}

// A character hides its tag while it is not drawn itself.
bool ShowsItsTag(const TSprite* owner) {
  const auto* c = dynamic_cast<const TMChar*>(owner);
  return !c || c->Visible;
}

// Party members, else guild mates, see each other's health; never the
// player's own tag, nor its double's.
bool IsAlly(const OwnerValues& v) {
  if (!v.Character || v.Character == Doublure.get()) return false;
  if (!v.Groupe->empty() && !Game.Groupe.empty()) return SameIgnoringCase(*v.Groupe, Game.Groupe);
  if (!v.Guilde->empty()) return *v.Guilde == Game.Joueur.Guilde;
  return false;
}

int TagWidth(const TSprite* owner) {
  return std::max(TextWidth(Game.Font, ValuesOf(owner).Text()), 36 * Zoom());
}

// round(n / d) for d > 0, an exact half going up.
long long RoundDiv(long long n, long long d) {
  const long long num = 2 * n + d, den = 2 * d;
  long long q = num / den;
  if (num % den != 0 && num < 0) --q;
  return q;
}

}  // namespace

std::string NameTagText(const std::string& name, const std::string& guild, const std::string& party) {
  std::string text = name;
  if (!guild.empty()) text += "[" + guild + "]";
  if (!party.empty()) text = "{" + text + "}";
  return text;
}

SDL_Color NameTagColour(std::int32_t alignement, bool gris) {
  if (gris) return SDL_Color{144, 144, 144, 0};
  if (alignement < 20) return SDL_Color{0, 0, 0, 0};
  if (alignement < 40) return SDL_Color{255, 0, 0, 0};
  if (alignement < 60) return SDL_Color{0, 0, 255, 0};
  if (alignement < 80) return SDL_Color{255, 255, 192, 0};
  return SDL_Color{240, 240, 240, 0};
}

NameTagBar HealthBar(std::int32_t vie, std::int32_t vieMax) {
  NameTagBar bar;
  if (vieMax <= 0) return bar;
  const long long percent = RoundDiv(static_cast<long long>(vie) * 100, vieMax);
  const long long length = RoundDiv(static_cast<long long>(vie) * 36, vieMax);
  if (percent <= 0 || length <= 0) return bar;
  // More health than the maximum still fits the tag.
  bar.Length = static_cast<int>(std::min<long long>(length, 36));
  if (percent < 20) {
    bar.BlockX = 16, bar.BlockY = 64;
  } else if (percent < 40) {
    bar.BlockX = 128, bar.BlockY = 48;
  } else if (percent < 60) {
    bar.BlockX = 64, bar.BlockY = 48;
  } else if (percent < 80) {
    bar.BlockX = 16, bar.BlockY = 48;
  } else {
    bar.BlockX = 80, bar.BlockY = 64;
  }
  return bar;
}

TName* AddNameTag(TSprite* owner) {
  if (!owner || !SpriteEngine) return nullptr;
  auto* tag = new TName(owner);
  SpriteEngine->AddSprite(tag);
  return tag;
}

TName::TName(TSprite* owner) : TSprite("", TagWidth(owner), 18 * Zoom()) {
  Owner = owner;
  Gris = Game.Grey;
  Texte = ValuesOf(owner).Text();
  Image = CreatePaletteSurface(W, H, Game.SystemSurface);
  SetColourKey0(Image);
  Flags = kSpriteKeyFlags;
  ID = kSpriteEffect;
  Refresh();
}

void TName::Refresh() {
  if (const TSprite* owner = Owner.get()) {
    const OwnerValues v = ValuesOf(owner);
    Texte = v.Text();
    Alignement = v.Alignement;
    Groupe = *v.Groupe;
    Vie = v.Vie;
    VieMax = v.VieMax;
    Allie = IsAlly(v);
  }
  if (!Image) return;
  SDL_FillRect(Image, nullptr, 0);
  SDL_Surface* text = RenderText(Game.Font, Texte, NameTagColour(Alignement, Gris));
  const int tw = text ? text->w : 0;
  const int z = Zoom();
  int textY = 0;
  if (Allie) {
    const NameTagBar bar = HealthBar(Vie, VieMax);
    SDL_Surface* skin = Game.SystemSurface;
    // The bar's pixels are skin palette indices: only an 8-bit skin fits.
    if (bar.Length > 0 && skin && skin->format->BitsPerPixel == 8) {
      SDL_Rect from{static_cast<Sint16>(bar.BlockX * z), static_cast<Sint16>(bar.BlockY * z),
                    static_cast<Uint16>(16 * z), static_cast<Uint16>(16 * z)};
      SDL_Rect to{static_cast<Sint16>(W / 2 - 18 * z), static_cast<Sint16>(4 * z), static_cast<Uint16>(bar.Length * z),
                  static_cast<Uint16>(3 * z)};
      ScaleSurfaceRect(Game.ScaleBias, skin, &from, Image, &to);
    }
    textY = 5 * z;
  }
  BlitText(text, Image, W / 2 - tw / 2, textY);
  if (text) SDL_FreeSurface(text);
}

void TName::Move() {
  TSprite* owner = Owner.get();
  if (!owner) {
    Kill();
    return;
  }
  OwnerShown = ShowsItsTag(owner);
  const int z = Zoom();
  const auto place = [&](TName* tag) {
    const int imageW = tag->Image ? tag->Image->w : tag->W;
    tag->X = owner->X + owner->W / 2 - 4 * z - imageW / 2;
    tag->Y = owner->Y + 13 * z;
    tag->Z = owner->Z;
  };
  if (owner->IsDead) {
    // Dies with its owner; shown in place until the engine frees it.
    Kill();
    place(this);
    return;
  }
  const OwnerValues v = ValuesOf(owner);
  TSpriteEngine* engine = Engine() ? Engine() : SpriteEngine;
  const bool changed = v.Alignement != Alignement || *v.Groupe != Groupe || v.Vie != Vie || v.VieMax != VieMax ||
                       Game.GroupeChange || Game.Grey != Gris;
  if (changed && engine) {
    auto* fresh = new TName(owner);
    place(fresh);
    engine->AddSprite(fresh);
    // Out of the list at once: the engine's pass goes on with the next sprite.
    Detach();
    Release();
    return;
  }
  place(this);
}

void TName::Draw() {
  // Once the owner is gone the tag is still drawn in its last frame, as the
  // owner last let it be.
  if (const TSprite* owner = Owner.get()) OwnerShown = ShowsItsTag(owner);
  if (!OwnerShown || !Image) return;
  SDL_Rect all{0, 0, static_cast<Uint16>(Image->w), static_cast<Uint16>(Image->h)};
  BlitFrame(Image, all, Surface, static_cast<long long>(X) + Game.DecalageX, static_cast<long long>(Y) + Game.DecalageY,
            PrevRect);
}

}  // namespace qm
