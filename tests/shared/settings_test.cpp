// client.ini lines and the hand-off file: records, ages, links.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "qm_keys.h"
#include "shared/file_key.h"
#include "shared/handoff_file.h"
#include "shared/ini_file.h"
#include "tests/tools/temp_dir.h"

namespace qm {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Duplicate keys keep the first value, only the first '=' splits a line, an empty key is allowed
// and lookups are case-sensitive. ParseDecimal trims spaces but refuses a double sign, a value out
// of range and trailing text.
TEST(IniFile, FirstLineWinsAndValueKeepsItsEquals) {
  IniFile ini;
  TempDir dir;
  WriteFile(dir / "a.ini", "K=1\nK=2\nL=a=b\n=x\n");
  ASSERT_TRUE(ini.Load(dir / "a.ini"));
  EXPECT_EQ(ini.Get("K"), "1");
  EXPECT_EQ(ini.Get("L"), "a=b");
  EXPECT_EQ(ini.Get(""), "x");
  EXPECT_FALSE(ini.Get("k"));
  EXPECT_EQ(ParseDecimal(" 42 "), 42);
  EXPECT_EQ(ParseDecimal("-7"), -7);
  EXPECT_FALSE(ParseDecimal("+-7"));
  EXPECT_FALSE(ParseDecimal("99999999999"));
  EXPECT_FALSE(ParseDecimal("1x"));
}

// Five records in the order the reader maps them: name, password, mode, then the two offsets read
// as DecalageX and DecalageY.
HandOffRecords Records(const std::string& mode) { return {"Alice", "s3cret", mode, "1920", "1080"}; }

TEST(HandOffFile, RoundTripAndTheModeMarker) {
  TempDir dir;
  const std::string path = dir / kHandOffFileName;
  ASSERT_TRUE(WriteHandOffFile(path, Records(LauncherModeMarker())));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // Written owner-only and 255 bytes long: five records of one length byte and 50 characters, so
  // the mode record's length byte is at 2 × 51 = 102.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 255);
  const std::string raw = ReadFile(path);
  EXPECT_EQ(raw[102], 50) << "the mode record is 50 characters";
  EXPECT_EQ(raw.substr(103, 50), std::string(50, '\0')) << "whose key form is all zero";
  EXPECT_EQ(LauncherModeMarker(), std::string(reinterpret_cast<const char*>(keys::FileKey), 50))
      << "the key's first 50 bytes";
  // Offsets 1 and 52 are the first characters of the first two records, so each record's mask
  // restarts at the key's first byte.
  EXPECT_EQ(static_cast<std::uint8_t>(raw[1]), 'A' ^ keys::FileKey[0]) << "each record from the key's byte 0";
  EXPECT_EQ(static_cast<std::uint8_t>(raw[52]), 's' ^ keys::FileKey[0]);
  const auto info = LitFichierLancement(path, std::time(nullptr));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->PlayerName, "Alice");
  EXPECT_EQ(info->Password, "s3cret");
  EXPECT_FALSE(info->PlainDataMode);
  EXPECT_EQ(info->DecalageX, 1920);
  EXPECT_EQ(info->DecalageY, 1080);
  EXPECT_FALSE(test::FileExists(path)) << "read once and deleted";

  // Only the exact text "Plume" turns plain-data mode on; the lower-case spelling below does not.
  ASSERT_TRUE(WriteHandOffFile(path, Records("Plume")));
  EXPECT_TRUE(LitFichierLancement(path, std::time(nullptr))->PlainDataMode);
  ASSERT_TRUE(WriteHandOffFile(path, Records("plume")));
  EXPECT_FALSE(LitFichierLancement(path, std::time(nullptr))->PlainDataMode);
  // Empty or non-numeric offset records read back as -1.
  ASSERT_TRUE(WriteHandOffFile(path, {"", "", "", "wide", ""}));
  const auto keyBinding = LitFichierLancement(path, std::time(nullptr));
  EXPECT_EQ(keyBinding->PlayerName, "");
  EXPECT_EQ(keyBinding->DecalageX, -1);
  EXPECT_EQ(keyBinding->DecalageY, -1);
}

TEST(HandOffFile, AgeShortFilesLengthBytesAndLinks) {
  TempDir dir;
  const std::string path = dir / kHandOffFileName;
  ASSERT_TRUE(WriteHandOffFile(path, Records("")));
  // A file 59 seconds old is still read, but one 61 seconds old is refused.
  test::AgeFile(path, 59);
  EXPECT_TRUE(LitFichierLancement(path, std::time(nullptr)));
  ASSERT_TRUE(WriteHandOffFile(path, Records("")));
  test::AgeFile(path, 61);
  EXPECT_FALSE(LitFichierLancement(path, std::time(nullptr)));
  EXPECT_FALSE(test::FileExists(path)) << "a file refused as too old is deleted too";

  // One byte short of 255 is refused, as is a path with no file.
  WriteFile(path, std::string(254, '\0'));
  EXPECT_FALSE(LitFichierLancement(path, std::time(nullptr)));
  EXPECT_FALSE(LitFichierLancement(dir / "missing", std::time(nullptr)));

  // A length byte above 50 reads 50 characters.
  std::string raw(255, '\0');
  std::string name(60, 'n');
  XorString(name);
  // Length byte 200 claims more than the record's 50-character slot; the reader caps it and
  // returns the 50 unmasked 'n' characters.
  raw[0] = static_cast<char>(200);
  raw.replace(1, 50, name.substr(0, 50));
  WriteFile(path, raw);
  const auto info = LitFichierLancement(path, std::time(nullptr));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->PlayerName, std::string(50, 'n'));

  // The writer replaces a link instead of writing through it.
  WriteFile(dir / "target", "keep");
  // The hand-off path becomes a symbolic link to target before the write. The target keeping
  // "keep" shows the link was replaced rather than followed.
  ASSERT_EQ(symlink((dir / "target").c_str(), path.c_str()), 0);
  ASSERT_TRUE(WriteHandOffFile(path, Records("")));
  EXPECT_EQ(ReadFile(dir / "target"), "keep");
}

}  // namespace
}  // namespace qm
