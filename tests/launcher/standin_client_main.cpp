// A stand-in for the client program in end-to-end tests of the launcher: it
// takes the account from the hand-off file as the client does, connects to
// the server named in client.ini and sends the login line, then writes what
// happened into "standin.log" beside it. Never a real game client.
#include <SDL.h>
#include <SDL_net.h>

#include <ctime>
#include <fstream>
#include <string>

#include "qm_keys.h"
#include "shared/connection.h"
#include "shared/handoff_file.h"
#include "shared/ini_file.h"

namespace {

void Note(const std::string& folder, const std::string& line) {
  std::ofstream(folder + "standin.log", std::ios::app) << line << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = argc > 0 ? argv[0] : "";
  const auto slash = self.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : self.substr(0, slash + 1);
  Note(folder, "started with " + std::to_string(argc - 1) + " arguments");

  const auto info = qm::LitFichierLancement(folder + qm::kHandOffFileName, std::time(nullptr));
  if (!info) {
    Note(folder, "no hand-off file");
    return 0;
  }
  qm::IniFile ini;
  if (!ini.Load(folder + "client.ini")) {
    Note(folder, "no client.ini");
    return 0;
  }
  if (SDL_Init(0) != 0 || SDLNet_Init() != 0) {
    Note(folder, "no network");
    return 0;
  }
  try {
    qm::Connection conn(qm::ConnectSdlNet(ini.Get("Server").value_or(""), 4468));
    conn.SetReceiveTimeout(10000);
    conn.SendMsg("clientco:" + info->PlayerName + ",4" + qm::keys::LoginIntegrity + "," + info->Password);
    const std::string reply = conn.ReadMsg();
    Note(folder, "logged in as " + info->PlayerName + ": " + reply);
    Note(folder, "screen " + std::to_string(info->DecalageX) + "x" + std::to_string(info->DecalageY));
  } catch (const std::exception& e) {
    Note(folder, std::string("login failed: ") + e.what());
  }
  SDLNet_Quit();
  SDL_Quit();
  return 0;
}
