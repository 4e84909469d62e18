// The file inventory: the scans, the name side files, the report and its
// chunks, the cache "SDL_Base.dll", and the downloads the server asks for.
#include <gmock/gmock.h>

#include "launcher/core/file_inventory.h"
#include "launcher/core/file_stamp_cache.h"
#include "launcher/core/launcher_texts.h"
#include "shared/crc32.h"
#include "shared/file_key.h"
#include "tests/launcher/launcher_fixture.h"

namespace qm::launcher::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using qm::test::FileExists;
using qm::test::ReadFile;
using qm::test::TextCrc;
using qm::test::WriteFile;

// A name that the first-start test expects to be reported before kB, since both sit in the same
// folder.
const std::string kA = "Chipset\\a.png";
const std::string kB = "Chipset\\b.png";

// One report entry as the launcher is expected to write it, "crc,name|", with the CRC as a signed
// decimal; for example, content whose CRC is 42 under kA gives "42,Chipset\a.png|".
std::string Entry(const std::string& content, const std::string& name) {
  return std::to_string(TextCrc(content)) + "," + name + "|";
}

class InventoryTest : public LauncherTest {
 protected:
  // The report frames ("log:..." and "cklog:...") the server received.
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const auto& r : server.Received()) {
      // rfind with position 0 is a starts-with test, so "version:", "checksum:" and "do:" frames
      // are left out.
      if (r.rfind("log:", 0) == 0 || r.rfind("cklog:", 0) == 0) out.push_back(r);
    }
    return out;
  }
};

// Only .png and .wav names are expected in the report: the .jpg and the file under Maps exist but
// must not appear.
TEST_F(InventoryTest, FirstStartReportsEveryFileAndWritesTheCache) {
  WriteFile(Client(kA), "picture A");
  WriteFile(Client(kB), "picture B");
  WriteFile(Client("Sound\\hit.wav"), "sound");
  WriteFile(Client("Chipset\\c.jpg"), "not a scanned name");
  WriteFile(Client("Maps\\1.map"), "not a scanned name");
  world.Files[kA] = "picture A";
  StartUp();
  End();
  EXPECT_THAT(Reports(), ElementsAre("log:" + Entry("picture A", kA) + Entry("picture B", kB) +
                                     Entry("sound", "Sound\\hit.wav")));
  // The cache holds one stamp per reported file, in report order, with world.Revision (7 from the
  // fixture) and the file's current age.
  const auto stamps = ReadFileStamps(Client(kCacheName));
  ASSERT_TRUE(stamps);
  ASSERT_EQ(stamps->size(), 3u);
  EXPECT_EQ((*stamps)[0].Name, kA);
  EXPECT_EQ((*stamps)[1].Name, kB);
  EXPECT_EQ((*stamps)[2].Name, "Sound\\hit.wav");
  for (const auto& s : *stamps) {
    EXPECT_EQ(s.Revision, 7);
    EXPECT_EQ(s.Age, FileAge(Client(s.Name)));
  }
  // Shown controls mean the whole start-up exchange finished.
  EXPECT_TRUE(view.controlsShown);
}

// With ages and revision unchanged, the second start sends an empty report "log:|" and leaves the
// cache byte for byte as it was.
TEST_F(InventoryTest, UnchangedFilesSendOnlyTheShortReportAndKeepTheCache) {
  WriteFile(Client(kA), "picture A");
  WriteFile(Client(kB), "picture B");
  StartUp();
  End();
  const std::string cache = ReadFile(Client(kCacheName));

  FakeView v;
  const auto received = RestartWith(world, v);
  // Exactly three frames: the version, the empty report and the client program's checksum, so no
  // download was asked for.
  EXPECT_THAT(received, ElementsAre("version:6", "log:|", "checksum:Client\\client.macp"));
  EXPECT_EQ(ReadFile(Client(kCacheName)), cache);
  // The news still arrives after the short report.
  EXPECT_EQ(v.log.back(), "Les nouvelles du jour");
}

