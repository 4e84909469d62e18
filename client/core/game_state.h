// The client's one process-wide game state. Each subsystem keeps its records
// in their own headers; this struct gathers them. Routines that can take what
// they need as arguments do so, so pieces can be tested alone.
#pragma once

#include <memory>
#include <string>

#include "client/core/client_settings.h"
#include "shared/connection.h"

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
};

extern GameState Game;

}  // namespace qm
