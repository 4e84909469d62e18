// The update of the client program: only a file with the announced CRC and a
// valid signature replaces the old program.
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

const std::string kItem = qm::test::kClientItem;
const std::string kSigItem = kItem + keys::UpdateSignatureSuffix;
const std::string kNewClient = "#!/bin/sh\necho new client\n";

class ClientUpdateTest : public LauncherTest {
 protected:
  std::vector<std::string> UpdateLines() const {
    std::vector<std::string> out;
    for (const auto& l : view.log) {
      if (l.find("Client/client") != std::string::npos || l.find("client") != std::string::npos) out.push_back(l);
    }
    return out;
  }
  mode_t Mode(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }
  void ExpectNoTempLeft() const {
    for (const auto& name : ScanFolder(dir.Path() + "Client/", ".qm-launcher-", "")) ADD_FAILURE() << name;
  }
};

TEST_F(ClientUpdateTest, LocalNames) {
  EXPECT_EQ(ProgramLocalName("Client\\client.macp"), "Client/client");
  EXPECT_EQ(ProgramLocalName("Client\\cl\xE9.macp.macp"), "Client/cle");
}

TEST_F(ClientUpdateTest, CurrentProgramIsOnlyChecked) {
  StartUp();
  End();
  EXPECT_THAT(UpdateLines(), ElementsAre(std::string(text::kChecking) + "Client/client"));
  EXPECT_THAT(server.Received(), Not(Contains("do:" + kItem)));
  EXPECT_EQ(ReadFile(Client("client")), kOldClient);
}

TEST_F(ClientUpdateTest, SignedNewProgramReplacesTheOld) {
  world.Files[kItem] = kNewClient;
  ::chmod(Client("client").c_str(), 0600);
  StartUp();
  End();
  EXPECT_THAT(UpdateLines(), ElementsAre(std::string(text::kChecking) + "Client/client",
                                         std::string(text::kDownloading) + "Client/client"));
  EXPECT_EQ(ReadFile(Client("client")), kNewClient);
  EXPECT_EQ(Mode(Client("client")), 0755u);
  const auto all = server.Received();
  EXPECT_THAT(std::vector<std::string>(all.end() - 3, all.end()),
              ElementsAre("checksum:" + kItem, "do:" + kItem, "do:" + kSigItem));
  EXPECT_TRUE(view.controlsShown);
  ExpectNoTempLeft();
}

TEST_F(ClientUpdateTest, MissingProgramIsFetchedWithoutACheckLine) {
  ::unlink(Client("client").c_str());
  world.Files[kItem] = kNewClient;
  StartUp();
  End();
  EXPECT_THAT(UpdateLines(), ElementsAre(std::string(text::kDownloading) + "Client/client"));
  EXPECT_EQ(ReadFile(Client("client")), kNewClient);
  EXPECT_EQ(Mode(Client("client")), 0755u);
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
    s.Int32(static_cast<std::int32_t>(0x80000001u));
    s.Expect("do:Client\\\\client\\.macp");
    s.SendChunks(kNewClient);
    s.Expect("do:Client\\\\client\\.macp\\.sig");
    s.SendChunks(qm::test::SignWithTestKey(kNewClient));
    s.WaitClosed(5000);
  });
  Make().FormCreate();
  launcher->Timer1Timer();
  End();
  EXPECT_THAT(view.log, Contains(text::kUpdateBadChecksum));
  EXPECT_EQ(ReadFile(Client("client")), kOldClient);
  EXPECT_TRUE(view.controlsShown) << "a refused update is no failure of the start-up";
  ExpectNoTempLeft();
}

TEST_F(ClientUpdateTest, BadSignaturesLeaveTheOldProgram) {
  const std::string signatures[] = {
      qm::test::SignWithOtherKey(kNewClient),             // another key
      qm::test::SignWithTestKey(kNewClient + "x"),        // another content
      "",                                                 // none
      qm::test::SignWithTestKey(kNewClient).substr(0, 63),  // short
      qm::test::SignWithTestKey(kNewClient) + "x",        // long
      std::string(7000, 's'),                             // several chunks
  };
  for (const auto& sig : signatures) {
    LauncherWorld w = world;
    w.Files[kItem] = kNewClient;
    w.Files[kSigItem] = sig;
    FakeView v;
    RestartWith(w, v);
    EXPECT_THAT(v.log, Contains(text::kUpdateBadSignature)) << sig.size();
    EXPECT_EQ(ReadFile(Client("client")), kOldClient);
    EXPECT_TRUE(v.controlsShown);
  }
  ExpectNoTempLeft();
}

TEST_F(ClientUpdateTest, KeyInTheSettingsReplacesTheDefault) {
  std::array<std::uint8_t, 32> other{};
  const std::string otherSig = qm::test::SignWithOtherKey(kNewClient, &other);
  static const char* hex = "0123456789ABCDEF";
  std::string keyHex;
  for (const auto b : other) {
    keyHex += hex[b >> 4];
    keyHex += hex[b & 15];
  }
  WriteFile(Client("client.ini"), "Server=x\nFullScreen=1\nUpdatePublicKey=" + keyHex + "\n");
  world.Files[kItem] = kNewClient;

  // Signed with the test key: refused now.
  StartUp();
  End();
  EXPECT_THAT(view.log, Contains(text::kUpdateBadSignature));
  EXPECT_EQ(ReadFile(Client("client")), kOldClient);

  // Signed with the configured key: installed.
  LauncherWorld w = world;
  w.Files[kSigItem] = otherSig;
  FakeView v;
  RestartWith(w, v);
  EXPECT_EQ(ReadFile(Client("client")), kNewClient);
}

TEST_F(ClientUpdateTest, TheKeyFileDefaultIsTheTestKeysPublicHalf) {
  const auto pub = qm::test::TestUpdatePublicKey();
  for (std::size_t i = 0; i < pub.size(); ++i) EXPECT_EQ(keys::UpdatePublicKey[i], pub[i]) << i;
  // A malformed setting falls back to the default.
  EXPECT_FALSE(ParsePublicKey("12"));
  EXPECT_FALSE(ParsePublicKey(std::string(64, 'g')));
  EXPECT_TRUE(ParsePublicKey(std::string(64, 'a')));
}

}  // namespace
}  // namespace qm::launcher::test