TEST_F(InventoryTest, ChangedAgeOrRevisionIsReportedAgain) {
  WriteFile(Client(kA), "picture A");
  WriteFile(Client(kB), "picture B");
  StartUp();
  End();

  // B touched: only B.
  qm::test::AgeFile(Client(kB), 3600);
  FakeView v1;
  auto received = RestartWith(world, v1);
  // Index 0 is the version frame, so index 1 is the report.
  EXPECT_EQ(received.at(1), "log:" + Entry("picture B", kB));

  // Another revision: both.
  LauncherWorld w = world;
  // A new revision makes every stamp stale, so both files are reported and the cache is rewritten
  // with 8.
  w.Revision = 8;
  FakeView v2;
  received = RestartWith(w, v2);
  EXPECT_EQ(received.at(1), "log:" + Entry("picture A", kA) + Entry("picture B", kB));
  const auto stamps = ReadFileStamps(Client(kCacheName));
  ASSERT_TRUE(stamps);
  EXPECT_EQ(stamps->back().Revision, 8);
}

TEST_F(InventoryTest, NameSideFiles) {
  // Accented server name: kept in the report.
  WriteFile(Client("Chipset\\epee.png"), "sword");
  // The side file carries the name the server uses, accents included; that name replaces the local
  // one in the report.
  WriteFile(Client("Chipset\\epee.nam"), "Chipset\\\xE9p\xE9\x65.png\n");
  // Side file naming another file: both deleted, not reported.
  WriteFile(Client("Chipset\\old.png"), "old");
  // The side file names a different file, so the test expects both files gone and neither
  // reported.
  WriteFile(Client("Chipset\\old.nam"), "Chipset\\other.png\n");
  // Empty side file: as if there were none.
  WriteFile(Client("Chipset\\plain.png"), "plain");
  WriteFile(Client("Chipset\\plain.nam"), "");
  // Several dots share the side file of the part before the first dot.
  WriteFile(Client("Sound\\x.y.wav"), "xy");
  // "x.y.wav" takes its side file from "x", the part before the first dot; the trailing CR LF is
  // not part of the name.
  WriteFile(Client("Sound\\x.nam"), "Sound\\x.y.wav\r\n");
  StartUp();
  End();
  EXPECT_THAT(Reports(), ElementsAre("log:" + Entry("sword", "Chipset\\\xE9p\xE9\x65.png") +
                                     Entry("plain", "Chipset\\plain.png") + Entry("xy", "Sound\\x.y.wav")));
  EXPECT_FALSE(FileExists(Client("Chipset\\old.png")));
  EXPECT_FALSE(FileExists(Client("Chipset\\old.nam")));
  EXPECT_TRUE(FileExists(Client("Chipset\\plain.png")));
  const auto stamps = ReadFileStamps(Client(kCacheName));
  ASSERT_TRUE(stamps);
  // Three stamps: sword, plain and x.y, matching the three report entries.
  EXPECT_EQ(stamps->size(), 3u);
}

