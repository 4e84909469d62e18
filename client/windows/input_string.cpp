#include "client/windows/input_string.h"

#include "client/graphics/pictures.h"
#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/game_state.h"
#include "client/windows/window_frame.h"
#include "client/world/script_windows.h"

namespace qm {

TInputString::TInputString(const std::string& prompt) : TSprite("", 0, 0) {
  const int z = WindowZoom();
  W = 320 * z;
  H = 30 * z;
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);
  Image = CreatePaletteSurface(W, H, Game.SystemSurface);
  if (Image) SetColourKey0(Image);
  Fond = BuildWindowSurface(W, H);
  if (!prompt.empty()) {
    SDL_Surface* s = RenderText(Game.Font, prompt, TextWhite);
    BlitText(s, Fond, 3 * z, 0);
    if (s) SDL_FreeSurface(s);
  }
  X = Y = 0;
  Z = kZInputString * z;
}

void TInputString::Draw() {
  if (Game.InputMode && KeyDown(Game.Settings.KRETURN) && !Game.InputLine.empty()) {
    ScriptWindows.InputStringAnswer = Game.InputLine;
    Game.InputLine.clear();
    Kill();
    SDL_EnableKeyRepeat(500, 0);
    Game.InputMode = false;
    NotifyScriptWindowClosed();
    return;
  }
  // Without InputMode no key reaches the line any more: the prompt would
  // stay on screen for nothing (the script asks again with a new one). Like
  // any killed sprite it is still drawn in this last frame.
  if (!Game.InputMode) Kill();
  const int z = WindowZoom();
  if (Image && Fond) {
    SDL_BlitSurface(Fond, nullptr, Image, nullptr);
    if (!Game.InputLine.empty()) {
      SDL_Surface* s = RenderText(Game.Font, Game.InputLine, TextWhite);
      BlitText(s, Image, 3 * z, 15 * z);
      if (s) SDL_FreeSurface(s);
    }
  }
  DrawWindowImage(*this);
}

void TInputString::Release() {
  if (Fond) SDL_FreeSurface(Fond);
  Fond = nullptr;
  TSprite::Release();
}

}  // namespace qm
