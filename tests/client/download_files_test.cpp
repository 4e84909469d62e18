// The file updater over loopback: chunk boundaries, the name files, the
// checksum exchange and the touch of current files, refused names, and the
// faults (an oversized chunk, a connection closed inside a chunk).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <iterator>

#include "client/state/file_updater.h"
#include "shared/item_names.h"
#include "tests/client/link_test_support.h"

namespace qm::test {
namespace {

// Gives content that differs per size through the seed. The i >> 8 term changes the bytes after
// each 256, so the i * 131 sequence does not simply repeat.
std::string Pattern(std::size_t n, int seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return s;
}

// If stat fails, for instance on a missing file, the zero-initialised struct makes this return 0.
std::time_t ModTime(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtime;
}

// Lists only the names directly inside the folder, sorted. A name such as "Maps\\2.map" is one
// file here, not a subfolder.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Start runs the loopback server over `world`'s files and then connects g->Link. Download passes
// the fixture's app folder, poll and clock, and Requests returns every request the server
// received.
class DownloadTest : public LinkTest {
 protected:
  std::shared_ptr<LinkWorld> world = std::make_shared<LinkWorld>();
  void Start() {
    server.Run(ServeLink(world));
    Connect();
  }
  std::vector<ItemStatus> Download(const std::string& names, bool check) {
    return DownloadFiles(*g->Link, g->AppDir, g->Poll, names, check, clock);
  }
  std::vector<std::string> Requests() const { return server.Received(); }
};

// The sizes test 0 and 1 byte, one below, at and above the 6056-byte block, two blocks, and
// multi-block cases. Text after the last "|" is not an item, so the nine names give nine statuses.
TEST_F(DownloadTest, ChunkBoundariesInOneList) {
  // The last three fill the updater's write block exactly, pass it by one
  // byte, and span several blocks.
  const std::size_t sizes[] = {0, 1, 6055, 6056, 6057, 12112, 16 * 6056, 16 * 6056 + 1, 40 * 6056 + 17};
  constexpr std::size_t kItems = std::size(sizes);
  std::string list;
  for (std::size_t n : sizes) {
    const std::string item = "Chipset\\f" + std::to_string(n) + ".png";
    world->Files[item] = Pattern(n, static_cast<int>(n));
    list += item + "|";
  }
  list += "ignored after the last bar";
  Start();
  const auto status = Download(list, false);
  ASSERT_EQ(status.size(), kItems);
  for (std::size_t i = 0; i < kItems; ++i) {
    const std::string item = "Chipset\\f" + std::to_string(sizes[i]) + ".png";
    SCOPED_TRACE(item);
    EXPECT_EQ(status[i].Outcome, ItemOutcome::Fetched);
    EXPECT_EQ(ReadFile(dir / item), world->Files[item]);
    // Every name file of this list is "Chipset\f<n>.nam"; each holds its own item.
    EXPECT_EQ(ReadFile(dir / ("Chipset\\f" + std::to_string(sizes[i]) + ".nam")), item + "\n");
  }
  // A following exchange still lines up (no integer too many or too few was read).
  g->Link->SendMsg("66:2");
  // Only an aligned stream answers this request with "OK"; any byte left over from a chunk would
  // show up here.
  EXPECT_EQ(g->Link->ReadMsg(), "OK");
  Finish();
  // Without a check, each missing item costs one "do:" request, plus the final "66".
  EXPECT_EQ(Requests().size(), kItems + 1);
  // Each download finishes without leaving a ".part" name in the folder.
  for (const auto& name : Listing(dir.Path())) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

// A list with no "|" is one item, and "Client\\" is removed from the local name while the request
// keeps the full item.
TEST_F(DownloadTest, SingleNameWithoutCheck) {
  world->Files["Client\\System.png"] = "SKIN";
  world->Files["Chipset\\vide.png"] = "FULL";
  Start();
  // Missing: fetched under the local name, requested and recorded as asked.
  auto s = Download("Client\\System.png", false);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].Outcome, ItemOutcome::Fetched);
  EXPECT_EQ(s[0].LocalName, "System.png");
  EXPECT_EQ(ReadFile(dir / "System.png"), "SKIN");
  EXPECT_EQ(ReadFile(dir / "System.nam"), "Client\\System.png\n");
  // Present and not empty: taken as it is, nothing asked.
  WriteFile(dir / "System.png", "LOCAL");
  s = Download("Client\\System.png", false);
  EXPECT_EQ(s[0].Outcome, ItemOutcome::Present);
  EXPECT_EQ(ReadFile(dir / "System.png"), "LOCAL");
  // Present and empty: deleted and fetched again.
  WriteFile(dir / "Chipset\\vide.png", "");
  s = Download("Chipset\\vide.png", false);
  EXPECT_EQ(s[0].Outcome, ItemOutcome::Fetched);
  EXPECT_EQ(ReadFile(dir / "Chipset\\vide.png"), "FULL");
  // Blank names ask nothing.
  EXPECT_TRUE(Download(" \t\r\n", true).empty());
  Finish();
  // Only the two fetches reached the server; the Present item and the blank list asked nothing.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"do:Client\\System.png", "do:Chipset\\vide.png"}));
}

// With a check, the present files go in one "ck:" request in list order. Both are reported
// current, so each is only touched: its mtime moves well past the aged value while its content
// stays the same.
TEST_F(DownloadTest, CurrentFilesAreTouchedNotFetched) {
  world->Files["Maps\\3.evn"] = "EVN";
  world->Files["Maps\\3.ev0"] = "EV0";
  WriteFile(dir / "Maps\\3.evn", "EVN");
  WriteFile(dir / "Maps\\3.ev0", "EV0");
  AgeFile(dir / "Maps\\3.evn", 5000);
  AgeFile(dir / "Maps\\3.ev0", 5000);
  const std::time_t old = ModTime(dir / "Maps\\3.evn");
  Start();
  const auto s = Download("Maps\\3.evn|Maps\\3.ev0|", true);
  EXPECT_EQ(s[0].Outcome, ItemOutcome::Current);
  EXPECT_EQ(s[1].Outcome, ItemOutcome::Current);
  EXPECT_GT(ModTime(dir / "Maps\\3.evn"), old + 1000);
  EXPECT_GT(ModTime(dir / "Maps\\3.ev0"), old + 1000);
  EXPECT_EQ(ReadFile(dir / "Maps\\3.evn"), "EVN");
  Finish();
  EXPECT_EQ(Requests(), std::vector<std::string>{"ck:Maps\\3.evn|Maps\\3.ev0|"});
}

// Only present files enter the "ck:" request; 1.ev0 is missing and is fetched after it. Statuses
// follow the order of the list given, not the order of the requests.
TEST_F(DownloadTest, StaleAndMissingFilesAreFetchedInOrder) {
  world->Files["Maps\\1.map"] = "NEW MAP";
  world->Files["Maps\\1.evn"] = "SAME";
  world->Files["Maps\\1.ev0"] = "MISSING ONE";
  WriteFile(dir / "Maps\\1.map", "OLD MAP");
  WriteFile(dir / "Maps\\1.evn", "SAME");
  Start();
  const auto s = Download("Maps\\1.ev0|Maps\\1.map|Maps\\1.evn|", true);
  EXPECT_EQ(s[0].Outcome, ItemOutcome::Fetched);
  EXPECT_EQ(s[1].Outcome, ItemOutcome::Fetched);
  EXPECT_EQ(s[2].Outcome, ItemOutcome::Current);
  EXPECT_TRUE(AllOk(s));
  EXPECT_EQ(ReadFile(dir / "Maps\\1.map"), "NEW MAP");
  EXPECT_EQ(ReadFile(dir / "Maps\\1.ev0"), "MISSING ONE");
  Finish();
  // The stale file first (it was in the checked list), then the missing one.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"ck:Maps\\1.map|Maps\\1.evn|", "do:Maps\\1.map", "do:Maps\\1.ev0"}));
}

// Twelve present files cost two checksum requests, holding ten names and two names.
TEST_F(DownloadTest, MoreThanTenPresentFilesAreCheckedInSeveralRequests) {
  std::string list;
  for (int i = 0; i < 12; ++i) {
    const std::string item = "Sound\\s" + std::to_string(i) + ".wav";
    world->Files[item] = "wav" + std::to_string(i);
    WriteFile(dir / item, "wav" + std::to_string(i));
    list += item + "|";
  }
  Start();
  EXPECT_TRUE(AllOk(Download(list, true)));
  Finish();
  const auto r = Requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(std::count(r[0].begin(), r[0].end(), '|'), 10);
  EXPECT_EQ(std::count(r[1].begin(), r[1].end(), '|'), 2);
}

// The request and the .nam content keep the item's bytes unchanged. Only the local name has its
// non-ASCII bytes replaced, here giving "Sound\\epee.wav". A name without a dot makes the name
// file "nam" at the folder's root.
TEST_F(DownloadTest, AccentsStayInTheRequestAndTheNameFile) {
  const std::string item = "Sound\\\xE9p\xE9\x65.wav";  // "Sound\épée.wav"
  world->Files[item] = "RIFF";
  world->Files["Maps\\sanspoint"] = "X";
  Start();
  auto s = Download(item, false);
  EXPECT_EQ(s[0].LocalName, "Sound\\epee.wav");
  EXPECT_EQ(ReadFile(dir / "Sound\\epee.wav"), "RIFF");
  EXPECT_EQ(ReadFile(dir / "Sound\\epee.nam"), item + "\n");
  s = Download("Maps\\sanspoint", false);
  EXPECT_EQ(ReadFile(dir / "nam"), "Maps\\sanspoint\n");
  Finish();
  EXPECT_EQ(Requests(), (std::vector<std::string>{"do:" + item, "do:Maps\\sanspoint"}));
}

// The app folder is a subfolder of a temporary root, so any write outside it would show in the
// root's listing. Parent paths, slashes, an absolute path, "Client\\..", the empty name and the
// name with a non-printing byte are refused, never requested, and logged. Only Chipset\\ok.png is
// fetched.
TEST_F(DownloadTest, DangerousNamesAreRefusedAndNothingIsWrittenOutside) {
  TempDir root;
  const std::string client = root / "Client/";
  std::filesystem::create_directory(client);
  world->Files["Chipset\\ok.png"] = "OK";
  Start();
  const auto s = DownloadFiles(*g->Link, client, g->Poll,
                               "../x|a/b|/etc/passwd|Client\\..|Chipset\\ok.png||\x01z|", false, clock);
  ASSERT_EQ(s.size(), 7u);
  for (std::size_t i : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(s[i].Outcome, ItemOutcome::Refused) << s[i].Item;
  EXPECT_EQ(s[4].Outcome, ItemOutcome::Fetched);
  Finish();
  EXPECT_EQ(Requests(), std::vector<std::string>{"do:Chipset\\ok.png"});
  EXPECT_EQ(Listing(root.Path()), std::vector<std::string>{"Client"});
  EXPECT_EQ(Listing(client), (std::vector<std::string>{"Chipset\\ok.nam", "Chipset\\ok.png"}));
  EXPECT_TRUE(Logged("nom de fichier refuse"));
}

// Once the server sends an oversized chunk for 2.map, that item and every later one fail and the
// link is marked broken. The old 2.map is kept; no 2.evn, no 2.nam and no partial file remain; the
// error is logged.
TEST_F(DownloadTest, OversizedChunkDropsTheFileAndTheConnection) {
  WriteFile(dir / "Maps\\2.map", "OLD");
  server.Run(DownloadOversizedChunk("Maps\\2.map"));
  Connect();
  const auto s = Download("Maps\\2.map|Maps\\2.evn|", false);
  EXPECT_EQ(s[0].Outcome, ItemOutcome::Failed);
  EXPECT_EQ(s[1].Outcome, ItemOutcome::Failed);  // the connection is no longer used
  EXPECT_TRUE(g->Link->Broken());
  EXPECT_EQ(ReadFile(dir / "Maps\\2.map"), "OLD");  // the partial download never replaced it
  EXPECT_FALSE(FileExists(dir / "Maps\\2.evn"));
  EXPECT_FALSE(FileExists(dir / "Maps\\2.nam"));
  EXPECT_TRUE(Logged("Erreur download Maps\\2.map : "));
  // The server side must also finish within 10000, and its report is printed if it does not.
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"Maps\\2.map", "client.log"}));
}

