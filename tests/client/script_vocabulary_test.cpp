/*
 * Checks the script vocabularies that InitVocabularies fills and FreeVocabularies empties: the
 * command keys, trigger kinds, variables, event properties and keywords in their order; the
 * case-blind look-ups IndexOf and IsTriggerKind; and that, after InstallScriptHooks, the program's
 * frame hooks and the event-page hooks reach the same lists and condition evaluator. Each fixture
 * test starts with filled lists and frees them at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/scene/event_pages.h"
#include "client/script/script_hooks.h"
#include "client/script/vocabulary.h"
#include "client/state/frame_hooks.h"

namespace qm {
namespace {

class VocabularyTest : public ::testing::Test {
 protected:
  void SetUp() override { InitVocabularies(); }
  void TearDown() override { FreeVocabularies(); }
};

TEST_F(VocabularyTest, ListsInTheirOrder) {
  const ScriptVocabulary& v = Vocabulary;
  ASSERT_EQ(v.ScriptCommands.size(), 23u);
  EXPECT_EQ(v.ScriptCommands[kCmdMessage], "Message(");
  EXPECT_EQ(v.ScriptCommands[kCmdCoffre], "Coffre('");
  EXPECT_EQ(v.ScriptCommands[kCmdAttente], "Attente(");
  // Every command key has eight characters: "Message(" and "Coffre('" both count 8.
  for (const std::string& key : v.ScriptCommands) EXPECT_EQ(key.size(), 8u) << key;
  EXPECT_EQ(v.TriggerKinds, (std::vector<std::string>{"Appuie sur bouton", "Attaque", "En contact", "Automatique",
                                                     "Auto une seul fois"}));
  EXPECT_EQ(v.TriggerKindsCopy, v.TriggerKinds);
  ASSERT_EQ(v.ScriptVariables.size(), 57u);
  EXPECT_EQ(v.ScriptVariables.front(), "%Name%");
  EXPECT_EQ(v.ScriptVariables[20], "%Inventaire%");
  EXPECT_EQ(v.ScriptVariables.back(), "%Timer3%");
  ASSERT_EQ(v.EventProperties.size(), 15u);
  EXPECT_EQ(v.EventProperties[kPropBloquant], ".Bloquant%");
  EXPECT_EQ(v.EventProperties[kPropVitesse], ".Vitesse%");
  EXPECT_EQ(v.MotCleConditio, "Conditio");
  EXPECT_EQ(v.MotCleOnResult, "OnResult");
  EXPECT_EQ(v.MotCleQueryEnd, "QueryEnd");
}

TEST_F(VocabularyTest, LookUpsIgnoreLetterCase) {
  EXPECT_EQ(IndexOf(Vocabulary.ScriptVariables, "%force%"), 3);
  EXPECT_EQ(IndexOf(Vocabulary.ScriptCommands, "TELEPORT"), kCmdTeleport);
  // Matching is whole-text, not by prefix: the ninth character makes "Teleport(" miss the key that
  // "TELEPORT" finds.
  EXPECT_EQ(IndexOf(Vocabulary.ScriptCommands, "Teleport("), -1);
  EXPECT_TRUE(IsTriggerKind("en CONTACT"));
  // Only letter case is ignored, so a trailing space fails.
  EXPECT_FALSE(IsTriggerKind("En contact "));
  EXPECT_FALSE(IsTriggerKind("%Force%>1"));
  // The fixed texts answer before the start-up fills the lists.
  FreeVocabularies();
  EXPECT_TRUE(Vocabulary.ScriptCommands.empty());
  EXPECT_TRUE(IsTriggerKind("automatique"));
  // Filling twice does not double the lists.
  InitVocabularies();
  InitVocabularies();
  EXPECT_EQ(Vocabulary.TriggerKinds.size(), 5u);
}

// Plain test with no fixture, so it empties the lists itself and at its end resets ProgramHooks
// and EventPageHooks, leaving no hooks for later tests.
TEST(ScriptHooksTest, TheProgramReachesTheScriptRoomThroughItsHooks) {
  FreeVocabularies();
  InstallScriptHooks();
  ProgramHooks.InitVocabularies();
  EXPECT_EQ(Vocabulary.ScriptCommands.size(), 23u);
  ASSERT_TRUE(EventPageHooks.IsTriggerKind && EventPageHooks.EvaluateCondition);
  EXPECT_TRUE(EventPageHooks.IsTriggerKind("Attaque"));
  EXPECT_TRUE(EventPageHooks.EvaluateCondition(0, 0, "2>1"));
  EXPECT_FALSE(EventPageHooks.EvaluateCondition(0, 0, "1>2"));
  ProgramHooks.FreeVocabularies();
  EXPECT_TRUE(Vocabulary.ScriptCommands.empty());
  ProgramHooks = FrameHooks{};
  EventPageHooks = EventPageServices{};
}

}  // namespace
}  // namespace qm
