// The launcher's answers: a whole launcher run against a scripted server
// (version, file inventory and news, client program update, account check,
// class list, character deletion). The first byte chooses the buttons
// pressed and the answers given in the window.
#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "launcher/core/launcher.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/launcher_view.h"
#include "tests/tools/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t buttons = data[0];
  // The launcher's program folder, with its Client folder and an installed client.
  const std::string root = qm::fuzz::FreshFolder();
  const std::string folder = root + "prog/";
  ::mkdir(folder.c_str(), 0700);
  ::mkdir((folder + "Client").c_str(), 0700);
  qm::test::WriteFile(folder + "Client/client", "#!/bin/sh\n");
  if (buttons & 0x40) qm::test::WriteFile(folder + "Client/client.ini", "Server=127.0.0.1\nZoom=9\nJoystick=x\n");

  qm::fuzz::QuietView view(data[1]);
  qm::fuzz::ScriptedNet net(qm::fuzz::ServerBytes(qm::fuzz::AsText(data + 2, size - 2)), 1 + (buttons >> 6) * 97);
  qm::fuzz::NoProcesses processes;
  try {
    qm::launcher::Launcher launcher(view, net, processes, qm::fuzz::FuzzClock(), {folder, folder + "launcher"});
    launcher.FormCreate();
    launcher.Timer1Timer();
    if (launcher.Ready()) {
      if (buttons & 1) launcher.Bt_SupprPersonnageClick();
      if (buttons & 2) launcher.Bt_LaunchClick();
      if (buttons & 4) launcher.Bt_LaunchClick();
    }
    launcher.FormClose();
  } catch (const std::exception&) {
    // The handlers report their errors to the window: a raise is a finding.
    __builtin_trap();
  }
  // The launcher writes only inside its own folder.
  if (DIR* d = ::opendir(root.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != ".." && name != "prog") {
        std::fprintf(stderr, "written outside the launcher's folder: %s\n", name.c_str());
        __builtin_trap();
      }
    }
    ::closedir(d);
  }
  return 0;
}
