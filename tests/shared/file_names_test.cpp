/*
 * Checks the file-name helpers and the file-key routines against fixed inputs. It covers the
 * accent-free and upper-case alphanumeric forms, which local names are accepted, and that only a
 * path's last part is matched without accents on disk. It also covers how XorString, XorBytes and
 * TextToXorBytes walk the key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "qm_keys.h"
#include "shared/file_key.h"
#include "shared/file_names.h"
#include "tests/tools/temp_dir.h"

namespace qm {
namespace {

// Each case gives an input, its expected accent-free form and its letters and digits upper-cased.
// Accented letters never reach the upper form: "Chipset\Épée.png" gives CHIPSETPEPNG.
TEST(FileNames, EnleveAccentsAndUpperAlnum) {
  struct Case {
    const char* in;
    const char* accents;
    const char* upper;
  } cases[] = {
      {"Chipset\\\xC9p\xE9" "e.png", "Chipset\\\xC9pee.png", "CHIPSETPEPNG"},  // É kept, é replaced
      {"\xE9\xE8\xEA\xEB\xE7\xC4\xE0\xE2\xE4\xEE\xEF\xF9\xFC\xFB\xF4\xF6", "eeeecAaaaiiuuuoo", ""},
      {"\xC0\xD4\xC9", "\xC0\xD4\xC9", ""},
      {"a-b c_1", "a-b c_1", "ABC1"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EnleveAccents(c.in), c.accents) << c.in;
    EXPECT_EQ(UpperAlnum(c.in), c.upper) << c.in;
  }
}

TEST(FileNames, SafeLocalName) {
  for (const char* good : {"System.png", "Chipset\\x.png", "Maps\\3.evn", "a..b", ".hidden", "Sound\\\xE9p\xE9" "e.wav"}) {
    EXPECT_TRUE(SafeLocalName(good)) << good;
  }
  // Refused are empty and dot-only names, separators, an embedded NUL, control characters and a
  // 256-character name; 255 characters is still accepted.
  const std::string refused[] = {"", ".", "..", "../x", "a/b", "/etc/passwd", std::string("a\0b", 3), "a\nb", "a\x7f",
                                 std::string(256, 'a')};
  for (const auto& bad : refused) EXPECT_FALSE(SafeLocalName(bad)) << bad;
  EXPECT_TRUE(SafeLocalName(std::string(255, 'a')));
}

TEST(FileNames, AccentsOnlyTouchTheFilesOwnName) {
  test::TempDir dir;
  const std::string folder = dir / "d\xE9j\xE0/";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  test::WriteFile(folder + "epee.txt", "12345");
  // The folder's accented name stays as written, while the accented file name finds the unaccented
  // file on disk; GetFileSize uses the same lookup and throws when nothing matches.
  EXPECT_EQ(AccentFreePath(folder + "\xE9p\xE9" "e.txt"), folder + "epee.txt");
  EXPECT_EQ(GetFileSize(folder + "\xE9p\xE9" "e.txt"), 5);
  EXPECT_THROW(GetFileSize(folder + "missing"), std::runtime_error);
}

TEST(FileKey, PositionsOneTo254AreTheKeysBytesZeroTo253) {
  // 300 zero characters read back the key itself: bytes 0..253, then 0..45.
  std::string text(300, '\0');
  XorString(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    ASSERT_EQ(static_cast<std::uint8_t>(text[i]), keys::FileKey[i % 254]) << "character " << i;
  }
  std::string again(46, '\0');
  XorString(again);
  EXPECT_EQ(text.substr(254), again) << "every call starts again at position 1";
  std::string empty;
  XorString(empty);
  EXPECT_TRUE(empty.empty());

  // XorBytes walks the same positions and leaves out the last two bytes.
  const std::vector<std::uint8_t> zeros(258, 0);
  // 258 input bytes give 256, and only the first 255 are compared with the XorString run.
  const std::string bytes = XorBytes(zeros);
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes.substr(0, 255), text.substr(0, 255));
  EXPECT_EQ(XorBytes(std::vector<std::uint8_t>{0x61, 0x62, 0x63}).size(), 1u);
}

TEST(FileKey, TextToXorBytesLeavesOutTheLastCharacter) {
  // 0xEE marks the bytes the call must leave alone; only the low byte 0x20 of the last argument
  // shows in the written bytes.
  std::uint8_t buf[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  TextToXorBytes({"abc"}, buf, sizeof buf, 0x1200 | 0x20);
  EXPECT_EQ(buf[0], 0xEE) << "position 0 is not written";
  EXPECT_EQ(buf[1], 'a' ^ 0x20);
  EXPECT_EQ(buf[3], 'c' ^ 0x20);
  EXPECT_EQ(buf[4], 0xEE) << "three bytes: the line end is left out";
  std::uint8_t small[3] = {};
  // With three bytes, only positions 1 and 2 take characters, so 'b' is the last one written.
  TextToXorBytes({"abcdef"}, small, sizeof small, 1);  // stops at its bound
  EXPECT_EQ(small[2], 'b' ^ 1);
}

}  // namespace
}  // namespace qm
