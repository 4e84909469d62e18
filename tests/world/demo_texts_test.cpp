// The demo's texts as a new player reads them, measured at every zoom with
// the font the demo installs: object names in the inventory's and the
// chest's grids, the script texts in their boxes, Mireille's lines in a
// speech bubble.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "client/graphics/speech_bubble.h"
#include "client/graphics/text.h"
#include "client/windows/script_message.h"
#include "tests/tools/demo_world.h"
#include "tests/world/world_support.h"

namespace qm::test {
namespace {

// Widths in units: an inventory name with its quick key's prefix, a chest
// name; a row of a message box or a prompt (from x 3 to the box's right
// border, 2 units wide) and of a question box (from x 5).
constexpr int kInventoryName = 75, kChestName = 70;
constexpr int kBoxRow = 320 - 3 - 2, kQuestionRow = 320 - 5 - 2;
constexpr int kZooms = 4;

struct Line {
  std::string what, text;
  int units;
};

// The text of a script line between "Key('" and its last "')", "" for
// another line.
std::string Quoted(const std::string& line, const std::string& key) {
  const auto at = line.find(key + "('");
  if (at == std::string::npos || line.size() < at + key.size() + 4 || line.compare(line.size() - 2, 2, "')") != 0)
    return "";
  const std::size_t from = at + key.size() + 2;
  return line.substr(from, line.size() - 2 - from);
}

// The text as the client shows it: each variable the demo's texts name
// replaced by its widest value.
std::string Expanded(std::string text) {
  const std::array<std::pair<std::string, std::string>, 2> widest = {
      {{"%Name%", demo::kCharacter}, {"Variable[1]", "-2147483648"}}};
  for (const auto& [name, value] : widest)
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
      text.replace(at, name.size(), value);
  return text;
}

class DemoTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TTF_WasInit()) {
      ASSERT_EQ(TTF_Init(), 0);
    }
    demo::PrepareClientFolder(dir.Path(), "127.0.0.1");
    for (int z = 1; z <= kZooms; ++z) {
      fonts[static_cast<std::size_t>(z - 1)] = TTF_OpenFont((dir / "arial.ttf").c_str(), 10 * z);
      ASSERT_NE(fonts[static_cast<std::size_t>(z - 1)], nullptr) << "zoom " << z;
    }
  }
  void TearDown() override {
    for (TTF_Font* f : fonts)
      if (f) TTF_CloseFont(f);
  }

  // Every line at most its width at every zoom (the client's font is 10
  // points times the zoom, its boxes the units times the zoom).
  void ExpectFits(const std::vector<Line>& lines) {
    for (int z = 1; z <= kZooms; ++z)
      for (const Line& l : lines)
        EXPECT_LE(TextWidth(fonts[static_cast<std::size_t>(z - 1)], l.text), l.units * z)
            << l.what << " \"" << l.text << "\" at zoom " << z;
  }

  TempDir dir;
  std::array<TTF_Font*, kZooms> fonts{};
};

TEST_F(DemoTextsTest, TheDemoInstallsAFontWithArialsMetrics) {
  const char* family = TTF_FontFaceFamilyName(fonts[0]);
  EXPECT_STREQ(family ? family : "(none)", "Liberation Sans");
}

TEST_F(DemoTextsTest, ObjectNamesFitTheInventoryWithAQuickKeyAndTheChest) {
  std::vector<Line> lines;
  for (const ObjectFixture& o : demo::Tables().Objects) {
    ASSERT_FALSE(o.Nom.empty());
    lines.push_back({"chest", o.Nom, kChestName});
    for (const char* prefix : {"A:", "Z:", "E:"}) lines.push_back({"inventory", prefix + o.Nom, kInventoryName});
  }
  ExpectFits(lines);
}

// Each message, prompt and question of the demo's events is one row of its
// box: a text of more than 65 characters would be cut inside a word.
TEST_F(DemoTextsTest, ScriptTextsFitOneRowOfTheirBox) {
  std::vector<Line> lines;
  for (const MapModel& m : demo::Maps()) {
    for (const PageFixture& p : m.Pages) {
      for (const std::string& command : p.Commands) {
        const std::string where = m.Record.Nom + " " + p.Name;
        for (const char* key : {"Message", "InputString"}) {
          const std::string text = Expanded(Quoted(command, key));
          if (text.empty()) continue;
          EXPECT_EQ(MessageRows(text).size(), 1u) << where << ": " << text;
          lines.push_back({where, text, kBoxRow});
        }
        // The question and its options, separated by "','".
        std::string rest = Quoted(command, "InputQue");
        while (!rest.empty()) {
          const auto sep = rest.find("','");
          lines.push_back({where + " (question)", Expanded(rest.substr(0, sep)), kQuestionRow});
          rest = sep == std::string::npos ? "" : rest.substr(sep + 3);
        }
      }
    }
  }
  // The signs, the villager's answers and his question, the well's prompt.
  ASSERT_GE(lines.size(), 10u);
  ExpectFits(lines);
}

// Mireille's lines fill at most the two rows of a short bubble, which cuts
// every 20 characters: each cut falls between two words.
TEST_F(DemoTextsTest, MireillesLinesFitAShortBubbleCutBetweenWords) {
  DemoWorldFolder folder;
  const WorldConfig config = LoadWorldConfig(folder.Path());
  ASSERT_FALSE(config.Sayings.empty());
  for (const auto& [who, line] : config.Sayings) {
    EXPECT_LE(line.size() / kSaidLineLength, 1u) << who << ": " << line;
    for (std::size_t cut = kSaidLineLength; cut < line.size(); cut += kSaidLineLength)
      EXPECT_TRUE(line[cut - 1] == ' ' || line[cut] == ' ') << who << ": \"" << line << "\" cut at " << cut;
  }
}

}  // namespace
}  // namespace qm::test
