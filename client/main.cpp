// The client program. It takes no arguments.
#include "client/core/client_program.h"
#include "client/windows/status_display.h"

int main(int, char** argv) {
  qm::InstallStatusDisplay();
  return qm::RunClient(argv[0]);
}
