// The launcher against a server that cuts the connection at every step of
// the start-up and of the launch, right away or inside its answer (half a
// frame, part of an integer, a chunk cut short), or that never answers one
// of its requests. Every handler reports the failure in the window and
// raises nothing; a cut-off download never replaces a file; nothing is
// started without a whole exchange; a silent server costs one short read
// limit, never a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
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

// Files to fetch (one over a chunk), one present but stale, and an account
// that needs a class first; `onRequest` answers the requests it wants to.
class LauncherHostileTest : public LauncherTest {
 protected:
  void Stage(std::function<bool(Session&, const std::string&)> onRequest) {
    world.Files["Chipset\\heros.png"] = std::string(9000, 'h');
    world.Files["Sound\\ete.wav"] = "summer";
    world.Files["System.png"] = "skin";
    WriteFile(Client("System.png"), "old skin");
    world.Accounts["demo,demo"] = "demo||1";
    world.Classes = "Guerrier,5,3,4,1,50,3|Mage,1,2,2,8,-1,4|";
    world.OnRequest = std::move(onRequest);
    view.login = "demo";
    view.password = "demo";
  }

  // The start-up and the launch, then the end of the launcher.
  void Play() {
    StartUp();
    if (launcher->Ready()) launcher->Bt_LaunchClick();
    launcher->FormClose();
    server.Finish();
  }

  // The failure was seen and told: a line in the pane or the error report,
  // unless it came after the whole exchange. Each file is the old one or the
  // server's whole copy.
  void CheckOutcome(int at) {
    const bool told = std::find(view.log.begin(), view.log.end(), text::kConnectionFailed) != view.log.end() ||
                      !view.errors.empty();
    EXPECT_TRUE(told || !processes.started.empty()) << "at request " << at;
    if (!processes.started.empty()) {
      EXPECT_FALSE(processes.handOffAtStart.empty());
    }
    for (const auto& [item, bytes] : world.Files) {
      const std::string local = Client(EnleveAccents(item));
      if (!FileExists(local)) continue;
      const std::string now = ReadFile(local);
      if (item == "System.png") {
        EXPECT_TRUE(now == "old skin" || now == bytes) << item << " at request " << at;
      } else if (item == qm::test::kClientItem) {
        EXPECT_TRUE(now == kOldClient || now == bytes) << item << " at request " << at;
      } else {
        EXPECT_EQ(now, bytes) << item << " at request " << at;
      }
    }
  }
};

class LauncherCutTest : public LauncherHostileTest, public ::testing::WithParamInterface<Cut> {};

TEST_P(LauncherCutTest, EveryHandlerReportsTheCutAndNoFileIsCutOff) {
  const Cut c = GetParam();
  auto count = std::make_shared<int>(0);
  Stage([c, count](Session& s, const std::string& request) {
    if ((*count)++ != c.at) return false;
    if (c.inside) AnswerPartly(s, request);
    s.Conn().Close();
    return true;
  });
  Play();
  CheckOutcome(c.at);
}

// The n-th request never answered, the connection left open: the read fails
// after the launcher's limit like a closed connection.
class LauncherSilenceTest : public LauncherHostileTest, public ::testing::WithParamInterface<int> {};

TEST_P(LauncherSilenceTest, EveryHandlerReportsTheSilenceWithinTheLimit) {
  const int at = GetParam();
  auto count = std::make_shared<int>(0);
  Stage([at, count](Session&, const std::string&) { return (*count)++ == at; });
  Make().SetReceiveTimeout(300);
  const auto start = std::chrono::steady_clock::now();
  Play();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  CheckOutcome(at);
}

INSTANTIATE_TEST_SUITE_P(Requests, LauncherSilenceTest, ::testing::Range(0, 16));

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
