// The launcher's logic behind its two windows (`TFrm_Principal`'s handlers):
// the settings, the start-up sequence, the three buttons, the class choice
// and the hand-off to the client. It talks to its window only through
// LauncherView, so it runs the same under a fake view in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/core/class_list.h"
#include "launcher/core/launcher_settings.h"
#include "launcher/core/launcher_view.h"
#include "launcher/core/net_starter.h"
#include "launcher/core/process_start.h"
#include "shared/clock.h"
#include "shared/connection.h"

namespace qm::launcher {

inline constexpr int kLauncherVersion = 6;

struct LauncherPaths {
  std::string Folder;       // the program folder, ending with "/"
  std::string ProgramPath;  // the launcher's own program file
};

// The program folder of a program path: its folder part with the "/".
LauncherPaths PathsFromProgram(const std::string& programPath);

class Launcher {
 public:
  Launcher(LauncherView& view, NetStarter& net, ProcessStarter& processes, Clock& clock, LauncherPaths paths);
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // When the window is made: reads or creates Client/client.ini and sets the
  // option controls.
  void FormCreate();
  // The start-up sequence, on the first tick of the 500 ms timer; runs once.
  void Timer1Timer();
  void Bt_LaunchClick();
  void Bt_SupprPersonnageClick();
  void Bt_RedefineKeysClick();
  // Enter (13) in either edit box launches; other keys belong to the box.
  // True when the key was used.
  bool Ed_LoginKeyDown(int key);
  bool Ed_PasswordKeyDown(int key);
  // When the main window has closed: the class window goes (FormDestroy),
  // then the network library and SDL end and the connection closes.
  void FormClose();
  // The class window's end: the class chosen in it goes to the server on the
  // connection that is still open. Runs once; nothing without a class window.
  void FormDestroy();
  // Collects ended child processes (the key-binding program).
  void ReapChildren() { processes_.Reap(); }

  // For tests: reads wait at most this long (0: no limit, the product).
  void SetReceiveTimeout(std::uint32_t ms) { receiveTimeoutMs_ = ms; }
  Connection* Sock() { return sock_.get(); }
  const std::string& News() const { return news_; }
  const LauncherSettings& Settings() const { return settings_; }
  bool Ready() const { return ready_; }

  std::string ClientFile(const std::string& name) const;

 private:
  struct Account {
    std::string Name;
    bool NoCharacter = false;
  };
  void StartUpSteps();
  Account CheckAccount(const std::string& login, const std::string& password);
  // The account check both account buttons begin with: the boxes are locked,
  // the typed account checked, and `then` runs with it once accepted. A
  // refusal or an error gives the controls back (`launch`: the launch button
  // too).
  void WithCheckedAccount(bool launch,
                          const std::function<void(const std::string& loginTyped, const std::string& password,
                                                   const Account& account)>& then);
  bool ChooseClass(const std::string& loginTyped);
  void WriteLoginFile(const std::string& account, const std::string& password);
  bool RunProcess(const std::string& relativePath);
  void RemoveStaleHandOff();
  Connection& Link();
  void Enable(bool login, bool password, bool launch);

  LauncherView& view_;
  NetStarter& net_;
  ProcessStarter& processes_;
  Clock& clock_;
  LauncherPaths paths_;
  LauncherSettings settings_;
  std::unique_ptr<Connection> sock_;
  std::string news_;
  std::uint32_t receiveTimeoutMs_ = 0;
  bool started_ = false;
  bool ready_ = false;
  bool sdlUp_ = false;
  bool netUp_ = false;
  bool finished_ = false;
  bool classSent_ = false;

  // The class window: its classes once fetched, and the choice sent when
  // the launcher ends.
  std::optional<std::vector<TClasseInfo>> classes_;
  std::optional<std::string> classLogin_;
  int classIndex_ = -1;
};

}  // namespace qm::launcher
