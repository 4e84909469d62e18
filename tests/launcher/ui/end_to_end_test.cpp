// The launcher program itself, copied into a temporary folder whose path has
// a blank, against the test server on the launcher's port: it updates the
// client program (a stand-in that logs in), the
// player types the account and presses Enter, the client starts and logs in,
// the launcher ends and the class choice arrives last.
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>

#include "qm_keys.h"
#include "tests/launcher/launcher_fixture.h"
#include "tests/launcher/ui/display.h"

extern char** environ;

namespace qm::launcher::test {
namespace {

using qm::test::FileExists;
using qm::test::ReadFile;
using qm::test::WriteFile;

// Real key presses through the XTEST extension, loaded when present.
class Keyboard {
 public:
  Keyboard() {
    lib_ = ::dlopen("libXtst.so.6", RTLD_NOW);
    if (lib_) {
      fakeKey_ = reinterpret_cast<FakeKey>(::dlsym(lib_, "XTestFakeKeyEvent"));
      fakeMotion_ = reinterpret_cast<FakeMotion>(::dlsym(lib_, "XTestFakeMotionEvent"));
    }
    display_ = XOpenDisplay(nullptr);
  }
  ~Keyboard() {
    if (display_) XCloseDisplay(display_);
    if (lib_) ::dlclose(lib_);
  }
  bool Usable() const { return display_ && fakeKey_ && fakeMotion_; }

  void PointAt(int x, int y) {
    fakeMotion_(display_, -1, x, y, 0);
    XFlush(display_);
  }
  void Press(const char* keysymName) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
    fakeKey_(display_, code, True, 0);
    fakeKey_(display_, code, False, 0);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  void Type(const std::string& letters) {
    for (const char c : letters) Press(std::string(1, c).c_str());
  }
  int ScreenWidth() const { return DisplayWidth(display_, DefaultScreen(display_)); }
  int ScreenHeight() const { return DisplayHeight(display_, DefaultScreen(display_)); }

