// The frame every game window is built on: the pulsing selection cursor
// TCurseur whose controller runs each frame, the blinking scroll arrows
// TFleche, the key-repeat counter protocol the controllers share, and the
// close rule a window applies in its Draw.
//
// A controller is called by its cursor's Move every frame. With n its
// counter and t its threshold (kRepeatFrames, or kMenuRepeatFrames for the
// in-game menu): a dead cursor sets n := 0; a cleared open flag kills the
// cursor and sets n := -1; movement keys act only while n >= t (a move plays
// the cursor sound and sets n := 0); a confirm while n >= t plays the confirm
// sound on channel 1 and sets n := -1; at the end n grows by one up to t.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "client/sprites/sprite_engine.h"

namespace qm {

struct GameState;

// Key-repeat thresholds, in frames.
inline constexpr std::int32_t kRepeatFrames = 10;
inline constexpr std::int32_t kMenuRepeatFrames = 12;

// Draw orders of the windows, before the multiplication by Zoom.
inline constexpr int kZMessageLog = 400;
inline constexpr int kZQuestion = 400;
inline constexpr int kZScriptMessage = 420;
inline constexpr int kZInputString = 420;
inline constexpr int kZTargetCursor = 390;
inline constexpr int kZMainWindow = 430;  // menu, inventory, spell list, sheet, shop, chest, trade
inline constexpr int kZInvSelect = 435;
inline constexpr int kZInvEquip = 438;
inline constexpr int kZYesNo = 440;

class TCurseur;
using CursorController = std::function<void(TCurseur& cursor)>;

class TCurseur : public TSprite {
 public:
  // A cursor `width` units wide and 13 high at draw order z (its window's
  // stored Z + 1). The creator adds it to the engine.
  TCurseur(CursorController controller, int width, int z);

  // Calls the controller, every frame.
  void Move() override;
  // The pulse: outline A for 31 frames, outline B for the next 31.
  void Draw() override;
  void Release() override;

  std::int32_t Colonne = 0;
  std::int32_t Ligne = 0;
  std::int32_t Compteur = 0;
  std::int32_t Sens = 1;
  SDL_Surface* CadreA = nullptr;
  SDL_Surface* CadreB = nullptr;
  CursorController Controleur;

 protected:
  ~TCurseur() override = default;
};

class TFleche : public TSprite {
 public:
  enum Kind { kUp = 0, kDown = 1 };
  // The arrow at (x, y) units with draw order z (its window's stored Z + 2);
  // another kind leaves the picture empty. The creator adds it and keeps it
  // in FlecheHaut or FlecheBas.
  TFleche(int x, int y, int z, int kind);

  // Hidden for 33 frames, shown for 32.
  void Draw() override;

  std::int32_t Compteur = 0;

 protected:
  ~TFleche() override = default;
};

// Whether a key (a code of the settings) is down in the client's key array.
bool KeyDown(int code);
bool ConfirmDown();  // KRETURN or KSPACE
bool EscapeDown();   // KESCAPE

// The end of every controller call: the counter grows by one up to the threshold.
inline void CountUp(std::int32_t& n, std::int32_t threshold) {
  if (n < threshold) n += 1;
}

// A window's size and place in units, its draw order before the zoom; all
// multiplied by the zoom z (SrcRect covers the whole window).
void PlaceWindow(TSprite& window, int x, int y, int width, int height, int order, int z);

// A window's picture at its place on the screen (X + DecalageX, Y +
// DecalageY); PrevRect := the clipped destination.
void DrawWindowImage(TSprite& window);

// The close rule: when Escape is down or the open flag is clear, a list
// window kills its scroll arrows, the flag is cleared and the window kills
// itself. True when the window closed.
bool CloseWindowIf(TSprite& window, bool& openFlag, bool listWindow);

// Kills FlecheHaut and FlecheBas when they are set and forgets them.
void KillArrows();
// A list window's scroll arrows afresh at column x, over the window's draw
// order z: up at upY while rows lie above, down at downY while rows lie below.
void PlaceArrows(int x, int upY, int downY, int z, bool above, bool below);

// A state's zoom as a factor of at least 1; WindowZoom is the game's.
int ZoomOf(const GameState& g);
int WindowZoom();

}  // namespace qm
