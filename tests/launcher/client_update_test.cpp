// The update of the client program: only a file with the announced CRC
// replaces the old program, and where the settings name an update key, only
// one with a valid signature of that key.
#include <gmock/gmock.h>

#include "launcher/core/client_update.h"
#include "launcher/core/file_inventory.h"
#include "launcher/core/launcher_texts.h"
#include "qm_keys.h"
#include "tests/launcher/launcher_fixture.h"
#include "tests/tools/update_signing_key.h"

namespace qm::launcher::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using qm::test::FileExists;
using qm::test::ReadFile;
using qm::test::TextCrc;
using qm::test::WriteFile;

// kItem is the client program's name on the server; kSigItem is the same name with the signature
// suffix, the item fetched when an update key is set.
const std::string kItem = qm::test::kClientItem;
const std::string kSigItem = kItem + keys::UpdateSignatureSuffix;
// New program content that differs from kOldClient, so a replacement can be seen in the file.
const std::string kNewClient = "#!/bin/sh\necho new client\n";

class ClientUpdateTest : public LauncherTest {
 protected:
  // Keeps the log lines that mention "client"; these are the checking and downloading lines for
  // the program.
  std::vector<std::string> UpdateLines() const {
    std::vector<std::string> out;
    for (const auto& l : view.log) {
      if (l.find("Client/client") != std::string::npos || l.find("client") != std::string::npos) out.push_back(l);
    }
    return out;
  }
  mode_t Mode(const std::string& path) const {
    struct stat st {};
    // Returns only the permission bits, or 0 when the file cannot be stat'ed.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }
  void ExpectNoTempLeft() const {
    // Every file in Client/ whose name starts with ".qm-launcher-" is a temporary left behind by a
    // download and counts as a failure.
    for (const auto& name : ScanFolder(dir.Path() + "Client/", ".qm-launcher-", "")) ADD_FAILURE() << name;
  }
};

TEST_F(ClientUpdateTest, LocalNames) {
  // Backslashes become slashes and the ".macp" ending is dropped; in the second case the non-ASCII
  // byte comes out as "e" and both endings go.
  EXPECT_EQ(ProgramLocalName("Client\\client.macp"), "Client/client");
  EXPECT_EQ(ProgramLocalName("Client\\cl\xE9.macp.macp"), "Client/cle");
}

TEST_F(ClientUpdateTest, CurrentProgramIsOnlyChecked) {
  StartUp();
  End();
  EXPECT_THAT(UpdateLines(), ElementsAre(std::string(text::kChecking) + "Client/client"));
  // With no newer file on the server the program is only checked: no "do:" request is sent and the
  // file is unchanged.
  EXPECT_THAT(server.Received(), Not(Contains("do:" + kItem)));
  EXPECT_EQ(ReadFile(Client("client")), kOldClient);
}

TEST_F(ClientUpdateTest, NewProgramReplacesTheOldWithoutASignature) {
  world.Files[kItem] = kNewClient;
  ::chmod(Client("client").c_str(), 0600);
  StartUp();
  End();
  EXPECT_THAT(UpdateLines(), ElementsAre(std::string(text::kChecking) + "Client/client",
                                         std::string(text::kDownloading) + "Client/client"));
  EXPECT_EQ(ReadFile(Client("client")), kNewClient);
  EXPECT_EQ(Mode(Client("client")), 0755u);
  const auto all = server.Received();
  // The last two frames are the checksum and then the download, in that order.
  EXPECT_THAT(std::vector<std::string>(all.end() - 2, all.end()), ElementsAre("checksum:" + kItem, "do:" + kItem));
  EXPECT_THAT(all, Not(Contains(kSigItem))) << "no key set: nothing more is asked";
  EXPECT_THAT(all, Not(Contains("do:" + kSigItem)));
  EXPECT_TRUE(view.controlsShown);
  ExpectNoTempLeft();
}

TEST_F(ClientUpdateTest, MissingProgramIsFetchedOnceThenOnlyChecked) {
  ::unlink(Client("client").c_str());
  world.Files[kItem] = kNewClient;
  StartUp();
  End();
  // A missing program is downloaded straight away, without a "checking" line first.
  EXPECT_THAT(UpdateLines(), ElementsAre(std::string(text::kDownloading) + "Client/client"));
  EXPECT_EQ(ReadFile(Client("client")), kNewClient);
  EXPECT_EQ(Mode(Client("client")), 0755u);
  EXPECT_THAT(view.log, Contains(text::kReady));

  // The next start finds it current.
  FakeView v;
  const auto received = RestartWith(world, v);
  EXPECT_THAT(received, Contains("checksum:" + kItem));
  EXPECT_THAT(received, Not(Contains("do:" + kItem)));
  EXPECT_EQ(ReadFile(Client("client")), kNewClient);
}

TEST_F(ClientUpdateTest, WrongChecksumLeavesTheOldProgram) {
  world.Files[kItem] = kNewClient;
  // The server announces another CRC than the file it sends (top bit set).
  server.Run([](Session& s) {
    s.Expect("version:6");
    s.Int32(1);
    s.Expect("log:");
    s.Send("OK");
    s.Send("");
    s.Expect("checksum:Client\\\\client\\.macp");
    // The announced CRC does not match kNewClient, so the downloaded copy must be thrown away.
    s.Int32(static_cast<std::int32_t>(0x80000001u));
    s.Expect("do:Client\\\\client\\.macp");
    s.SendChunks(kNewClient);
    s.WaitClosed(5000);
  });
  Make().FormCreate();
  launcher->Timer1Timer();
  End();
  EXPECT_THAT(view.log, Contains(text::kUpdateBadChecksum));
  EXPECT_EQ(ReadFile(Client("client")), kOldClient);
  // The old program and its mode stay, and no temporary file is left.
  EXPECT_TRUE(view.controlsShown) << "a refused update is no failure of the start-up";
  ExpectNoTempLeft();
}

// Uppercase hex, high nibble first, two digits per byte: byte 0xA5 gives "A5", so 32 bytes give 64
// digits.
std::string Hex(const std::array<std::uint8_t, 32>& key) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const auto b : key) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST_F(ClientUpdateTest, WithAKeySetUnsignedAndBadSignaturesLeaveTheOldProgram) {
  WriteFile(Client("client.ini"),
            "Server=x\nFullScreen=1\nUpdatePublicKey=" + Hex(qm::test::TestUpdatePublicKey()) + "\n");
  const std::string signatures[] = {
      qm::test::SignWithOtherKey(kNewClient),             // another key
      qm::test::SignWithTestKey(kNewClient + "x"),        // another content
      "",                                                 // none: the server has no signature item
      qm::test::SignWithTestKey(kNewClient).substr(0, 63),  // short
      qm::test::SignWithTestKey(kNewClient) + "x",        // long
      std::string(7000, 's'),                             // several chunks
  };
  // Each bad signature runs in a fresh copy of the world; the signature item is always requested,
  // and the old program is kept each time.
  for (const auto& sig : signatures) {
    LauncherWorld w = world;
    w.Files[kItem] = kNewClient;
    w.Files[kSigItem] = sig;
    FakeView v;
    const auto received = RestartWith(w, v);
    EXPECT_THAT(received, Contains("do:" + kSigItem));
    EXPECT_THAT(v.log, Contains(text::kUpdateBadSignature)) << sig.size();
    EXPECT_EQ(ReadFile(Client("client")), kOldClient);
    EXPECT_TRUE(v.controlsShown);
  }
  ExpectNoTempLeft();

  // Signed with that key: installed.
  LauncherWorld w = world;
  w.Files[kItem] = kNewClient;
  FakeView v;
  RestartWith(w, v);
  EXPECT_THAT(v.log, Not(Contains(text::kUpdateBadSignature)));
  EXPECT_EQ(ReadFile(Client("client")), kNewClient);
  EXPECT_EQ(Mode(Client("client")), 0755u);
}

