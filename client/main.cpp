// The client program. It takes no arguments.
#include "client/core/client_program.h"

int main(int, char** argv) { return qm::RunClient(argv[0]); }
