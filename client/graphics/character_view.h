// What the sprites standing on the map share: the view they are placed in
// (the player's half-cell, the camera scroll, the zoom), the range test that
// keeps only characters near the player, the placement formula, the frame
// tables cut from character sheets, and the fetch of their files.
#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <string>

namespace qm {

// The values of the game state, the world and the map view a placement reads.
struct CharacterView {
  int Zoom = 1;
  int CaseX = 0, CaseY = 0;      // the player's half-cell
  int CentreX = 0, CentreY = 0;  // shift of the player's place on screen, half-cells
  int ScrollX = 0, ScrollY = 0;  // camera offset, logical pixels
  int DecalagePasX = 0, DecalagePasY = 0;  // the player's offset inside its step
  int DecalageX = 0, DecalageY = 0;        // origin of the game picture on the screen
};

CharacterView CurrentCharacterView();

// Whether half-cell (x, y) lies within 26 half-cells of the player, or of the
// place the camera shows when it is shifted or scrolled.
bool IsNearPlayer(int x, int y, const CharacterView& v);
bool IsNearPlayer(int x, int y);

// Whether half-cell (x, y) lies within 26 half-cells of the place the camera
// shows (the test of fixed events and corpses).
bool InCameraRange(int x, int y, const CharacterView& v);

// Screen placement (X, Y of the sprite) of something on half-cell (pos),
// `pas` pixels into its step, with a frame `h` screen pixels high. Values
// far off screen are clamped; they are never drawn.
int PlaceX(const CharacterView& v, int posX, int pasX);
int PlaceY(const CharacterView& v, int posY, int pasY, int h);
// The first placement of a new character or corpse.
int FirstPlaceX(const CharacterView& v, int posX);
int FirstPlaceY(const CharacterView& v, int posY);

// Frames of a character sheet, [set][direction][phase]: set 0 walking, 1
// action, 2 empty; directions 0 up, 1 right, 2 down, 3 left.
using FrameTable = std::array<std::array<std::array<SDL_Rect, 4>, 5>, 3>;

// Fills sets 0 and 1, directions 0 to 3, phases 0 to 2: frame (set, d, f) at
// (originX + set * 3w + f * w, originY + d * h), w x h (screen pixels).
void FillFrames(FrameTable& frames, int originX, int originY, int w, int h);
// The frame, or null when an index is out of range or the frame is empty.
const SDL_Rect* FrameAt(const FrameTable& frames, int set, int direction, int phase);

// Blits `src` of `picture` with its top-left at (x, y) of `dest` and stores
// the clipped destination in `drawn`. Nothing (false) without a picture or a
// destination, or when the place is beyond the screen's coordinate range.
bool BlitFrame(SDL_Surface* picture, const SDL_Rect& src, SDL_Surface* dest, long long x, long long y,
               SDL_Rect& drawn);

// One step of the walk-frame ping-pong: a frame change every 9 calls, the
// phases running 1, 2, 1, 0, 1, 2, ...
void StepWalkFrame(int& animPhase, int& sensAnim, int& compteurAnim);

// What the characters ask of the rest of the client. The program may set
// them; tests set their own. An empty entry falls back to the real routine.
struct CharacterServices {
  // Brings a server item (a character sheet, a sound) into the client folder
  // before first use, without checksum; default: the file updater over the
  // game state's link (nothing without a link).
  std::function<void(const std::string& item)> Fetch;
  // Plays a sound once on a channel; default: PlaySound.
  std::function<void(const std::string& name, int channel)> PlaySound;
};
extern CharacterServices CharacterHooks;

void FetchCharacterFile(const std::string& item);
// Plays a character's sound once on channel Random(4); nothing for the
// empty name.
void PlayCharacterSound(const std::string& name);

// AppDir + the local name of a server item; empty when the name is refused.
std::string CharacterFilePath(const std::string& item);

}  // namespace qm
