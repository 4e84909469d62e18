// The client program. It takes no arguments.
#include "client/core/client_program.h"
#include "client/windows/chat_line.h"
#include "client/windows/status_display.h"

int main(int, char** argv) {
  qm::InstallStatusDisplay();
  qm::InstallChatLine();
  return qm::RunClient(argv[0]);
}
