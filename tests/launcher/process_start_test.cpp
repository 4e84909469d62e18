// Starting the client with posix_spawn: a program in a folder whose path has
// a blank, no arguments, none of our descriptors, default signal handling,
// and reaped once it ended.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "launcher/core/launcher_texts.h"
#include "tests/launcher/launcher_fixture.h"

namespace qm::launcher::test {
namespace {

using qm::test::FileExists;
using qm::test::ReadFile;
using qm::test::WriteFile;

// Records its arguments, then becomes `ls` listing its own descriptors (the
// shell's script descriptor is close-on-exec, so only inherited ones and
// the listing's own remain) and `grep` of its ignored signals.
const std::string kProbe =
    "#!/bin/sh\n"
    "d=${0%/*}\n"
    "printf '%s\\n' \"$0\" \"$#\" \"$@\" > \"$d/args.tmp\"\n"
    "grep SigIgn /proc/self/status > \"$d/sig.tmp\"\n"
    "ls -l /proc/self/fd > \"$d/fds.tmp\"\n"
    "mv \"$d/sig.tmp\" \"$d/sig.txt\"; mv \"$d/fds.tmp\" \"$d/fds.txt\"; mv \"$d/args.tmp\" \"$d/args.txt\"\n";

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (FileExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class ProcessStartTest : public ::testing::Test {
 protected:
  ProcessStartTest() : folder(dir.Path() + "mon dossier/Client/") {
    ::mkdir((dir.Path() + "mon dossier").c_str(), 0755);
    ::mkdir(folder.c_str(), 0755);
  }
  void WriteProgram(const std::string& name, const std::string& content, mode_t mode = 0755) {
    WriteFile(folder + name, content);
    ::chmod((folder + name).c_str(), mode);
  }
  TempDir dir;
  std::string folder;
};

TEST_F(ProcessStartTest, ChildGetsNoArgumentsNoDescriptorsAndDefaultSignals) {
  WriteProgram("client", kProbe);
  // Descriptors of ours that would be inherited without care: one opened
  // without close-on-exec, and a socket.
  const int leaky = ::open("/dev/null", O_RDONLY);
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(leaky, 3);
  ASSERT_GE(sock, 3);
  struct sigaction old {};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);

  SpawnProcessStarter starter;
  std::string error;
  ASSERT_TRUE(starter.Start(folder + "client", error)) << error;
  ::sigaction(SIGPIPE, &old, nullptr);
  ASSERT_TRUE(WaitForFile(folder + "args.txt"));

  EXPECT_EQ(ReadFile(folder + "args.txt"), folder + "client\n0\n");
  // Only 0, 1, 2 and the listing's own directory.
  std::istringstream fds(ReadFile(folder + "fds.txt"));
  std::string line;
  int seen = 0;
  while (std::getline(fds, line)) {
    const auto arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const auto numStart = line.rfind(' ', arrow - 1) + 1;
    const int fd = std::stoi(line.substr(numStart, arrow - numStart));
    ++seen;
    if (fd <= 2) continue;
    EXPECT_NE(line.find("/proc/"), std::string::npos) << "inherited: " << line;
  }
  EXPECT_GE(seen, 3);
  // SIGPIPE (13) is not ignored in the child.
  const std::string sig = ReadFile(folder + "sig.txt");
  const auto mask = std::stoull(sig.substr(sig.find(':') + 1), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << sig;
  ::close(leaky);
  ::close(sock);

  // Reaped once it ended: no zombie remains.
  for (int i = 0; i < 500 && !starter.Running().empty(); ++i) {
    starter.Reap();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(starter.Running().empty());
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProcessStartTest, ProgramsThatCannotStartAreReported) {
  WriteProgram("not_executable", "#!/bin/sh\n", 0644);
  WriteProgram("bad_interpreter", "#!/nonexistent/shell\n");
  SpawnProcessStarter starter;
  for (const std::string name : {"missing", "not_executable", "bad_interpreter"}) {
    std::string error;
    EXPECT_FALSE(starter.Start(folder + name, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  EXPECT_TRUE(starter.Running().empty());
}

TEST_F(ProcessStartTest, NameWithShellCharactersIsJustAName) {
  // Without a command line nothing in the path is interpreted.
  const std::string odd = "a;touch pwned;b $(x)";
  WriteProgram(odd, "#!/bin/sh\necho ran > \"${0%/*}/ran.txt\"\n");
  SpawnProcessStarter starter;
  std::string error;
  ASSERT_TRUE(starter.Start(folder + odd, error)) << error;
  ASSERT_TRUE(WaitForFile(folder + "ran.txt"));
  EXPECT_FALSE(FileExists(folder + "pwned"));
  EXPECT_FALSE(FileExists("pwned"));
}

// The launcher's whole launch with the real starter: the client program in
// a folder whose path has a blank starts and finds its hand-off file.
TEST_F(ProcessStartTest, LaunchStartsTheRealClientProgram) {
  const std::string base = dir.Path() + "mon dossier/";
  TestServer server;
  LauncherWorld world;
  world.Revision = 1;
  const std::string client =
      "#!/bin/sh\n"
      "d=${0%/*}\n"
      "cp \"$d/SDL_Extract.dll\" \"$d/handoff.copy\"\n"
      "printf '%s\\n' \"$#\" > \"$d/started.tmp\"; mv \"$d/started.tmp\" \"$d/started.txt\"\n";
  world.Files[qm::test::kClientItem] = client;
  world.Accounts["bob,pw"] = "bob||0";
  WriteProgram("client", client, 0600);  // made executable by the start-up
  server.Run([world](Session& s) { qm::test::ServeLauncher(s, world); });

  FakeView view;
  LoopbackNet net(server.Port());
  SpawnProcessStarter starter;
  qm::test::FakeClock clock;
  Launcher launcher(view, net, starter, clock, {base, base + "launcher"});
  launcher.SetReceiveTimeout(5000);
  launcher.FormCreate();
  launcher.Timer1Timer();
  ASSERT_TRUE(view.controlsShown);
  view.login = "bob";
  view.password = "pw";
  launcher.Bt_LaunchClick();
  EXPECT_TRUE(view.errors.empty()) << view.errors[0];
  EXPECT_TRUE(view.closed);
  ASSERT_TRUE(WaitForFile(folder + "started.txt"));
  EXPECT_EQ(ReadFile(folder + "started.txt"), "0\n");
  EXPECT_EQ(ReadFile(folder + "handoff.copy").size(), 255u);
  launcher.FormClose();
  EXPECT_TRUE(server.Finish()) << server.Report();
  for (int i = 0; i < 500 && !starter.Running().empty(); ++i) {
    starter.Reap();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(starter.Running().empty());
}

}  // namespace
}  // namespace qm::launcher::test
