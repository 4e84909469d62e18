// The launcher program: log in, options, updates, then the client.
#include "launcher/ui/launcher_app.h"

int main(int argc, char** argv) {
  (void)argc;
  return qm::launcher::ui::LauncherMain(qm::launcher::ui::OwnProgramPath(argv[0]));
}