TEST_F(InventoryTest, OnlyRegularFilesAreScanned) {
  WriteFile(Client(kA), "picture A");
  WriteFile(dir.Path() + "outside.png", "outside");
  // A link, a directory and a FIFO carry scanned extensions but none is a regular file, so only kA
  // may appear.
  ASSERT_EQ(::symlink((dir.Path() + "outside.png").c_str(), Client("Chipset\\link.png").c_str()), 0);
  ASSERT_EQ(::mkdir(Client("Chipset\\folder.png").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(Client("Sound\\fifo.wav").c_str(), 0644), 0);
  StartUp();
  End();
  EXPECT_THAT(Reports(), ElementsAre("log:" + Entry("picture A", kA)));
}

TEST_F(InventoryTest, DamagedCacheCountsAsAbsent) {
  WriteFile(Client(kA), "picture A");
  // 111 zero bytes is one byte short of a 112-byte record; 112 bytes of one value is a whole
  // record of nonsense. Each must count as no cache: the file is reported again and the cache is
  // rewritten with one stamp.
  for (const std::string& damaged : {std::string(111, '\0'), std::string(112, '\x65')}) {
    WriteFile(Client(kCacheName), damaged);
    FakeView v;
    const auto received = RestartWith(world, v);
    EXPECT_EQ(received.at(1), "log:" + Entry("picture A", kA));
    const auto stamps = ReadFileStamps(Client(kCacheName));
    ASSERT_TRUE(stamps);
    EXPECT_EQ(stamps->size(), 1u);
  }
}

TEST_F(InventoryTest, CacheRecordBytes) {
  // Record layout traced by the checks below: byte 0 is the name's length, bytes 1 to 103 the name
  // after XorString padded with zeros, bytes 104 to 107 the age and 108 to 111 the revision, both
  // big-endian.
  TFileStamp s;
  s.Name = kA;
  s.Age = 0x12345678;
  s.Revision = -2;
  const std::string rec = EncodeFileStamp(s);
  ASSERT_EQ(rec.size(), 112u);
  EXPECT_EQ(rec[0], static_cast<char>(kA.size()));
  std::string name = kA;
  XorString(name);
  EXPECT_EQ(rec.substr(1, kA.size()), name);
  EXPECT_EQ(rec.substr(1 + kA.size(), 103 - kA.size()), std::string(103 - kA.size(), '\0'));
  // Revision -2 in two's complement is FF FF FF FE, after the age bytes 12 34 56 78.
  EXPECT_EQ(rec.substr(104, 8), std::string("\x12\x34\x56\x78\xFF\xFF\xFF\xFE", 8));
  const TFileStamp back = DecodeFileStamp(reinterpret_cast<const unsigned char*>(rec.data()));
  EXPECT_EQ(back.Name, kA);
  EXPECT_EQ(back.Age, s.Age);
  EXPECT_EQ(back.Revision, -2);

  // A name over 100 characters is cut.
  s.Name = std::string(130, 'n');
  // The round trip keeps only 100 characters of a 130-character name.
  EXPECT_EQ(DecodeFileStamp(reinterpret_cast<const unsigned char*>(EncodeFileStamp(s).data())).Name,
            std::string(100, 'n'));
}

TEST_F(InventoryTest, DosDateTimePacking) {
  // 15 March 2024, 13:45:31 local time; tm_isdst -1 lets mktime decide on daylight saving.
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 2;  // March
  tm.tm_mday = 15;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 31;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  const auto v = static_cast<std::uint32_t>(DosDateTime(t));
  // DOS packing: years since 1980 in bits 25 to 31 (2024 gives 44), month 1 to 12 in bits 21 to
  // 24, day in 16 to 20, hour in 11 to 15, minute in 5 to 10, and seconds halved in 0 to 4 (31
  // gives 15).
  EXPECT_EQ(v >> 25, 44u);
  EXPECT_EQ((v >> 21) & 0xF, 3u);
  EXPECT_EQ((v >> 16) & 0x1F, 15u);
  EXPECT_EQ((v >> 11) & 0x1F, 13u);
  EXPECT_EQ((v >> 5) & 0x3F, 45u);
  EXPECT_EQ(v & 0x1F, 15u);
  // A missing file has age -1.
  EXPECT_EQ(FileAge(dir.Path() + "missing"), -1);
}

TEST_F(InventoryTest, CrcWithTheTopBitSetIsReportedAsANegativeNumber) {
  std::string content;
  // Tries contents until one has a CRC with the top bit set, which TextCrc returns as a negative
  // number.
  for (int i = 0;; ++i) {
    content = "picture " + std::to_string(i);
    if (TextCrc(content) < 0) break;
  }
  WriteFile(Client(kA), content);
  StartUp();
  End();
  ASSERT_EQ(Reports().size(), 1u);
  // The entry is "-" followed by the magnitude; widening to 64 bits before negating keeps the most
  // negative 32-bit value from overflowing.
  EXPECT_EQ(Reports()[0], "log:-" + std::to_string(-static_cast<std::int64_t>(TextCrc(content))) + "," + kA + "|");
}

TEST_F(InventoryTest, LongReportGoesOutInChunksWithDownloadsBetweenThem) {
  // About 40,000 characters of entries with long names.
  std::map<std::string, std::string> files;  // in scan order
  for (int i = 0; i < 160; ++i) {
    // Each name is 8 + 230 + 4 + 4 = 246 characters, so 160 entries come to roughly 40,000
    // characters.
    const std::string name = "Chipset\\" + std::string(230, 'a' + i % 26) + std::to_string(1000 + i) + ".png";
    WriteFile(Client(name), "x" + std::to_string(i));
    // std::map orders by name, which is the order the scan is expected to report them in.
    files[name] = "x" + std::to_string(i);
  }
  std::string expectedEntries;
  for (const auto& [name, content] : files) expectedEntries += Entry(content, name);
  // The 4 is the "log:" prefix; the whole report must exceed 32765 characters, the most that goes
  // out in one frame.
  ASSERT_GT(expectedEntries.size() + 4, 32765u);
  std::vector<std::string> order;
  world.Files["Chipset\\new.png"] = "new picture";
  world.AnswerReport = [&order](const std::string& chunk) {
    order.push_back(chunk.substr(0, 6));
    // A chunk starting "ck" is answered with one name to download; the last chunk gets "OK".
    return chunk.rfind("ck", 0) == 0 ? std::string("Chipset\\new.png|") : std::string("OK");
  };
  StartUp();
  End();
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].rfind("cklog:", 0), 0u);
  // At most 2 + 32764: the "ck" prefix before the first 32764 characters cut after their last bar.
  EXPECT_LE(reports[0].size(), 32766u);
  EXPECT_EQ(reports[0].back(), '|');
  EXPECT_EQ(reports[1].rfind("log:", 0), 0u);
  // Stripping the "cklog:" and "log:" prefixes and joining must give every entry exactly once.
  EXPECT_TRUE(reports[0].substr(6) + reports[1].substr(4) == expectedEntries) << "the entries, split once";
  // The download asked for in the first answer came before the second chunk.
  const auto all = server.Received();
  const auto doAt = std::find(all.begin(), all.end(), "do:Chipset\\new.png");
  const auto secondAt = std::find(all.begin(), all.end(), reports[1]);
  // The download named in the answer to the first chunk happens before the second chunk is sent.
  EXPECT_LT(doAt, secondAt);
  EXPECT_EQ(ReadFile(Client("Chipset\\new.png")), "new picture");
  EXPECT_EQ(launcher->News(), "Les nouvelles du jour");
}

