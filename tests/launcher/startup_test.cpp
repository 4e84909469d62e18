// The window's creation (client.ini) and the start-up sequence: version
// answers, failures of each step, the order of the message pane.
#include <gmock/gmock.h>

#include "launcher/core/launcher_texts.h"
#include "qm_keys.h"
#include "shared/handoff_file.h"
#include "tests/launcher/launcher_fixture.h"

namespace qm::launcher::test {
namespace {

using ::testing::ElementsAre;
using qm::test::ReadFile;
using qm::test::WriteFile;
using qm::test::FileExists;

// With no client.ini, FormCreate writes it with the default server followed by six option lines in
// this fixed order, each ending in a newline, and fills the controls with those same defaults.
// Since the file could be created, no error is shown.
TEST_F(LauncherTest, MissingSettingsFileIsCreatedWithItsSevenLines) {
  Make().FormCreate();
  EXPECT_EQ(ReadFile(Client("client.ini")), std::string("Server=") + keys::LauncherDefaultServer +
                                                "\nFullScreen=1\nTransparence=100\nJoystick=0\nMusic=1\nSound=1\nZoom=1\n");
  EXPECT_TRUE(view.options.FullScreen);
  EXPECT_TRUE(view.options.Music);
  EXPECT_TRUE(view.options.Sound);
  EXPECT_EQ(view.options.Transparence, "100");
  EXPECT_EQ(view.options.Joystick, 0);
  EXPECT_EQ(view.options.Zoom, 1);
  EXPECT_EQ(launcher->Settings().Server, keys::LauncherDefaultServer);
  EXPECT_TRUE(view.errors.empty());
}

// The cases show how options are read. Only exactly "1" turns a box on, so "yes" and "1 "
// (trailing blank) do not. Zoom 4 and Joystick 10 are kept, while Zoom 9 or -1 and Joystick 11 or
// "x" fall back to 0. Transparence is kept as raw text, and a missing key gives false or empty
// rather than the defaults.
TEST_F(LauncherTest, ExistingSettingsSetTheControls) {
  struct Case {
    std::string ini;
    bool full, music, sound;
    int zoom, joystick;
    std::string transparence;
  };
  const Case cases[] = {
      {"Server=a\nFullScreen=1\nMusic=0\nSound=1\nZoom=3\nJoystick=2\nTransparence=abc\n", true, false, true, 3, 2,
       "abc"},
      {"FullScreen=yes\nMusic=1 \nZoom=4\nJoystick=10\n", false, false, false, 4, 10, ""},
      {"FullScreen=0\nSound=1\nZoom=9\nJoystick=x\nTransparence=50\n", false, false, true, 0, 0, "50"},
      {"Music=1\nZoom=-1\nJoystick=11\n", false, true, false, 0, 0, ""},
  };
  // Each case builds its own view, process fake and launcher, so the controls filled by one case
  // cannot leak into the next.
  for (const auto& c : cases) {
    WriteFile(Client("client.ini"), c.ini);
    FakeView v;
    FakeProcesses p(Client("SDL_Extract.dll"));
    Launcher l(v, net, p, clock, {dir.Path(), dir.Path() + "launcher"});
    l.FormCreate();
    EXPECT_EQ(v.options.FullScreen, c.full) << c.ini;
    EXPECT_EQ(v.options.Music, c.music) << c.ini;
    EXPECT_EQ(v.options.Sound, c.sound) << c.ini;
    EXPECT_EQ(v.options.Zoom, c.zoom) << c.ini;
    EXPECT_EQ(v.options.Joystick, c.joystick) << c.ini;
    EXPECT_EQ(v.options.Transparence, c.transparence) << c.ini;
    // Reading only loads the file: out-of-range values and missing keys are never corrected on
    // disk.
    EXPECT_EQ(ReadFile(Client("client.ini")), c.ini) << "reading never rewrites the file";
  }
}

// The client folder does not exist, so client.ini cannot be written. Exactly one error is
// reported, and the controls still receive the defaults.
TEST_F(LauncherTest, SettingsFileThatCannotBeCreatedIsReported) {
  LauncherPaths paths{dir.Path() + "nowhere/", dir.Path() + "nowhere/launcher"};
  Launcher l(view, net, processes, clock, paths);
  l.FormCreate();
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_TRUE(view.options.FullScreen);
  EXPECT_EQ(view.options.Transparence, "100");
}

TEST_F(LauncherTest, NormalStartUpWritesItsLinesInOrderAndShowsTheControls) {
  WriteFile(Client("client.ini"), "Server=127.0.0.1\nFullScreen=1\nZoom=2\nJoystick=0\n");
  StartUp();
  // The Server line decides which host is resolved, while the port is 4468 regardless of the ini.
  EXPECT_EQ(net.resolvedHost, "127.0.0.1");
  EXPECT_EQ(net.resolvedPort, 4468);
  // The news text comes last, after the ready line.
  EXPECT_THAT(view.log, ElementsAre(text::kWelcome, keys::LauncherWebAddress,
                                    std::string(text::kChecking) + "Client/client", text::kReady,
                                    "Les nouvelles du jour"));
  EXPECT_TRUE(view.controlsShown);
  EXPECT_TRUE(launcher->Ready());
  EXPECT_EQ(view.focus, "login");
  EXPECT_EQ(view.eventsProcessed, 1);
  EXPECT_TRUE(view.errors.empty());
  EXPECT_EQ(launcher->News(), "Les nouvelles du jour");
  // The client program is executable after every start.
  struct stat st {};
  ASSERT_EQ(::stat(Client("client").c_str(), &st), 0);
  // Masking with 0777 drops the file-type bits, so only the permission bits are compared.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  End();
  // Three requests in this order: the version, an empty log line, then the checksum of the client
  // item, whose path uses a backslash.
  EXPECT_THAT(server.Received(), ElementsAre("version:6", "log:", "checksum:Client\\client.macp"));
  // Each library is shut down exactly once, even though both start-up and End run.
  EXPECT_EQ(net.netQuits, 1);
  EXPECT_EQ(net.sdlQuits, 1);
}

TEST_F(LauncherTest, NoNewsWritesNoNewsLine) {
  // An empty news text adds no line, so the ready line stays last.
  world.News = "";
  StartUp();
  EXPECT_EQ(view.log.back(), text::kReady);
  End();
}

TEST_F(LauncherTest, ServerFullClosesTheConnectionAndShowsNothingElse) {
  // Revision -2 produces only the server-full line. The socket object is kept but marked broken,
  // and the window stays open; nothing is sent after the version request.
  world.Revision = -2;
  StartUp();
  EXPECT_THAT(view.log, ElementsAre(text::kServerFull));
  EXPECT_FALSE(view.controlsShown);
  EXPECT_FALSE(view.closed);
  ASSERT_NE(launcher->Sock(), nullptr);
  EXPECT_TRUE(launcher->Sock()->Broken());
  EXPECT_TRUE(server.Finish()) << server.Report();  // the server saw the close
  EXPECT_THAT(server.Received(), ElementsAre("version:6"));
}

TEST_F(LauncherTest, OutOfDateLauncherIsToldInABoxThenCloses) {
  // Revision -1 puts the out-of-date line, with the web address appended, both in the pane and in
  // a message box, and then closes the window.
  world.Revision = -1;
  StartUp();
  const std::string line = text::kOutOfDate + std::string(keys::LauncherWebAddress);
  EXPECT_THAT(view.log, ElementsAre(line));
  EXPECT_THAT(view.messages, ElementsAre(line));
  EXPECT_TRUE(view.closed);
  EXPECT_FALSE(view.controlsShown);
  End();
  EXPECT_THAT(server.Received(), ElementsAre("version:6"));
}

TEST_F(LauncherTest, RevisionZeroIsAnOrdinaryRevision) {
  // Only negative revisions are special answers, so 0 leads to the normal start-up.
  world.Revision = 0;
  StartUp();
  EXPECT_TRUE(view.controlsShown);
  End();
}

TEST_F(LauncherTest, EachNetworkStepHasItsOwnFailure) {
  struct Case {
    bool sdl, netlib, resolve, open;
    std::vector<std::string> log;
    std::vector<std::string> messages;
    int netQuits, sdlQuits;
  };
  // Each case fails exactly one step, in the order SDL, SDL_net, resolve, open. A failed SDL_net
  // goes to a message box, while the other failures go to the pane. Quit counts after the tick: a
  // failed resolve shuts both libraries at once, a failed SDL_net shuts only SDL, and a failed
  // open leaves both running.
  const Case cases[] = {
      {false, true, true, true, {text::kSdlFailed}, {}, 0, 0},
      {true, false, true, true, {}, {text::kSdlNetFailed}, 0, 1},
      {true, true, false, true, {text::kResolveFailed}, {}, 1, 1},
      {true, true, true, false, {text::kConnectionFailed}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    FakeView v;
    LoopbackNet n(server.Port());
    n.sdlOk = c.sdl;
    n.netOk = c.netlib;
    n.resolveOk = c.resolve;
    n.openOk = c.open;
    Launcher l(v, n, processes, clock, {dir.Path(), dir.Path() + "launcher"});
    l.FormCreate();
    l.Timer1Timer();
    EXPECT_EQ(v.log, c.log);
    EXPECT_EQ(v.messages, c.messages);
    EXPECT_EQ(n.netQuits, c.netQuits);
    EXPECT_EQ(n.sdlQuits, c.sdlQuits);
    EXPECT_FALSE(v.controlsShown);
    // FormClose ends only the libraries that are still running. For example, after a failed open
    // both counts go from 0 to 1, but after a failed resolve they stay at 1.
    l.FormClose();  // the libraries still running end with the window
    EXPECT_EQ(n.netQuits, c.netlib && c.sdl ? 1 : 0);
    EXPECT_EQ(n.sdlQuits, c.sdl ? 1 : 0);
  }
}

TEST_F(LauncherTest, ConnectionClosedDuringTheStartUpGivesTheFailureLine) {
  // The server answers the version, then leaves in the middle of the report.
  server.Run([](Session& s) {
    s.Expect("version:6");
    s.Int32(3);
    s.Expect("log:.*");
  });
  Make().FormCreate();
  launcher->Timer1Timer();
  EXPECT_THAT(view.log, ElementsAre(text::kConnectionFailed));
  EXPECT_FALSE(view.controlsShown);
  End();
}

TEST_F(LauncherTest, ShortVersionAnswerIsAFailureNotAHang) {
  server.Run([](Session& s) {
    s.Expect("version:6");
    // Only two bytes arrive where the revision is expected, and then the session ends. The read
    // has to give up instead of waiting for the rest.
    s.Raw(std::string("\x01\x02", 2));
  });
  Make().FormCreate();
  launcher->Timer1Timer();
  EXPECT_THAT(view.log, ElementsAre(text::kConnectionFailed));
  End();
}

TEST_F(LauncherTest, StartUpRunsOnlyOnce) {
  StartUp();
  const auto lines = view.log.size();
  // A second tick after a finished start-up adds no lines, so the sequence is guarded to run once.
  launcher->Timer1Timer();
  EXPECT_EQ(view.log.size(), lines);
  End();
}

// A file named "launcher_" beside the launcher is deleted during start-up, and the fake clock
// records the waits. A second run without that file waits exactly 1000 ms less.
TEST_F(LauncherTest, LeftoverOldProgramIsDeletedAfterASecond) {
  WriteFile(dir.Path() + "launcher_", "old launcher");
  StartUp();
  EXPECT_FALSE(FileExists(dir.Path() + "launcher_"));
  const auto withOld = clock.TotalDelayed();
  End();

  // Without the file there is no wait of a second.
  qm::test::FakeClock clock2;
  FakeView v;
  RestartWith(world, v, clock2);
  EXPECT_EQ(withOld - clock2.TotalDelayed(), 1000u);
}

TEST_F(LauncherTest, StaleHandOffFileIsRemovedAtStartUpAFreshOneKept) {
  const std::string path = Client(kHandOffFileName);
  // A file aged 61 seconds is removed, but one aged 30 seconds survives a restart, so the age
  // limit lies between those two values.
  WriteFile(path, std::string(255, 'x'));
  qm::test::AgeFile(path, 61);
  StartUp();
  EXPECT_FALSE(FileExists(path));
  End();

  WriteFile(path, std::string(255, 'x'));
  qm::test::AgeFile(path, 30);
  FakeView v;
  RestartWith(world, v);
  EXPECT_TRUE(FileExists(path));
}

TEST_F(LauncherTest, ErrorAfterTheInventoryGoesToTheErrorReportAndControlsStayHidden) {
  // The client program's download breaks off: not the connection line, but
  // the error report, and the controls stay hidden.
  qm::test::WriteFile(Client("client"), "different");
  // The patterns escape the backslash and the dot because Expect matches a regular expression.
  server.Run([](Session& s) {
    s.Expect("version:6");
    s.Int32(1);
    s.Expect("log:.*");
    s.Send("OK");
    s.Send("");
    s.Expect("checksum:Client\\\\client\\.macp");
    // The checksum answer differs from that of the local "different" file, so a download is
    // requested. It announces 6056 bytes, sends three and ends.
    s.Int32(12345);
    s.Expect("do:Client\\\\client\\.macp");
    s.Int32(6056);
    s.Raw("abc");
  });
  Make().FormCreate();
  launcher->Timer1Timer();
  EXPECT_EQ(view.errors.size(), 1u);
  EXPECT_FALSE(view.controlsShown);
  EXPECT_EQ(view.log.back(), text::kUpdateFailed);
  // The broken download leaves the existing client program untouched.
  EXPECT_EQ(ReadFile(Client("client")), "different");
  End();
}

}  // namespace
}  // namespace qm::launcher::test
