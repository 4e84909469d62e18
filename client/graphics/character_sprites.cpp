/*
 * Builds and animates TMChar sprites, the characters other than the local player, with the small
 * helpers they and target selection use. The constructor kills a character born outside the
 * player's surroundings. Otherwise it fetches its chipset and sounds, loads the sheet (or the
 * default warrior sheet) and cuts its frames. Each frame, Move runs range, end of path, pose,
 * idling, walk, map edge and placement in that order, and several steps return early. Draw blits
 * the frame picked by pose, Direction and AnimPhase. Doublure is cleared whenever the character it
 * names dies in Move.
 */
#include "client/graphics/character_sprites.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "client/graphics/event_moves.h"
#include "client/graphics/name_tag.h"
#include "client/graphics/pictures.h"
#include "client/graphics/target_selection.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"

namespace qm {

SpriteRef<TMChar> Doublure;

namespace {

// A zoom of 0 or less counts as 1, so sizes and offsets built from it never become zero or
// negative.
int Zoom() { return Game.Zoom < 1 ? 1 : Game.Zoom; }

// Sizes and sheet places come from the server and the map files: kept to
// what a picture can hold, so no frame arithmetic overflows.
std::int32_t FrameSize(std::int32_t v) { return std::clamp<std::int32_t>(v, 0, 1024); }
// For example a sheet place of 9000 becomes 8192 and -5 becomes 0, so zoom times place stays far
// inside 32 bits.
std::int32_t SheetPlace(std::int32_t v) { return std::clamp<std::int32_t>(v, 0, 8192); }

// True only for an existing regular file of at least one byte; an empty path is refused before
// stat runs, and a zero-length file makes the constructor use the default sheet.
bool FileWithContent(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// What target selection needs to know of a character.
bool DescribeCharacterSprite(const TSprite& sprite, TargetCandidate& out) {
  // Any sprite that is not a TMChar gives false and leaves out untouched.
  const auto* c = dynamic_cast<const TMChar*>(&sprite);
  if (!c) return false;
  out.Kind = c->ID;
  out.X = c->PosX;
  out.Y = c->PosY;
  out.Groupe = c->Groupe;
  out.Guilde = c->Guilde;
  out.Fantome = c->Fantome;
  return true;
}

TEventCell* EventCellAt(int x, int y) { return World.EventGrid.Find(x, y); }

// A missing cell or a cell without a current page counts as not moving.
bool CellPageMoves(int x, int y) {
  const TEventCell* cell = EventCellAt(x, y);
  const TEventPage* page = cell ? cell->CurrentPage() : nullptr;
  return page && page->Mobile;
}

}  // namespace

// Draw hands the -1 of an unknown pose to FrameAt and skips the blit when no frame comes back.
int CharacterFrameSet(std::int32_t etatAnim) {
  switch (etatAnim) {
    case kAnimDefence:
      return 0;
    case kAnimHeld:
      return 1;
    case kAnimNormal:
    case kAnimAttack:
    case kAnimSpell:
      return etatAnim;
    default:
      return -1;
  }
}

std::int64_t CharacterSpeed(std::int32_t speed) {
  // 64 bits: the size of -2^31 is 2^31.
  const std::int64_t s = speed;
  return s < 0 ? -s : s;
}

// Sizes are clamped, then zoomed: a 24x32 frame at zoom 2 gives W 48 and H 64, and these W and H
// are reused below to cut the frames.
TMChar::TMChar(const std::string& name, const std::string& party, const std::string& guild,
               const std::string& chipset, const std::string& attackSound, const std::string& woundSound,
               const std::string& spellSound, std::int32_t sheetX, std::int32_t sheetY, std::int32_t frameWidth,
               std::int32_t frameHeight, std::int32_t halfCellX, std::int32_t halfCellY, std::int32_t eventCellX,
               std::int32_t eventCellY, std::int32_t direction, std::int32_t transparent, std::int32_t layer,
               std::int32_t health, std::uint8_t kind, std::int32_t endOfPath, std::int32_t speed, bool blocking)
    : TSprite("", FrameSize(frameWidth) * Zoom(), FrameSize(frameHeight) * Zoom()) {
  // The hook is set by the first TMChar built; later ones leave it as it is.
  if (!DescribeCharacter) DescribeCharacter = DescribeCharacterSprite;
  const CharacterView view = CurrentCharacterView();
  // Returning here, before any fetch or load, leaves Image null and every field at its default.
  if (!IsNearPlayer(halfCellX, halfCellY, view)) {
    Kill();
    return;
  }
  const int z = view.Zoom;

  FetchCharacterFile(chipset);
  Vie = VieMax = health;
  Bloquant = blocking;
  SonAttaque = attackSound;
  SonBlessure = woundSound;
  SonConcentration = spellSound;
  FetchCharacterFile(SonAttaque);
  FetchCharacterFile(SonBlessure);
  FetchCharacterFile(SonConcentration);

  ID = kind;
  const std::string path = CharacterFilePath(chipset);
  // A missing or empty sheet falls back to Chipset\guerrier01.png under AppDir; Chipset below
  // still records the name that was asked for.
  Image = LoadImage(FileWithContent(path) ? path : Game.AppDir + "Chipset\\guerrier01.png", true);
  SetColourKey0(Image);
  Flags = kSpriteKeyFlags;
  // Only a transparent value of 1 makes the whole sheet half see-through (alpha 128); a null Image
  // is skipped.
  if (Image && transparent == 1) SDL_SetAlpha(Image, SDL_SRCALPHA, 128);

  // Frames start at the zoomed sheet place: place (32, 64) at zoom 2 starts at pixel (64, 128).
  FillFrames(Images, z * SheetPlace(sheetX), z * SheetPlace(sheetY), W, H);

  Couche = layer;
  Chipset = chipset;
  FinTrajet = endOfPath;
  Vitesse = CharacterSpeed(speed);
  Visible = true;
  FeuilleX = sheetX;
  FeuilleY = sheetY;
  // Position and target start equal, so a new character stands still until its target is changed.
  PosX = CibleX = halfCellX;
  PosY = CibleY = halfCellY;
  EvX = eventCellX;
  EvY = eventCellY;
  CibleSauveeX = CibleSauveeY = -1;
  Nom = name;
  Groupe = party;
  Guilde = guild;
  X = FirstPlaceX(view, halfCellX);
  Y = FirstPlaceY(view, halfCellY);

  // Only other players get a name tag; monsters and events get none.
  if (kind == kSpriteOtherPlayer) AddNameTag(this);

  Direction = direction;
  AnimPhase = 1;
  SensAnim = 1;
  CompteurAnim = 0;
  EtatAnim = kAnimNormal;
  PasX = PasY = 0;
}

void TMChar::AnimStep() { StepWalkFrame(AnimPhase, SensAnim, CompteurAnim); }

void TMChar::Place(const CharacterView& v) {
  X = PlaceX(v, PosX, PasX);
  Y = PlaceY(v, PosY, PasY, H);
}

// Leaves a pose; a script waiting for this event's pose goes on.
void TMChar::EndPose() {
  // Only a moving event clears the wait, and only while scripts are blocked and the wait names
  // this sprite; other characters ending a pose change nothing.
  if (ID == kSpriteMovingEvent && Game.Bloque && World.ScriptWaitSprite.get() == this) World.ScriptWaitSprite = nullptr;
}

// A moving event carries its event cell along as it walks, but only on an even PosX, only when the
// cell's page is mobile, and not once its target lies in its own cell. For example, PosX 10 on an
// x step moves the event to column 5.
void TMChar::EventFollowUp(bool xStep) {
  if (ID != kSpriteMovingEvent) return;
  if (CibleX / 2 == EvX && CibleY / 2 == EvY) return;
  if (!CellPageMoves(EvX, EvY) || PosX % 2 != 0) return;
  if (xStep)
    DeplaceEvenement(EvX, EvY, PosX / 2, EvY);
  else
    DeplaceEvenement(EvX, EvY, EvX, PosY / 2);
}

void TMChar::Move() {
  const CharacterView view = CurrentCharacterView();
  const int z = view.Zoom;
  // Doublure is cleared first, so it never names a killed sprite.
  const auto die = [&] {
    if (Doublure.get() == this) Doublure = nullptr;
    Kill();
  };
  const auto placeAtY = [&] {
    Place(view);
    Z = Y;
  };

  // 1. Out of the player's surroundings.
  if (World.ScriptWaitSprite.get() != this && !IsNearPlayer(PosX, PosY, view) &&
      !(ID == kSpriteMovingEvent && Game.InDialogue)) {
    // An event leaving range also unhooks itself from its event cell, but only when the cell still
    // points at this sprite.
    if (ID == kSpriteMovingEvent) {
      if (TEventCell* cell = EventCellAt(EvX, EvY); cell && cell->Sprite.get() == this) cell->Sprite = nullptr;
    }
    die();
    return;
  }

  // 2. End of path.
  if (PosX == CibleX && PosY == CibleY) {
    if (FinTrajet == kPathVanish) {
      die();
      return;
    }
    if (FinTrajet == kPathGiveBack) {
      // A double at its target recreates the player on its half-cell when no player exists and an
      // engine is known, then removes itself. Otherwise it becomes an ordinary walker at speed 1.
      TSpriteEngine* engine = Engine() ? Engine() : SpriteEngine;
      if (!Player && engine) {
        auto* player = new TPlayer();
        engine->AddSprite(player);
        Player = player;
        Game.Joueur.CaseX = static_cast<std::int16_t>(PosX);
        Game.Joueur.CaseY = static_cast<std::int16_t>(PosY);
        World.DecalagePasX = World.DecalagePasY = 0;
        World.DirectionPas = 0;
        die();
        return;
      }
      FinTrajet = kPathNothing;
      Vitesse = 1;
    }
  }

  // 3. Poses.
  switch (EtatAnim) {
    case kAnimAttack:
      if (CompteurEtat == 0) PlayCharacterSound(SonAttaque);
      // The attack lasts 42 frames, counter 0 to 41: phase 0 for 0-13, phase 1 for 14-27 and phase
      // 2 for 28-41. Its sound plays only on counter 0.
      if (CompteurEtat > 41) {
        EtatAnim = kAnimNormal;
        CompteurEtat = 0;
        AnimPhase = 1;
        EndPose();
      } else {
        AnimPhase = CompteurEtat / 14;
        placeAtY();
        ++CompteurEtat;
        // Projectiles and doubles walk while they strike.
        if (FinTrajet == kPathNothing) return;
      }
      break;
    case kAnimSpell:
      if (CompteurEtat == 0) PlayCharacterSound(SonConcentration);
      // With DureeEtat 9 each third lasts 3 frames, so counter 4 gives phase 1. A DureeEtat of 2
      // or less keeps the phase, since DureeEtat / 3 would be 0.
      if (CompteurEtat < DureeEtat) {
        if (DureeEtat > 2) AnimPhase = CompteurEtat / (DureeEtat / 3);
        placeAtY();
        ++CompteurEtat;
        return;
      }
      EtatAnim = kAnimNormal;
      CompteurEtat = 0;
      DureeEtat = 0;
      AnimPhase = 1;
      EndPose();
      break;
    case kAnimHeld:
      // A hold ends early for a ghost or while scripts block, and unlike the other poses it does
      // not call EndPose.
      if (CompteurEtat >= DureeEtat || Fantome || Game.Bloque) {
        DureeEtat = 0;
        CompteurEtat = 0;
        EtatAnim = kAnimNormal;
        AnimPhase = 1;
      } else {
        if (DureeEtat > 2) AnimPhase = CompteurEtat / (DureeEtat / 3);
        placeAtY();
        ++CompteurEtat;
        return;
      }
      break;
    case kAnimDefence:
      // Defence lasts 60 frames in three 20-frame phases. The recoil grows 0, 2z and then 4z
      // pixels against the facing, so at zoom 2 the last phase shifts by 8 pixels.
      if (CompteurEtat > 59) {
        DecalageDessinX = DecalageDessinY = 0;
        EtatAnim = kAnimNormal;
        CompteurEtat = 0;
        AnimPhase = 1;
        EndPose();
      } else {
        AnimPhase = CompteurEtat / 20;
        // Recoil against the facing.
        const int d = 2 * (CompteurEtat / 20) * z;
        switch (Direction) {
          case 0: DecalageDessinY = d; break;
          case 1: DecalageDessinX = -d; break;
          case 2: DecalageDessinY = -d; break;
          case 3: DecalageDessinX = d; break;
          default: break;
        }
        placeAtY();
        ++CompteurEtat;
      }
      break;
    default:
      break;
  }

  // 4. Idle: a wandering event goes back to its cell.
  if (PosX != CibleX || PosY != CibleY || EtatAnim != kAnimNormal)
    Immobile = 0;
  else
    ++Immobile;
  // A character counts as idle only while standing at its target in the normal pose. After 17 idle
  // frames, a moving event whose target lies outside its own cell and whose page is mobile is sent
  // back to the cell's even half-cell (cell 5 gives half-cell 10).
  if (Immobile > 16) {
    if (ID == kSpriteMovingEvent && (CibleX / 2 != EvX || CibleY / 2 != EvY) && CellPageMoves(EvX, EvY)) {
      CibleX = EvX * 2;
      CibleY = EvY * 2;
    }
    Immobile = 0;
    AnimPhase = 1;
  }

  // 5. Walk; an overshoot past the half-cell is dropped. The offset moves in
  // 64 bits, where any speed fits; an offset kept lies between the one it
  // had and the half-cell's bound, so it fits 32 bits again.
  if (CibleX < PosX) {
    // Each frame moving left lowers the offset by Vitesse, and reaching -8 moves one half-cell and
    // drops the rest. For example, PasX -6 with speed 3 gives -9, so PosX goes down by one and
    // PasX resets to 0.
    const std::int64_t pas = std::int64_t{PasX} - Vitesse;
    if (pas <= -8) {
      --PosX;
      EventFollowUp(true);
      PasX = 0;
    } else {
      PasX = static_cast<std::int32_t>(pas);
    }
    if (EtatAnim == kAnimNormal) Direction = 3;
    AnimStep();
  }
  if (PosX < CibleX) {
    const std::int64_t pas = std::int64_t{PasX} + Vitesse;
    // Moving right uses the same 8-pixel step: PasX 6 plus speed 3 gives 9, so PosX rises by one.
    if (pas > 7) {
      ++PosX;
      EventFollowUp(true);
      PasX = 0;
    } else {
      PasX = static_cast<std::int32_t>(pas);
    }
    if (EtatAnim == kAnimNormal) Direction = 1;
    AnimStep();
  }
  if (CibleY < PosY) {
    // The vertical blocks run after the horizontal ones, so a diagonal walk ends facing up or
    // down.
    if (EtatAnim == kAnimNormal) Direction = 0;
    const std::int64_t pas = std::int64_t{PasY} - Vitesse;
    if (pas <= -8) {
      --PosY;
      EventFollowUp(false);
      PasY = 0;
    } else {
      PasY = static_cast<std::int32_t>(pas);
    }
    AnimStep();
  }
  if (PosY < CibleY) {
    if (EtatAnim == kAnimNormal) Direction = 2;
    const std::int64_t pas = std::int64_t{PasY} + Vitesse;
    if (pas > 7) {
      ++PosY;
      EventFollowUp(false);
      PasY = 0;
    } else {
      PasY = static_cast<std::int32_t>(pas);
    }
    AnimStep();
  }

  // 6. Map edge.
  if (std::abs(PasX) > 7 || std::abs(PasY) > 7) {
    const long long px = static_cast<long long>(PosX) + PasX / 8, py = static_cast<long long>(PosY) + PasY / 8;
    const long long lastX = 2LL * (World.TileGrid.Width() - 1), lastY = 2LL * (World.TileGrid.Height() - 1);
    if (px < 1 || px >= lastX || py < 1 || py >= lastY) {
      CibleX = PosX;
      CibleY = PosY;
      PasX = PasY = 0;
      Visible = false;
    }
  }

  // 7. Place, ordered by layer.
  Place(view);
  // Layers shift the sort key Z by 60 or 96 zoomed pixels, up for layers 1 and 3 and down for 2
  // and 4. For example, layer 1 at zoom 2 gives Z = Y + 120.
  switch (Couche) {
    case 1: Z = Y + 60 * z; break;
    case 2: Z = Y - 60 * z; break;
    case 3: Z = Y + 96 * z; break;
    case 4: Z = Y - 96 * z; break;
    default: Z = Y; break;
  }
}

void TMChar::Draw() {
  if (!Visible) return;
  const SDL_Rect* frame = FrameAt(Images, CharacterFrameSet(EtatAnim), Direction, AnimPhase);
  if (!frame) return;
  const int z = Zoom();
  // The frame is centred on a 16-pixel cell: a 24-wide frame at zoom 1 starts 4 pixels left of X.
  const long long x = static_cast<long long>(X) - (W - 16 * z) / 2 + DecalageDessinX + Game.DecalageX;
  // The height is counted in whole cells: H 32 at zoom 1 gives Y - 32 + 16, so the top is drawn 16
  // pixels above Y.
  const long long y = static_cast<long long>(Y) - H + 8 * z * (H / (16 * z)) + DecalageDessinY + Game.DecalageY;
  BlitFrame(Image, *frame, Surface, x, y, PrevRect);
}

}  // namespace qm