TEST_F(InventoryTest, ReportChunkCutting) {
  std::string dropped;
  // Exactly 32765 characters go out whole.
  std::string report = "log:" + std::string(32760, 'a') + "|";
  ASSERT_EQ(report.size(), 32765u);
  std::string copy = report;
  EXPECT_EQ(NextReportChunk(copy, dropped), report);
  EXPECT_TRUE(copy.empty());

  // One more: cut after the last "|" of the first 32764.
  report = "log:1,x|" + std::string(32757, 'b') + "|";
  ASSERT_EQ(report.size(), 32766u);
  copy = report;
  EXPECT_EQ(NextReportChunk(copy, dropped), "cklog:1,x|");
  EXPECT_EQ(copy, "log:" + std::string(32757, 'b') + "|");
  EXPECT_TRUE(dropped.empty());

  // An entry longer than a chunk has no cut point: it is dropped, the rest
  // still goes out, and the walk ends.
  report = "log:" + std::string(40000, 'c') + "|1,ok|";
  copy = report;
  EXPECT_EQ(NextReportChunk(copy, dropped), "log:1,ok|");
  EXPECT_EQ(dropped, std::string(40000, 'c') + "|");
  EXPECT_TRUE(copy.empty());
  report = "log:" + std::string(40000, 'c');
  // With no bar at all, only the bare prefix comes back, which ends a caller's loop instead of
  // spinning.
  EXPECT_EQ(NextReportChunk(report, dropped), "log:");
}

