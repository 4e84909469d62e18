// The change report "17:": the marked copies, the text, the bytes, and the
// reports as the test server decodes and checks them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/script/change_report.h"
#include "qm_keys.h"
#include "tests/client/link_test_support.h"
#include "tests/server/change_report_check.h"

namespace qm::test {
namespace {

TEST(ChangeReportCopy, MarksTheFirstOccurrenceOfEachClientValue) {
  GameState g;
  g.Timer = 12;
  g.Timer2 = 345;
  g.Timer3 = -1;  // unsigned on the wire
  struct Case {
    bool kill;
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {false, "%Timer%+%Timer%", "%..12..Timer%+%Timer%"},
      {false, "%Timer2%*2", "%..345..Timer2%*2"},
      {false, "%Timer3%", "%..4294967295..Timer3%"},
      {true, "%KillPlayer%", "%..1..KillPlayer%"},
      {false, "1-%KillPlayer%", "1-%..0..KillPlayer%"},
      {false, "%timer%+%Force%+Variable[3]", "%timer%+%Force%+Variable[3]"},
      {true, "%Timer3%%Timer%%KillPlayer%%Timer2%",
       "%..4294967295..Timer3%%..12..Timer%%..1..KillPlayer%%..345..Timer2%"},
  };
  for (const auto& c : cases) {
    g.KillPlayer = c.kill;
    EXPECT_EQ(MarkReportCopy(c.in, g), c.out) << c.in;
  }
}

TEST(ChangeReportText, FieldsInOrderThePrefixWithoutAFurtherComma) {
  EXPECT_EQ(ChangeReportText(4, -2, 1, 7, 3005, "Ana,0,", "Variable[3]", "5"),
            "chvar:4,-2,1,7,3005,Ana,0,Variable[3],5");
  // A command line: the text ends with the comma before the empty right part.
  EXPECT_EQ(ChangeReportText(0, 0, 0, 0, 1, "", "TueMonst(Rat)", ""), "chvar:0,0,0,0,1,TueMonst(Rat),");
}

TEST(ChangeReportMessage, ZeroThenEachByteXorTheKey) {
  EXPECT_EQ(ChangeReportMessage("ab", 0x01), "17:0,96,99");
  // n characters give n + 1 values; Latin-1 stays one byte.
  const std::string text = "chvar:\xE9";
  const std::string m = ChangeReportMessage(text, keys::ReportFixedKey);
  EXPECT_EQ(std::count(m.begin(), m.end(), ','), static_cast<long>(text.size()));
  EXPECT_EQ(DecodeReportBytes(m, keys::ReportFixedKey), text);
  // Line breaks of any kind come out as one line feed.
  EXPECT_EQ(DecodeReportBytes(ChangeReportMessage("a\r\nb\rc\nd", 7), 7), "a\nb\nc\nd");
}

TEST(ChangeReportChecker, RefusesWhatTheClientDoesNotSend) {
  const std::uint8_t k = keys::ReportFixedKey;
  const ReportSequence fresh;
  const std::string good = ChangeReportText(1, 2, 0, 3, fresh.Value(), "Ana,0,", "%Force%", "4");
  struct Case {
    std::string message, why;
  };
  const std::vector<Case> cases = {
      {"17:" + ChangeReportMessage(good, k).substr(3), ""},
      {"17:1" + ChangeReportMessage(good, k).substr(4), "byte values"},
      {ChangeReportMessage(good, k) + ",256", "byte values"},
      {ChangeReportMessage(good, k) + ",", "byte values"},
      {"17:", "byte values"},
      {ChangeReportMessage(good, static_cast<std::uint8_t>(k + 3)), "chvar"},
      {ChangeReportMessage(ChangeReportText(1, 2, 0, 3, fresh.Value() + 1, "", "a", "b"), k), "sequence"},
      {ChangeReportMessage("chvar:1,2,x,3,3005,a,b", k), "do not parse"},
  };
  for (const auto& c : cases) {
    ChangeReportChecker checker;
    std::string why;
    const auto r = checker.Check(c.message, why);
    if (c.why.empty()) {
      ASSERT_TRUE(r) << why;
      EXPECT_EQ(r->Text, good);
      EXPECT_EQ(r->Rest, "Ana,0,%Force%,4");
      EXPECT_TRUE(r->FixedKey);
    } else {
      EXPECT_FALSE(r) << c.message;
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

class ChangeReportSend : public LinkTest {};

// Reports before the first map use a key one higher each time; once NameMap
// is set every report uses the fixed key and, after it, the count goes on
// from the fixed key. The server's checker follows both and the sequence.
TEST_F(ChangeReportSend, TheServerDecodesEveryReportWithAndWithoutNameMap) {
  server.Run([](Session& s) {
    s.ExpectReport(R"(chvar:1,2,0,3,3005,Variable\[1\],%\.\.7\.\.Timer%\+1)");
    s.ExpectReport(R"(chvar:1,2,0,4,4012,TueMonst\(Rat\),)");
    s.ExpectReport(R"(chvar:5,6,1,0,5019,Ana,3,Bool\[2\],1)");
    s.ExpectReport(R"(chvar:5,6,1,1,6026,Ana,3,AddObject\(Pomme\),2)");
  });
  Connect();
  g->Timer = 7;
  const std::uint8_t start = g->Rapport.CleRapport;
  SendChangeReport(*g, 1, 2, 0, 3, "Variable[1]", MarkReportCopy("%Timer%+1", *g));
  EXPECT_EQ(g->Rapport.CleRapport, static_cast<std::uint8_t>(start + 1));
  SendChangeReport(*g, 1, 2, 0, 4, "TueMonst(Rat)", "");
  EXPECT_EQ(g->Rapport.CleRapport, static_cast<std::uint8_t>(start + 2));
  g->MsgPrefix = "Ana,3,";
  g->NameMap = "Ana,3";
  SendChangeReport(*g, 5, 6, 1, 0, "Bool[2]", "1");
  EXPECT_EQ(g->Rapport.CleRapport, keys::ReportFixedKey);
  SendChangeReport(*g, 5, 6, 1, 1, "AddObject(Pomme)", "2");
  Finish();
  EXPECT_EQ(server.Reports().size(), 4u);
}

TEST_F(ChangeReportSend, AReportOutOfStepFailsTheServersCheck) {
  server.Run([](Session& s) { s.Next(); });
  Connect();
  g->RapportSequence.Advance();  // one report the server never saw
  SendChangeReport(*g, 0, 0, 0, 0, "%Force%", "3");
  g->Link->Close();
  EXPECT_FALSE(server.Finish(10000));
  EXPECT_NE(server.Report().find("sequence value"), std::string::npos) << server.Report();
}

}  // namespace
}  // namespace qm::test
