// The client program. It takes no arguments.
#include "client/game/client_program.h"
#include "client/game/room_links.h"

int main(int, char** argv) {
  qm::InstallRoomLinks();
  return qm::RunClient(argv[0]);
}