TEST_F(InventoryTest, AnswerNamesAreDownloadedInOrderUpToTheLastBar) {
  WriteFile(Client(kA), "old A");
  world.Files[kA] = "new A";
  world.Files[kB] = "new B";
  world.Files["Chipset\\c.png"] = "new C";
  // The text after the last bar has no closing bar, so "Chipset\c.png" is not downloaded although
  // the server has it.
  world.AnswerReport = [](const std::string&) { return std::string("Chipset\\a.png|Chipset\\b.png|Chipset\\c.png"); };
  StartUp();
  End();
  EXPECT_THAT(view.log, ::testing::IsSupersetOf({std::string(text::kChecking) + kA,
                                                 std::string(text::kDownloading) + kA,
                                                 std::string(text::kDownloading) + kB}));
  EXPECT_EQ(ReadFile(Client(kA)), "new A");
  EXPECT_EQ(ReadFile(Client(kB)), "new B");
  EXPECT_FALSE(FileExists(Client("Chipset\\c.png")));
  const auto all = server.Received();
  // After the version and the report: the checksum for kA, which exists locally, then its
  // download, then kB, which is missing and so is fetched without a checksum.
  EXPECT_THAT(std::vector<std::string>(all.begin() + 2, all.begin() + 5),
              ElementsAre("checksum:" + kA, "do:" + kA, "do:" + kB));
  // A missing file gets no "Vérifie" line.
  EXPECT_EQ(std::count(view.log.begin(), view.log.end(), std::string(text::kChecking) + kB), 0);
  struct stat st {};
  ASSERT_EQ(::stat(Client(kB).c_str(), &st), 0);
  // A downloaded file is expected with mode 0644.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(InventoryTest, AccentedServerNameIsAskedForWithAccentsAndStoredWithout) {
  const std::string serverName = "Sound\\\xE9t\xE9.wav";
  world.Files[serverName] = "summer";
  // NewItems makes the server name this file in its answer to the report.
  world.NewItems = {serverName};
  StartUp();
  End();
  EXPECT_EQ(ReadFile(Client("Sound\\ete.wav")), "summer");
  EXPECT_THAT(view.log, ::testing::Contains(std::string(text::kDownloading) + "Sound\\ete.wav"));
  // The server is asked with the accented name while the file on disk and the log line use the
  // name without accents.
  EXPECT_THAT(server.Received(), ::testing::Contains("do:" + serverName));
}

TEST_F(InventoryTest, RefusedNamesAreNeverWritten) {
  WriteFile(Client("client.ini"), "Server=x\nFullScreen=1\n");
  const std::string ini = ReadFile(Client("client.ini"));
  // Ten refused names: escapes, launcher and hand-off files, the client folder, keys file, "..",
  // the empty name, a forward slash and a control byte; only "Chipset\ok.png" is acceptable.
  world.NewItems = {"../escape.png", "client.ini", "SDL_Extract.dll", "SDL_Base.dll", "Client",
                    "redefinekeys", "..", "", "a/b.png", std::string("bad\x01name"), "Chipset\\ok.png"};
  world.Files["Chipset\\ok.png"] = "fine";
  for (const auto& n : world.NewItems) {
    if (n != "Chipset\\ok.png") world.Files[n] = "evil";
  }
  StartUp();
  End();
  EXPECT_FALSE(FileExists(dir.Path() + "escape.png"));
  EXPECT_EQ(ReadFile(Client("client.ini")), ini);
  EXPECT_FALSE(FileExists(Client("SDL_Extract.dll")));
  EXPECT_EQ(ReadFile(Client("client")), kOldClient);
  EXPECT_FALSE(FileExists(Client("redefinekeys")));
  EXPECT_EQ(ReadFile(Client("Chipset\\ok.png")), "fine");
  // Each refused name has its line and caused no exchange.
  const auto refused = std::count_if(view.log.begin(), view.log.end(), [](const std::string& l) {
    return l.rfind(text::kRefusedName, 0) == 0;
  });
  EXPECT_EQ(refused, 10);
  for (const auto& r : server.Received()) {
    if (r.rfind("do:", 0) == 0) {
      // "do:Client\" frames come from the client program update, which is allowed.
      EXPECT_TRUE(r == "do:Chipset\\ok.png" || r.rfind("do:Client\\", 0) == 0) << r;
    }
  }
  EXPECT_TRUE(view.controlsShown);
}

TEST_F(InventoryTest, DownloadSizesAroundTheChunkSize) {
  // Sizes around the 6056-byte chunk: empty, one byte, one under, exact, one over, two exact
  // chunks, and several chunks.
  const std::size_t sizes[] = {0, 1, 6055, 6056, 6057, 12112, 20000};
  for (const std::size_t size : sizes) {
    std::string content(size, '\0');
    // The byte pattern depends on the size, so a file getting another file's bytes fails the
    // comparison.
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 7 + size) & 0xFF);
    const std::string name = "Chipset\\size" + std::to_string(size) + ".png";
    world.Files[name] = content;
    world.NewItems.push_back(name);
  }
  StartUp();
  End();
  for (const std::size_t size : sizes) {
    const std::string name = "Chipset\\size" + std::to_string(size) + ".png";
    ASSERT_TRUE(FileExists(Client(name))) << size;
    EXPECT_EQ(ReadFile(Client(name)), world.Files[name]) << size;
  }
  EXPECT_TRUE(view.controlsShown) << "the exchange stayed in step after every size";
}

