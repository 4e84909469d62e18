// The client program. It takes no arguments.
#include "client/core/client_program.h"
#include "client/windows/room_links.h"

int main(int, char** argv) {
  qm::InstallRoomLinks();
  return qm::RunClient(argv[0]);
}
