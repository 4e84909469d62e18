// The client's one process-wide game state. Each subsystem keeps its records
// in their own headers; this struct gathers them. Routines that can take what
// they need as arguments do so, so pieces can be tested alone.
#pragma once

#include <memory>
#include <string>

#include "client/core/client_settings.h"
#include "shared/connection.h"

struct SDL_Surface;
struct _TTF_Font;

namespace qm {

struct GameState {
  // Connection and account.
  std::string PlayerName;
  std::string Password;
  std::string MsgPrefix;  // name + "," + map number + ","; empty before the first map
  std::string NameMap;    // the same without the last comma
  std::string AppDir;     // the client folder, with its trailing "/"
  bool PlainDataMode = false;
  bool Quitter = false;
  std::unique_ptr<Connection> Link;
  std::string RecvBuffer;

  // client.ini
  ClientSettings Settings;

  // Display: the screen, the magnification of the 320x240 logical picture and
  // its origin on the screen, the current map's ambience and tint, the window
  // skin and the one font.
  SDL_Surface* Screen = nullptr;
  int Zoom = 1;
  int ScaleBias = 0;  // 1 when Zoom is 3: corrects the short 16.16 step
  int DecalageX = 0;
  int DecalageY = 0;
  int Effect = 0;
  int TintMode = 0;  // Effect when it is 1, 2 or 3, else 0
  SDL_Surface* SystemSurface = nullptr;
  _TTF_Font* Font = nullptr;
};

extern GameState Game;

}  // namespace qm