TEST_F(InventoryTest, NonPositiveFirstChunkLeavesAnEmptyFileAndNothingMoreIsRead) {
  WriteFile(Client(kA), "old");
  // A scripted server: version answer 1, a report answer naming a and b, then the news.
  server.Run([](Session& s) {
    s.Expect("version:6");
    s.Int32(1);
    s.Expect("log:.*");
    s.Send("Chipset\\a.png|Chipset\\b.png|");
    s.Send("news");
    // In these patterns "\\\\" is a literal backslash and "\\." a literal dot.
    s.Expect("checksum:Chipset\\\\a\\.png");
    // The checksum answer is followed by a download in this script, so the launcher must treat it
    // as not matching.
    s.Int32(1);
    s.Expect("do:Chipset\\\\a\\.png");
    // A first chunk length of -5 or 0 means no bytes follow; the next frame read must be the
    // following request, not data.
    s.Int32(-5);  // no bytes, nothing follows
    s.Expect("do:Chipset\\\\b\\.png");
    s.Int32(0);
    s.Expect("checksum:Client\\\\client\\.macp");
    // The client program's checksum matches, so no client update is fetched.
    s.Int32(TextCrc(kOldClient));
    s.WaitClosed(5000);
  });
  // FormCreate and Timer1Timer are called directly because StartUp would replace this script with
  // ServeLauncher.
  Make().FormCreate();
  launcher->Timer1Timer();
  EXPECT_TRUE(view.controlsShown);
  // The old content is replaced by an empty file.
  EXPECT_EQ(ReadFile(Client(kA)), "");
  EXPECT_EQ(ReadFile(Client(kB)), "");
  End();
}

TEST_F(InventoryTest, OversizedChunkIsAnError) {
  server.Run([](Session& s) {
    s.Expect("version:6");
    s.Int32(1);
    s.Expect("log:.*");
    s.Send("Chipset\\a.png|");
    s.Send("news");
    s.Expect("do:Chipset\\\\a\\.png");
    // 6057 is one byte over the 6056-byte chunk size.
    s.Int32(6057);
    s.Raw(std::string(6057, 'z'));
    s.WaitClosed(5000);
  });
  Make().FormCreate();
  launcher->Timer1Timer();
  EXPECT_EQ(view.log.back(), text::kConnectionFailed);
  EXPECT_FALSE(FileExists(Client(kA)));
  // No partial download may remain under the ".qm-launcher-" prefix.
  for (const auto& name : ScanFolder(Client(""), ".qm-launcher-", "")) ADD_FAILURE() << "left over: " << name;
  EXPECT_FALSE(view.controlsShown);
  End();
}

TEST_F(InventoryTest, ChecksumComparedAsA32BitPattern) {
  std::string content;
  for (int i = 0;; ++i) {
    content = "top bit " + std::to_string(i);
    if (TextCrc(content) < 0) break;
  }
  WriteFile(Client(kA), content);
  // Same content on both sides, with a CRC whose top bit is set.
  world.Files[kA] = content;
  world.AnswerReport = [](const std::string&) { return std::string("Chipset\\a.png|"); };
  StartUp();
  End();
  // Equal: checked, not downloaded.
  EXPECT_THAT(server.Received(), ::testing::Contains("checksum:" + kA));
  // Matching patterns must not trigger a download even though the number is negative when signed.
  EXPECT_THAT(server.Received(), ::testing::Not(::testing::Contains("do:" + kA)));
}

TEST_F(InventoryTest, UnreadableFileEndsTheStartUpWithTheConnectionLine) {
  // Mode 0 does not stop root, so the test cannot be run as root.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFile(Client(kA), "secret");
  ::chmod(Client(kA).c_str(), 0);
  server.Run([](Session& s) {
    s.Expect("version:6");
    s.Int32(1);
    // The server reads only the version and waits for the close: the start-up must stop before
    // sending a report.
    s.WaitClosed(5000);
  });
  Make().FormCreate();
  launcher->Timer1Timer();
  EXPECT_EQ(view.log.back(), text::kConnectionFailed);
  End();
}

}  // namespace
}  // namespace qm::launcher::test
