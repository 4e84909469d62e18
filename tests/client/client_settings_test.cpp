// The client's reading of client.ini: the launcher's file, defaults, bad
// values, and the quick-slot write-back that keeps every other line.
#include <gtest/gtest.h>

#include "client/state/client_settings.h"
#include "tests/tools/temp_dir.h"

namespace qm {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Transparence is a percentage in the file: 100 is expected back as 255. Keys the file leaves out,
// such as KUP or JOYE, are expected at their defaults.
const char* kLauncherIni = "Server=game.example\nFullScreen=1\nTransparence=100\nJoystick=0\nMusic=1\nSound=1\nZoom=1\n";

TEST(ClientSettings, ReadsTheLaunchersFileWithDefaults) {
  TempDir dir;
  WriteFile(dir / "client.ini", kLauncherIni);
  const ClientSettings s = LoadClientSettings(dir / "client.ini");
  EXPECT_EQ(s.Server, "game.example");
  EXPECT_EQ(s.FullScreen, 1);
  EXPECT_TRUE(s.Music);
  EXPECT_TRUE(s.Sound);
  EXPECT_EQ(s.Zoom, 1);
  EXPECT_EQ(s.Transparence, 255);
  EXPECT_EQ(s.KUP, 273);
  EXPECT_EQ(s.KQ, 113);
  EXPECT_EQ(s.JOYUP, -1);
  EXPECT_EQ(s.JOYE, 7);
}

// Each case puts its lines ahead of the launcher's so they override them. The percentage maps onto
// 0 to 255: 50 gives 127.5, expected as 128, while 250 and -5 clamp to 255 and 0. An empty Zoom
// still yields 1, but an empty FullScreen, a word for Zoom, Music or JOYS, or a negative Zoom
// throws.
TEST(ClientSettings, ValuesTable) {
  struct Case {
    std::string extra;  // lines added before the launcher's lines (first line wins)
    bool fails;
    int transparence, zoom, am, ao, kup;
  } cases[] = {
      {"Transparence=50\n", false, 128, 1, 0, 0, 273},
      {"Transparence=0\n", false, 0, 1, 0, 0, 273},
      {"Transparence=250\n", false, 255, 1, 0, 0, 273},  // clamped to 100 %
      {"Transparence=-5\n", false, 0, 1, 0, 0, 273},
      {"Zoom=\n", false, 255, 1, 0, 0, 273},
      {"Zoom=3\n", false, 255, 3, 0, 0, 273},
      {"Zoom=abc\n", true, 0, 0, 0, 0, 0},
      {"Zoom=-1\n", true, 0, 0, 0, 0, 0},
      {"AO=5\nAM=7\n", false, 255, 1, 0, 5, 273},  // the object wins
      {"AO=0\nAM=7\n", false, 255, 1, 7, 0, 273},
      {"KUP=400\n", false, 255, 1, 0, 0, 273},  // outside the key array: default kept
      {"KUP=119\r\n", false, 255, 1, 0, 0, 119},
      {"FullScreen=\n", true, 0, 0, 0, 0, 0},
      {"Music=x\n", true, 0, 0, 0, 0, 0},
      {"JOYS=z\n", true, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "client.ini", c.extra + kLauncherIni);
    if (c.fails) {
      EXPECT_THROW(LoadClientSettings(dir / "client.ini"), SettingsError) << c.extra;
      continue;
    }
    const ClientSettings s = LoadClientSettings(dir / "client.ini");
    EXPECT_EQ(s.Transparence, c.transparence) << c.extra;
    EXPECT_EQ(s.Zoom, c.zoom) << c.extra;
    EXPECT_EQ(s.AM, c.am) << c.extra;
    EXPECT_EQ(s.AO, c.ao) << c.extra;
    EXPECT_EQ(s.KUP, c.kup) << c.extra;
  }
  // A file that does not exist throws; it does not fall back to defaults.
  TempDir none;
  EXPECT_THROW(LoadClientSettings(none / "client.ini"), SettingsError);
}

TEST(ClientSettings, QuickSlotWriteBackKeepsEveryOtherLine) {
  TempDir dir;
  // A comment, a value holding a second '=', a line without '=' and CRLF endings must all come
  // back untouched.
  WriteFile(dir / "client.ini", "; comment\r\nServer=host\r\nOther=1=2\r\nAO=4\r\nno equals sign\r\nZM=9\r\n");
  TRaccourci q;
  q.AO = 12;
  q.EO = 3;
  ASSERT_TRUE(WriteQuickSlots(dir / "client.ini", q));
  // AO and ZM are rewritten in place, ZM to the 0 of the unset slot. The keys the file lacked are
  // appended as AM, ZO, EM, EO, with CRLF endings.
  EXPECT_EQ(ReadFile(dir / "client.ini"),
            "; comment\r\nServer=host\r\nOther=1=2\r\nAO=12\r\nno equals sign\r\nZM=0\r\nAM=0\r\nZO=0\r\nEM=0\r\nEO=3\r\n");
  // No client.ini.tmp may remain beside the file afterwards.
  EXPECT_FALSE(test::FileExists(dir / "client.ini.tmp"));
  TempDir none;
  // A missing file gives false instead of being created.
  EXPECT_FALSE(WriteQuickSlots(none / "client.ini", q));
}

}  // namespace
}  // namespace qm
