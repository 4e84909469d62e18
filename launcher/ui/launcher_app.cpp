/*
 * Assembles the launcher and runs it. App builds the main window, the FLTK view over it, the
 * network and process starters, and the Launcher. LauncherMain links the window's hooks to the
 * launcher's handlers. It then runs the start-up once after half a second and reaping every
 * second, and drives FLTK until the loop ends. Last, it removes the timers and closes the
 * launcher.
 */
#include "launcher/ui/launcher_app.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <limits.h>
#include <unistd.h>

#include "launcher/core/launcher.h"
#include "launcher/core/launcher_texts.h"
#include "launcher/ui/fltk_view.h"
#include "launcher/ui/main_form.h"

namespace qm::launcher::ui {
namespace {

constexpr double kStartUpDelay = 0.5;  // Timer1: 500 ms, once
constexpr double kReapPeriod = 1.0;

struct App {
  TFrm_Principal form;
  FltkView view{form};
  std::unique_ptr<NetStarter> net = MakeSdlNetStarter();
  SpawnProcessStarter processes;
  // Must stay the last member: members are built in declaration order, and its constructor takes
  // view, *net and processes.
  Launcher launcher;

  explicit App(const std::string& programPath)
      : launcher(view, *net, processes, SystemClock(), PathsFromProgram(programPath)) {}
};

void StartUp(void* launcher) { static_cast<Launcher*>(launcher)->Timer1Timer(); }

// Children that ended are collected while the launcher stays open.
void Reap(void* launcher) {
  static_cast<Launcher*>(launcher)->ReapChildren();
  // Re-arms itself, so it runs every second until removed.
  Fl::repeat_timeout(kReapPeriod, Reap, launcher);
}

}  // namespace

std::string OwnProgramPath(const char* argv0) {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so n sizes the string; if it fails (n <= 0), argv[0] is
  // used instead, or an empty string when that is null.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, static_cast<std::size_t>(n));
  return argv0 ? argv0 : "";
}

int LauncherMain(const std::string& programPath) {
  Fl::scheme("gtk+");
  fl_message_title_default("Quellmark");
  App app(programPath);
  TFrm_Principal& form = app.form;
  Launcher& launcher = app.launcher;

  form.OnLaunch = [&launcher] { launcher.Bt_LaunchClick(); };
  form.OnDeleteCharacter = [&launcher] { launcher.Bt_SupprPersonnageClick(); };
  form.OnRedefineKeys = [&launcher] { launcher.Bt_RedefineKeysClick(); };
  form.OnLoginKeyDown = [&launcher](int key) { return launcher.Ed_LoginKeyDown(key); };
  form.OnPasswordKeyDown = [&launcher](int key) { return launcher.Ed_PasswordKeyDown(key); };
  // Refused input in any edit box shows a notice through the view.
  form.OnRefusedInput = [&app] { app.view.ShowMessage(text::kRefusedInput); };

  launcher.FormCreate();
  form.show();
  Fl::add_timeout(kStartUpDelay, StartUp, &launcher);
  Fl::add_timeout(kReapPeriod, Reap, &launcher);
  Fl::run();

  // Removes timers still pending when the loop ends, so neither can call into the launcher after
  // FormClose or after app is destroyed.
  Fl::remove_timeout(StartUp, &launcher);
  Fl::remove_timeout(Reap, &launcher);
  launcher.FormClose();
  return 0;
}

}  // namespace qm::launcher::ui
