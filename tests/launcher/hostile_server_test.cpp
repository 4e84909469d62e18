// The launcher against a server that cuts the connection at every step of
// the start-up and of the launch, right away or inside its answer (half a
// frame, part of an integer, a chunk cut short). Every handler reports the
// failure in the window and raises nothing; a cut-off download never
// replaces a file; nothing is started without a whole exchange.
//
// Not here: an answer that never comes, since the launcher's reads have no
// time limit yet.
#include <gtest/gtest.h>

#include <memory>

#include "launcher/core/launcher_texts.h"
#include "shared/file_names.h"
#include "tests/launcher/launcher_fixture.h"
#include "tests/server/scenario_helpers.h"

namespace qm::launcher::test {
namespace {

using qm::test::FileExists;
using qm::test::ReadFile;
using qm::test::StartsWith;
using qm::test::WriteFile;

struct Cut {
  int at;
  bool inside;
};

void AnswerPartly(Session& s, const std::string& request) {
  if (StartsWith(request, "do:")) {
    s.Int32(6056);
    s.Raw(std::string(700, 'p'));
  } else if (StartsWith(request, "version:") || StartsWith(request, "checksum:")) {
    s.Raw("\x07\x00");
  } else {
    const std::string frame = EncodeFrame(ProgramKeyTable(), "demo||0", 5, 3);
    s.Raw(frame.substr(0, frame.size() / 2));
  }
}

class LauncherCutTest : public LauncherTest, public ::testing::WithParamInterface<Cut> {};

TEST_P(LauncherCutTest, EveryHandlerReportsTheCutAndNoFileIsCutOff) {
  const Cut c = GetParam();
  // Files to fetch (one over a chunk), one present but stale, and an account
  // that needs a class first.
  world.Files["Chipset\\heros.png"] = std::string(9000, 'h');
  world.Files["Sound\\ete.wav"] = "summer";
  world.Files["System.png"] = "skin";
  WriteFile(Client("System.png"), "old skin");
  world.Accounts["demo,demo"] = "demo||1";
  world.Classes = "Guerrier,5,3,4,1,50,3|Mage,1,2,2,8,-1,4|";
  auto count = std::make_shared<int>(0);
  world.OnRequest = [c, count](Session& s, const std::string& request) {
    if ((*count)++ != c.at) return false;
    if (c.inside) AnswerPartly(s, request);
    s.Conn().Close();
    return true;
  };
  view.login = "demo";
  view.password = "demo";

  StartUp();
  if (launcher->Ready()) launcher->Bt_LaunchClick();
  launcher->FormClose();
  server.Finish();

  // The cut was seen and told: a line in the pane or the error report,
  // unless it came after the whole exchange.
  const bool told = std::find(view.log.begin(), view.log.end(), text::kConnectionFailed) != view.log.end() ||
                    !view.errors.empty();
  EXPECT_TRUE(told || !processes.started.empty()) << "cut at " << c.at;
  if (!processes.started.empty()) EXPECT_FALSE(processes.handOffAtStart.empty());
  // Each file is the old one or the server's whole copy.
  for (const auto& [item, bytes] : world.Files) {
    const std::string local = Client(EnleveAccents(item));
    if (!FileExists(local)) continue;
    const std::string now = ReadFile(local);
    if (item == "System.png") {
      EXPECT_TRUE(now == "old skin" || now == bytes) << item << " cut at " << c.at;
    } else if (item == qm::test::kClientItem) {
      EXPECT_TRUE(now == kOldClient || now == bytes) << item << " cut at " << c.at;
    } else {
      EXPECT_EQ(now, bytes) << item << " cut at " << c.at;
    }
  }
}

std::vector<Cut> EveryStep() {
  // The start-up and the launch send about a dozen requests.
  std::vector<Cut> cuts;
  for (int at = 0; at < 16; ++at) {
    cuts.push_back({at, false});
    cuts.push_back({at, true});
  }
  return cuts;
}

INSTANTIATE_TEST_SUITE_P(Steps, LauncherCutTest, ::testing::ValuesIn(EveryStep()),
                         [](const ::testing::TestParamInfo<Cut>& p) {
                           return "At" + std::to_string(p.param.at) + (p.param.inside ? "Inside" : "Before");
                         });

}  // namespace
}  // namespace qm::launcher::test
