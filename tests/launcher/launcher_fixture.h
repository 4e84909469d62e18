// The launcher's logic under a fake window, against the test server over
// loopback, in a temporary program folder.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "launcher/core/client_update.h"
#include "launcher/core/launcher.h"
#include "launcher/core/launcher_view.h"
#include "launcher/core/net_starter.h"
#include "launcher/core/process_start.h"
#include "shared/net_error.h"
#include "tests/server/launcher_scenarios.h"
#include "tests/server/test_server.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/temp_dir.h"

namespace qm::launcher::test {

using qm::test::LauncherWorld;
using qm::test::Session;
using qm::test::TempDir;
using qm::test::TestServer;

// Records every call in public fields for tests to inspect; nothing is drawn.
class FakeView : public LauncherView {
 public:
  void AddLog(const std::string& line) override { log.push_back(line); }
  void ShowControls() override { controlsShown = true; }
  void SetOptions(const OptionControls& o) override { options = o; }
  OptionControls Options() override { return options; }
  std::string Login() override { return login; }
  std::string Password() override { return password; }
  void ClearPassword() override { password.clear(); }
  void SetEnabled(Control c, bool on) override { enabled[c] = on; }
  void FocusLogin() override { focus = "login"; }
  void FocusMemo() override { focus = "memo"; }
  void ProcessEvents() override { ++eventsProcessed; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    // Queued answers are used in order; once the queue is empty every question is answered no.
    const bool a = answers.empty() ? false : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  void ReportError(const std::string& text) override { errors.push_back(text); }
  int ChooseClass(const std::vector<TClasseInfo>& classes) override {
    classWindows.push_back(classes);
    // Returns the preset choice, 0 by default, and keeps each list of classes offered.
    return chosenClass;
  }
  void CloseWindow() override { closed = true; }
  ScreenSize Screen() override { return screen; }

  bool Enabled(Control c) const {
    const auto it = enabled.find(c);
    // A control never set counts as enabled.
    return it == enabled.end() || it->second;
  }

  std::vector<std::string> log, messages, questions, errors;
  std::deque<bool> answers;
  OptionControls options;
  std::string login, password, focus;
  std::map<Control, bool> enabled;
  bool controlsShown = false;
  bool closed = false;
  int eventsProcessed = 0;
  int chosenClass = 0;
  std::vector<std::vector<TClasseInfo>> classWindows;
  ScreenSize screen{1280, 1024};
};

// Connects to the test server on loopback; each step can be made to fail.
class LoopbackNet : public NetStarter {
 public:
  explicit LoopbackNet(std::uint16_t port) : port_(port) {}
  bool InitSdl() override { return sdlOk; }
  bool InitNet() override { return netOk; }
  bool Resolve(const std::string& host, std::uint16_t port) override {
    resolvedHost = host;
    resolvedPort = port;
    return resolveOk;
  }
  // Each step can be made to fail through its flag; Open throws NetError, as a refused connection
  // does.
  std::unique_ptr<Transport> Open() override {
    if (!openOk) throw NetError("cannot connect");
    // SOCK_CLOEXEC keeps this socket out of programs started later.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Always dials loopback on the fixture's port, whatever Resolve was given; the socket is
    // closed before throwing.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      throw NetError("cannot connect");
    }
    // Kept so a test can act on the connection's socket directly.
    socketFd = fd;
    return WrapSocket(fd);
  }
  void QuitNet() override { ++netQuits; }
  void QuitSdl() override { ++sdlQuits; }

  bool sdlOk = true, netOk = true, resolveOk = true, openOk = true;
  std::string resolvedHost;
  std::uint16_t resolvedPort = 0;
  int netQuits = 0, sdlQuits = 0;
  int socketFd = -1;

 private:
  std::uint16_t port_;
};

// Records the programs started and the hand-off file as it was at that moment.
class FakeProcesses : public ProcessStarter {
 public:
  explicit FakeProcesses(std::string handOffPath) : handOffPath_(std::move(handOffPath)) {}
  // Reads the hand-off file at the moment of the start (empty when absent), so tests see what a
  // started client would find.
  bool Start(const std::string& program, std::string& error) override {
    started.push_back(program);
    handOffAtStart = ::access(handOffPath_.c_str(), F_OK) == 0 ? qm::test::ReadFile(handOffPath_) : "";
    // With startOk false the start fails with an error text, as a missing program would.
    if (!startOk) error = "No such file or directory";
    return startOk;
  }
  void Reap() override { ++reaps; }

