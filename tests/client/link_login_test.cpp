// The login over loopback: the reply forms, the refusals, the data-file prefix
// check and the table shift by the character's first letter, followed by the
// data tables and the player data under the shifted table.
#include <gtest/gtest.h>

#include "client/link/login.h"
#include "client/link/player_info.h"
#include "tests/client/link_test_support.h"

namespace qm::test {
namespace {

// Two maps, so the first test below can check that the list has two entries and the second is
// "Foret"; one object, monster and spell each.
TablesFixture SmallTables() {
  TablesFixture t;
  t.Maps = {{"Depart", 1, 0, "", "Chipset\\herbe.png", 20, 15}, {"Foret", 0, 4, "", "Chipset\\bois.png", 30, 30}};
  t.Objects = {{"Epee", "Une epee"}};
  t.Monsters = {{"Rat", "Chipset\\rat.png"}};
  t.Spells = {{"Feu", "Brule"}};
  return t;
}

// The table files are stored under the prefix "monde", so only a reply naming that prefix finds
// them; refusal tests pass an empty character name.
std::shared_ptr<LinkWorld> World(const std::string& reply, const std::string& name) {
  auto w = std::make_shared<LinkWorld>();
  w->LoginReply = reply;
  w->CharacterName = name;
  for (auto& [item, bytes] : ServerTableFiles(SmallTables(), "monde")) w->Files[item] = bytes;
  w->Player.MapName = "Depart";
  w->Player.Gold = 0x1234;  // the table shifts by 0x34 afterwards
  return w;
}

class LoginTest : public LinkTest {
 protected:
  // Starts the server, connects, then copies the world's account and password into the game state
  // before calling Login, because the first line Login sends carries both (see the "clientco:"
  // check below).
  LoginResult RunLogin(std::shared_ptr<LinkWorld> w) {
    server.Run(ServeLink(w));
    Connect();
    g->PlayerName = w->Account;
    g->Password = w->Password;
    return Login(*g);
  }
};

TEST_F(LoginTest, AcceptedPlainFormLoadsTablesAndPlayerUnderTheShiftedTable) {
  auto w = World(LoginReplyText("0", "monde", "Arthur", "Depart"), "Arthur");
  std::string mapAsked;
  // Records which map the login asks to load, without loading one.
  g->Hooks.Readmap = [&](const std::string& m) { mapAsked = m; };
  ASSERT_EQ(RunLogin(w), LoginResult::Accepted) << LogText();
  EXPECT_EQ(g->PlayerName, "Arthur");
  EXPECT_EQ(g->NameMap, "compte");  // still the account name until the first map load
  EXPECT_EQ(g->DataPrefix, "monde");
  EXPECT_EQ(g->Joueur.Guilde, "");
  EXPECT_EQ(g->Joueur.Rang, "");
  EXPECT_EQ(g->Joueur.Grade, 0);
  EXPECT_EQ(mapAsked, "Depart");
  ASSERT_EQ(g->Tables.MapList.size(), 2u);
  EXPECT_EQ(g->Tables.MapList[1].Nom, "Foret");
  EXPECT_EQ(g->Joueur.Gold, 0x1234);
  // The tables went back to their own names.
  EXPECT_TRUE(FileExists(dir / "SDL_Object.dll"));
  EXPECT_FALSE(FileExists(dir / "monde.obj"));
  // Both sides shifted twice ('a', then 0x34): a frame in each direction still reads.
  g->Link->SendMsg("66:2");
  // Ends the session first, so the server's received list includes the "66:2" frame checked next.
  Finish();
  const auto got = server.Received();
  EXPECT_EQ(got.back(), "66:2");
  EXPECT_EQ(got.front(), "clientco:compte,4" + std::string(keys::LoginIntegrity) + ",secret");
}

TEST_F(LoginTest, GuildGradeAndRank) {
  auto w = World(LoginReplyText("1", "monde", "Bruno", "Les Loups", "-3", "Chef", "Depart"), "Bruno");
  // Given a non-empty value first, so the later check proves the login cleared it.
  g->MsgPrefix = "x,0,";
  ASSERT_EQ(RunLogin(w), LoginResult::Accepted) << LogText();
  EXPECT_EQ(g->PlayerName, "Bruno");
  EXPECT_EQ(g->Joueur.Guilde, "Les Loups");
  EXPECT_EQ(g->Joueur.Grade, -3);
  EXPECT_EQ(g->Joueur.Rang, "Chef");
  // A first field other than "0": no name and map prefix for the whole run.
  EXPECT_EQ(g->NameMap, "");
  EXPECT_EQ(g->MsgPrefix, "");
  Finish();
}

struct RefusalCase {
  std::string reply;
  LoginResult result;
  std::string logged;
};

class LoginRefusalTest : public LoginTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each reply ends the login at its first line: the server must receive only that line, the link is
// left broken and no tables are loaded.
TEST_P(LoginRefusalTest, EndsWithItsLogLinesAndAsksNothingMore) {
  const RefusalCase& c = GetParam();
  auto w = World(c.reply, "");
  EXPECT_EQ(RunLogin(w), c.result);
  EXPECT_TRUE(Logged(c.logged)) << LogText();
  EXPECT_TRUE(g->Link->Broken());  // closed by the login
  EXPECT_TRUE(g->Tables.MapList.empty());
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  EXPECT_EQ(server.Received().size(), 1u);  // nothing after the login line
}

// A reply of a bare "0" (padding and line end included), an empty or bracket-only name, or a
// missing map field is Refused; a grade that is not a number, or a prefix that is empty, holds
// "..", holds "/" or is absolute, gets through the reply but makes the login Failed.
INSTANTIATE_TEST_SUITE_P(
    Replies, LoginRefusalTest,
    ::testing::Values(
        RefusalCase{"  0 \r\n", LoginResult::Refused, "Erreur l'utilisateur ne peut se logger"},
        RefusalCase{"0,monde,,Depart", LoginResult::Refused, "Erreur l'utilisateur ne peut se logger"},
        RefusalCase{"0,monde,[G|1|R],Depart", LoginResult::Refused, "Erreur l'utilisateur ne peut se logger"},
        RefusalCase{"0,monde,Arthur", LoginResult::Refused, "Erreur l'utilisateur ne peut se logger"},
        RefusalCase{LoginReplyText("0", "monde", "Arthur", "G", "abc", "R", "Depart"), LoginResult::Failed,
                    "Une erreur est survenu au chargement de la carte"},
        RefusalCase{LoginReplyText("0", "../x", "Arthur", "Depart"), LoginResult::Failed, "Prefixe"},
        RefusalCase{LoginReplyText("0", "a/b", "Arthur", "Depart"), LoginResult::Failed, "Prefixe"},
        RefusalCase{LoginReplyText("0", "/etc/passwd", "Arthur", "Depart"), LoginResult::Failed, "Prefixe"},
        RefusalCase{LoginReplyText("0", "", "Arthur", "Depart"), LoginResult::Failed, "Prefixe"}));

TEST_F(LoginTest, RefusalSetsMapNumberToMinusOne) {
  // A bare "0" reply gives no map, and the map number is set to -1.
  auto w = World("0", "");
  EXPECT_EQ(RunLogin(w), LoginResult::Refused);
  EXPECT_EQ(g->Joueur.MapNumber, -1);
  Finish();
}

TEST_F(LoginTest, FailedMapLoadFailsTheLogin) {
  auto w = World(LoginReplyText("0", "monde", "Arthur", "Depart"), "Arthur");
  // The hook raises the quit flag, which the login reads as a failed map load.
  g->Hooks.Readmap = [&](const std::string&) { g->Quitter = true; };
  EXPECT_EQ(RunLogin(w), LoginResult::Failed);
  EXPECT_TRUE(Logged("Erreur carte"));
  Finish();
}

TEST_F(LoginTest, RefusedPlayerInfoFailsTheLogin) {
  auto w = World(LoginReplyText("0", "monde", "Arthur", "Depart"), "Arthur");
  // A status of 0 makes the server refuse the player data after an accepted reply.
  w->PlayerStatus = 0;
  EXPECT_EQ(RunLogin(w), LoginResult::Failed);
  EXPECT_TRUE(Logged("Player Info"));
  EXPECT_TRUE(Logged("Impossible de lire les infos player"));
  Finish();
}

TEST(LoginReply, Forms) {
  // The bracket after the name holds guild, grade and rank split by "|"; everything after the
  // third comma stays in the map text, commas included.
  auto r = ParseLoginReply("0,pre,Nom[G|12|R],Carte,avec,virgules");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->PlayerName, "Nom");
  EXPECT_EQ(r->Guilde, "G");
  EXPECT_EQ(r->Grade, 12);
  EXPECT_EQ(r->Rang, "R");
  EXPECT_EQ(r->MapText, "Carte,avec,virgules");
  // The grade keeps 16 bits.
  EXPECT_EQ(ParseLoginReply("0,p,N[G|65537|R],C")->Grade, 1);
  // Guild and rank are cut to 100 characters.
  auto longer = ParseLoginReply("0,p,N[" + std::string(150, 'g') + "|1|" + std::string(150, 'r') + "],C");
  EXPECT_EQ(longer->Guilde.size(), 100u);
  EXPECT_EQ(longer->Rang.size(), 100u);
  // Too few fields give an empty result, while an empty grade inside the bracket throws instead.
  EXPECT_FALSE(ParseLoginReply("0"));
  EXPECT_THROW(ParseLoginReply("0,p,N[G||R],C"), LoginError);
}

}  // namespace
}  // namespace qm::test
