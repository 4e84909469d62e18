// The client program. It takes no arguments.
#include "client/core/client_program.h"
#include "client/script/script_hooks.h"
#include "client/windows/room_links.h"

int main(int, char** argv) {
  qm::InstallScriptHooks();
  qm::InstallRoomLinks();
  return qm::RunClient(argv[0]);
}