// The configured key decides what is valid; a file signed with the built-in test key is refused
// under another key.
TEST_F(ClientUpdateTest, TheKeyComesFromTheSettingsOnly) {
  std::array<std::uint8_t, 32> other{};
  const std::string otherSig = qm::test::SignWithOtherKey(kNewClient, &other);
  WriteFile(Client("client.ini"), "Server=x\nFullScreen=1\nUpdatePublicKey=" + Hex(other) + "\n");
  world.Files[kItem] = kNewClient;

  // Signed with the test key: refused under the configured one.
  StartUp();
  End();
  EXPECT_THAT(view.log, Contains(text::kUpdateBadSignature));
  EXPECT_EQ(ReadFile(Client("client")), kOldClient);

  // A malformed key is one no signature matches: never an unchecked install.
  WriteFile(Client("client.ini"), "Server=x\nFullScreen=1\nUpdatePublicKey=12\n");
  {
    FakeView v;
    RestartWith(world, v);
    EXPECT_THAT(v.log, Contains(text::kUpdateBadSignature));
    EXPECT_EQ(ReadFile(Client("client")), kOldClient);
  }

  // Signed with the configured key: installed.
  WriteFile(Client("client.ini"), "Server=x\nFullScreen=1\nUpdatePublicKey=" + Hex(other) + "\n");
  LauncherWorld w = world;
  w.Files[kSigItem] = otherSig;
  FakeView v;
  RestartWith(w, v);
  EXPECT_EQ(ReadFile(Client("client")), kNewClient);
}

TEST(UpdateKeySetting, NoneUnlessADeploymentSetsOne) {
  qm::test::TempDir dir;
  // Neither the defaults nor a newly created client.ini name a key.
  EXPECT_FALSE(DefaultSettings().UpdateKey);
  EXPECT_FALSE(LoadOrCreateSettings(dir / "fresh.ini").UpdateKey) << "a new client.ini names no key";
  struct Case {
    const char* line;
    bool set;
  } cases[] = {
      {"", false},
      {"UpdatePublicKey=\n", false},
      {"UpdatePublicKey=12\n", true},
      {"UpdatePublicKey=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n", true},
  };
  // A missing line or an empty value gives no key; any other value, even "12", counts as set, and
  // a value that cannot be parsed is then refused at signature time.
  for (const auto& c : cases) {
    WriteFile(dir / "client.ini", std::string("Server=x\n") + c.line);
    EXPECT_EQ(LoadOrCreateSettings(dir / "client.ini").UpdateKey.has_value(), c.set) << c.line;
  }
  EXPECT_FALSE(ParsePublicKey("12"));
  // A key is 64 hex digits: 64 'g' characters are refused, 64 'a' characters are accepted.
  EXPECT_FALSE(ParsePublicKey(std::string(64, 'g')));
  EXPECT_TRUE(ParsePublicKey(std::string(64, 'a')));
  // The key a malformed setting stands for matches no signature.
  EXPECT_FALSE(SignatureValid(kNewClient, qm::test::SignWithTestKey(kNewClient), PublicKey{}));
  EXPECT_TRUE(SignatureValid(kNewClient, qm::test::SignWithTestKey(kNewClient), qm::test::TestUpdatePublicKey()));
}

}  // namespace
}  // namespace qm::launcher::test
