// The client program. It takes no arguments.
#include "client/core/client_program.h"
#include "client/script/script_hooks.h"

int main(int, char** argv) {
  qm::InstallScriptHooks();
  return qm::RunClient(argv[0]);
}