// The server closes the connection partway through a chunk. The item fails, the link is broken,
// and the folder holds only the log.
TEST_F(DownloadTest, ConnectionClosedInsideAChunk) {
  server.Run(DownloadCutShort("Chipset\\coupe.png", 6056, 3000));
  Connect();
  const auto s = Download("Chipset\\coupe.png", false);
  EXPECT_EQ(s[0].Outcome, ItemOutcome::Failed);
  EXPECT_FALSE(AllOk(s));
  EXPECT_TRUE(g->Link->Broken());
  EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"client.log"});
  EXPECT_TRUE(Logged("Erreur download Chipset\\coupe.png : "));
  Finish();
}

// LocalItemName removes every "Client\\" found in the original text in one pass. So
// "CliClient\\ent\\y" keeps the "Client\\" formed by the removal, and "Client\\Client\\x.png"
// loses both. The fourth row replaces only the first of its two high bytes. Names that end up
// empty, bare "Client\\", parent references, slashes and absolute paths are refused.
TEST(ItemNames, LocalNamesAndNameFiles) {
  struct {
    std::string item, local;
  } cases[] = {
      {"Client\\System.png", "System.png"},
      {"Client\\Client\\x.png", "x.png"},
      {"CliClient\\ent\\y", "Client\\y"},  // removed once over the original text
      {"Chipset\\\xC4\xC9.png", "Chipset\\A\xC9.png"},
      {"Maps\\3.map", "Maps\\3.map"},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalItemName(c.item).value_or("<refused>"), c.local) << c.item;
  for (const char* bad : {"", "Client\\", "../x", "a/b", "/etc/passwd", "..", "Client\\.."}) {
    EXPECT_FALSE(LocalItemName(bad)) << bad;
  }
  // NameFileName cuts at the first dot and adds "nam", so "a.b.c" gives "a.nam", and a name with
  // no dot gives just "nam".
  EXPECT_EQ(NameFileName("Chipset\\x.png"), "Chipset\\x.nam");
  EXPECT_EQ(NameFileName("a.b.c"), "a.nam");
  EXPECT_EQ(NameFileName("sanspoint"), "nam");
  // SplitItemNames splits on "|" and drops whatever follows the last bar, so "c" is lost while the
  // empty item between two bars is kept. Text with no bar is one item.
  EXPECT_EQ(SplitItemNames("a|b||c"), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(SplitItemNames("seul"), std::vector<std::string>{"seul"});
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// This overload uses the global Game. With its link moved out, a valid name still gets its local
// name but fails, the refused "../b" is not Ok either, and a blank list gives no status. The link
// is put back for the tests that follow.
TEST(DownloadWithoutLink, EveryItemFailsAndNothingIsAsked) {
  auto saved = std::move(Game.Link);
  const auto s = DownloadFiles("Chipset\\a.png|../b|", false);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].Outcome, ItemOutcome::Failed);
  EXPECT_EQ(s[0].LocalName, "Chipset\\a.png");
  EXPECT_FALSE(s[1].Ok());
  EXPECT_TRUE(DownloadFiles("  ", false).empty());
  Game.Link = std::move(saved);
}

}  // namespace
}  // namespace qm::test