 private:
  using FakeKey = int (*)(Display*, unsigned int, int, unsigned long);
  using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
  void* lib_ = nullptr;
  FakeKey fakeKey_ = nullptr;
  FakeMotion fakeMotion_ = nullptr;
  Display* display_ = nullptr;
};

std::unique_ptr<TestServer> ServerOnLauncherPort() {
  // The port is fixed; another test may hold it for a moment.
  for (int i = 0; i < 100; ++i) {
    try {
      return std::make_unique<TestServer>(4468);
    } catch (const std::exception&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  return nullptr;
}

bool WaitFor(const std::function<bool()>& condition, int ms) {
  for (int t = 0; t < ms; t += 20) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

TEST(LauncherEndToEnd, LauncherUpdatesAndStartsTheClientWhichLogsIn) {
  QM_NEED_DISPLAY();
  Keyboard keyboard;
  if (!keyboard.Usable()) GTEST_SKIP() << "no XTEST";
  auto server = ServerOnLauncherPort();
  if (!server) GTEST_SKIP() << "port 4468 stays busy";
  server->SetTimeout(30000);

  qm::test::TempDir dir;
  const std::string base = dir.Path() + "jeu local/";
  std::filesystem::create_directories(base + "Client");
  std::filesystem::copy_file(QM_LAUNCHER_BIN, base + "launcher");
  ::chmod((base + "launcher").c_str(), 0755);
  WriteFile(base + "Client/client.ini", "Server=127.0.0.1\nFullScreen=0\nTransparence=80\nJoystick=0\nMusic=1\n"
                                        "Sound=1\nZoom=2\n");
  WriteFile(base + "Client/Chipset\\hero.png", "old hero");

  LauncherWorld world;
  world.Revision = 12;
  world.Files[qm::test::kClientItem] = ReadFile(QM_STANDIN_CLIENT_BIN);
  world.Files["Chipset\\hero.png"] = "new hero";
  world.Accounts["alice,secret"] = "Alice||1";
  world.Classes = "Guerrier,10,5,8,2,50,3|Mage,2,4,3,12,-1,5|";
  world.News = "Bienvenue aux testeurs";
  const std::string loginLine = std::string("clientco:Alice,4") + keys::LoginIntegrity + ",secret";
  server->Run({[world](Session& s) { qm::test::ServeLauncher(s, world); },
               [loginLine](Session& s) {
                 s.Expect(loginLine);
                 s.Send("Alice,prefix,|");
               }});

  // The launcher, as the player starts it. In a sanitizer build the X font
  // library's cache is not counted as a leak of the launcher.
  WriteFile(dir.Path() + "lsan.supp", "leak:libfontconfig.so\n");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("LSAN_OPTIONS=", 0) != 0) env.emplace_back(*e);
  }
  env.push_back("LSAN_OPTIONS=suppressions=" + dir.Path() + "lsan.supp");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  std::string program = base + "launcher";
  char* argv[] = {program.data(), nullptr};
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  // A launcher left running by a failed expectation is ended with the test.
  struct Reaper {
    pid_t& pid;
    ~Reaper() {
      if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } reaper{pid};

  // Its start-up: version, inventory, download, client update.
  const bool started = WaitFor(
      [&] {
        const auto r = server->Received();
        return std::find(r.begin(), r.end(), "do:Client\\client.macp") != r.end();
      },
      20000);
  ASSERT_TRUE(started) << server->Report();
  // Room for the launcher to finish its start-up and show its controls, also
  // when it runs under the sanitizers.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(ReadFile(base + "Client/Chipset\\hero.png"), "new hero");
  EXPECT_EQ(ReadFile(base + "Client/client"), world.Files[qm::test::kClientItem]);

  // The player types the account; the class window opens; Enter chooses.
  keyboard.PointAt(keyboard.ScreenWidth() / 2, keyboard.ScreenHeight() / 2);
  keyboard.Type("alice");
  keyboard.Press("Tab");
  keyboard.Type("secret");
  keyboard.Press("Return");
  const bool classAsked = WaitFor(
      [&] {
        const auto r = server->Received();
        return std::find(r.begin(), r.end(), "classe:") != r.end();
      },
      10000);
  ASSERT_TRUE(classAsked) << server->Report();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  keyboard.Press("Down");
  keyboard.Press("Return");

  // The launcher ends by itself once the client started.
  int status = -1;
  const bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 15000);
  ASSERT_TRUE(ended) << server->Report();
  pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The stand-in client logged in with the hand-off file, which it deleted.
  ASSERT_TRUE(WaitFor([&] { return FileExists(base + "Client/standin.log") &&
                                   ReadFile(base + "Client/standin.log").find("screen") != std::string::npos; },
                      10000));
  const std::string log = ReadFile(base + "Client/standin.log");
  EXPECT_NE(log.find("started with 0 arguments"), std::string::npos) << log;
  EXPECT_NE(log.find("logged in as Alice: Alice,prefix,|"), std::string::npos) << log;
  EXPECT_FALSE(FileExists(base + "Client/SDL_Extract.dll"));
  EXPECT_TRUE(server->Finish(15000)) << server->Report();

  const auto received = server->Received();
  EXPECT_THAT(received, ::testing::Contains("log:" + std::to_string(qm::test::TextCrc("old hero")) +
                                            ",Chipset\\hero.png|"));
  // The class choice is the last frame of the launcher's connection.
  const auto choose = std::find(received.begin(), received.end(), "chooseclasse:alice,1");
  ASSERT_NE(choose, received.end()) << server->Report();
  const auto check = std::find(received.begin(), received.end(), "checkpassword:alice,secret");
  EXPECT_LT(check, choose);
  const std::string ini = ReadFile(base + "Client/client.ini");
  EXPECT_EQ(ini, "Server=127.0.0.1\nFullScreen=0\nTransparence=80\nJoystick=0\nMusic=1\nSound=1\nZoom=2\n");
}

}  // namespace
}  // namespace qm::launcher::test