  std::vector<std::string> started;
  std::string handOffAtStart;
  bool startOk = true;
  int reaps = 0;

 private:
  std::string handOffPath_;
};

// The installed client program's content; comparing against it tells whether the client was
// replaced.
inline const std::string kOldClient = "#!/bin/sh\necho old client\n";

class LauncherTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: dir and server come before net and processes, so
  // Path() and Port() are ready here; reordering the fields would break this.
  LauncherTest()
      : net(server.Port()), processes(dir.Path() + "Client/SDL_Extract.dll") {
    ::mkdir((dir.Path() + "Client").c_str(), 0755);
    // The installed client program, equal to the server's unless a test
    // changes one of them.
    world.Files[qm::test::kClientItem] = kOldClient;
    qm::test::WriteFile(Client("client"), kOldClient);
    // Revision 7 is the value the cache tests expect in every stamp.
    world.Revision = 7;
    world.News = "Les nouvelles du jour";
  }

  // Paths under the program's Client folder; the name is appended as given, backslashes included.
  std::string Client(const std::string& name) const { return dir.Path() + "Client/" + name; }

  // Built once on first use and kept, so later calls share one launcher with the fixture's view,
  // network, processes and clock.
  Launcher& Make() {
    if (!launcher) {
      LauncherPaths paths{dir.Path(), dir.Path() + "launcher"};
      launcher = std::make_unique<Launcher>(view, net, processes, clock, paths);
      launcher->SetReceiveTimeout(5000);
    }
    return *launcher;
  }

  // Serves `world` and runs the window's creation and the start-up.
  void StartUp() {
    // A copy, so the server serves a snapshot; changing world later affects only later servers.
    const LauncherWorld w = world;
    server.Run([w](Session& s) { qm::test::ServeLauncher(s, w); });
    Make().FormCreate();
    launcher->Timer1Timer();
  }

  // Ends the launcher (its connection closes) and the server's script.
  void End() {
    // Closing the launcher closes its connection, which lets the server's script reach its end.
    if (launcher) launcher->FormClose();
    EXPECT_TRUE(server.Finish()) << server.Report();
  }

  // One more start of the launcher in the same folder, against a new server
  // that serves `w`, into `v`; `meanwhile` runs before that launcher ends.
  // Returns what that server received.
  std::vector<std::string> RestartWith(const LauncherWorld& w, FakeView& v, Clock& withClock,
                                       const std::function<void(Launcher&)>& meanwhile = {}) {
    // A separate server and network on their own port; the folder and the process recorder are
    // shared with the fixture, so files and started programs carry over.
    TestServer s2;
    LoopbackNet n(s2.Port());
    s2.Run([w](Session& s) { qm::test::ServeLauncher(s, w); });
    Launcher l(v, n, processes, withClock, {dir.Path(), dir.Path() + "launcher"});
    l.SetReceiveTimeout(5000);
    l.FormCreate();
    l.Timer1Timer();
    if (meanwhile) meanwhile(l);
    l.FormClose();
    // Finish returns whether the script ran to its end; Report explains a failure.
    EXPECT_TRUE(s2.Finish()) << s2.Report();
    return s2.Received();
  }
  std::vector<std::string> RestartWith(const LauncherWorld& w, FakeView& v) { return RestartWith(w, v, clock); }

  // The frames the server received after the start-up's.
  std::vector<std::string> ReceivedAfter(std::size_t skip) const {
    const auto all = server.Received();
    // A skip larger than the count is clamped, giving an empty list instead of running past the
    // end.
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(skip, all.size())),
                                    all.end());
  }

  TempDir dir;
  TestServer server;
  qm::test::FakeClock clock;
  FakeView view;
  LoopbackNet net;
  FakeProcesses processes;
  LauncherWorld world;
  std::unique_ptr<Launcher> launcher;
};

}  // namespace qm::launcher::test
