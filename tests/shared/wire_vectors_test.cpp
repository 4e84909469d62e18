// Known-answer vectors for the frame, the table shift and the file-key
// routines, computed independently with the test keys named in the file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shared/crc32.h"
#include "shared/file_key.h"
#include "shared/wire_frame.h"
#include "tests/tools/temp_dir.h"

namespace qm {
namespace {

using test::FromHex;
using test::ToHex;

// Two 255-byte keys from fixed formulas modulo 256; at i = 1, wire is 102 and file is 158. The
// vectors in wire.txt are computed with these same keys, so the formulas must not change.
struct TestKeys {
  std::uint8_t wire[255];
  std::uint8_t file[255];
  TestKeys() {
    for (int i = 0; i < 255; ++i) {
      wire[i] = static_cast<std::uint8_t>((73 * i + 29) % 256);
      file[i] = static_cast<std::uint8_t>((151 * i + 7) % 256);
    }
  }
};

// Reads wire.txt, skips empty and '#' lines, splits each line on whitespace and keeps the lines
// whose first word equals kind. A file that fails to open gives no cases, which the size checks in
// the tests below catch.
std::vector<std::vector<std::string>> Cases(const std::string& kind) {
  std::ifstream in(std::string(QM_TEST_FIXTURES) + "/wire.txt");
  std::vector<std::vector<std::string>> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (!fields.empty() && fields[0] == kind) out.push_back(fields);
  }
  return out;
}

std::string Bytes(const std::string& hex) {
  const auto v = FromHex(hex);
  return std::string(v.begin(), v.end());
}

// An empty byte string prints as "-", because whitespace splitting cannot give the fixtures an
// empty field.
std::string Hex(const std::string& bytes) { return bytes.empty() ? "-" : ToHex(bytes); }

KeyTable TestTable() {
  // Static, so the keys are built on the first call and shared by every later table.
  static TestKeys keys;
  KeyTable t;
  FillKeyTable(t, keys.wire);
  return t;
}

TEST(WireVectors, FramesEncodeAndDecode) {
  const auto cases = Cases("frame");
  ASSERT_GE(cases.size(), 10u);
  const KeyTable table = TestTable();
  for (const auto& c : cases) {
    // Frame lines hold r, s, the plain text in hex and the encoded frame; each line is checked in
    // both directions.
    const int r = std::stoi(c[1]), s = std::stoi(c[2]);
    const std::string text = Bytes(c[3]);
    EXPECT_EQ(Hex(EncodeFrame(table, text, r, s)), c[4]) << "r=" << r << " s=" << s;
    const auto frame = FromHex(c[4]);
    EXPECT_EQ(Hex(DecodeFrame(table, frame.data(), frame.size())), c[3]) << "r=" << r << " s=" << s;
  }
}

TEST(WireVectors, FramesAfterTableShifts) {
  const auto cases = Cases("shifted");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    KeyTable table = TestTable();
    std::istringstream deltas(c[1]);
    // The second field is a comma-separated list of shift amounts, applied in order to a fresh
    // table before encoding.
    for (std::string d; std::getline(deltas, d, ',');) ShiftKeyTable(table, static_cast<std::uint8_t>(std::stoi(d)));
    const std::string text = Bytes(c[2]);
    EXPECT_EQ(Hex(EncodeFrame(table, text, std::stoi(c[3]), std::stoi(c[4]))), c[5]) << c[1];
    const auto frame = FromHex(c[5]);
    EXPECT_EQ(Hex(DecodeFrame(table, frame.data(), frame.size())), c[2]) << c[1];
  }
}

TEST(WireVectors, ShiftEntries) {
  for (const auto& c : Cases("shiftentry")) {
    EXPECT_EQ(ShiftKeyEntry(static_cast<std::uint8_t>(std::stoi(c[1])), static_cast<std::uint8_t>(std::stoi(c[2]))),
              std::stoi(c[3]))
        << c[1] << " + " << c[2];
  }
}

TEST(WireVectors, XorStringAndXorBytes) {
  static TestKeys keys;
  for (const auto& c : Cases("xorstring")) {
    std::string text = Bytes(c[1]);
    XorStringWith(text, keys.file);
    EXPECT_EQ(Hex(text), c[2]);
    XorStringWith(text, keys.file);
    EXPECT_EQ(Hex(text), c[1]) << "twice gives back the text";
  }
  for (const auto& c : Cases("xorbytes")) {
    const auto bytes = FromHex(c[1]);
    EXPECT_EQ(Hex(XorBytesWith(bytes.data(), bytes.size(), keys.file)), c[2]);
  }
}

TEST(WireVectors, Crc32) {
  for (const auto& c : Cases("crc32")) {
    const std::string data = Bytes(c[1]);
    // UpdateCrc32 takes and returns the uninverted running value, so the caller seeds 0xFFFFFFFF
    // and inverts the result at the end.
    EXPECT_EQ(UpdateCrc32(0xFFFFFFFFu, data.data(), data.size()) ^ 0xFFFFFFFFu, std::stoul(c[2], nullptr, 16));
  }
  // a*65536+b*10 crosses a block boundary of the file reader.
  const auto pattern = Cases("crc32-pattern");
  ASSERT_EQ(pattern.size(), 1u);
  test::TempDir dir;
  // The crc32-pattern line's third field holds the expected sum for these 65,546 bytes.
  test::WriteFile(dir / "blocks", std::string(65536, 'a') + std::string(10, 'b'));
  EXPECT_EQ(GetFileCrc32(dir / "blocks"), std::stoul(pattern[0][2], nullptr, 16));
}

}  // namespace
}  // namespace qm
