// The three buttons: the account check, the class choice, the settings
// saved, the hand-off file and the start of the client; the deletion of the
// character; the key-binding program.
#include <gmock/gmock.h>

#include "launcher/core/account_check.h"
#include "launcher/core/class_list.h"
#include "launcher/core/launcher_texts.h"
#include "qm_keys.h"
#include "shared/file_key.h"
#include "shared/handoff_file.h"
#include "tests/launcher/launcher_fixture.h"

namespace qm::launcher::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using qm::test::FileExists;
using qm::test::ReadFile;
using qm::test::WriteFile;

// Fixture for the launcher's three buttons, built on LauncherTest, with helpers that bring the
// launcher to the point where a click can be tested and read back what it left behind.
class AccountTest : public LauncherTest {
 protected:
  // Starts up and fills the two edit boxes. Returns the number of frames the
  // start-up sent.
  std::size_t Ready(const std::string& login, const std::string& password) {
    // StartUp runs the whole start-up exchange with the fake server, so the frames it sends are
    // already in server.Received() before the edit boxes are filled.
    StartUp();
    EXPECT_TRUE(view.controlsShown);
    view.login = login;
    view.password = password;
    // Tests pass this count to ReceivedAfter so that they look only at the frames sent by their
    // own clicks, not at the start-up exchange.
    return server.Received().size();
  }
  bool AllEnabled() const {
    return view.Enabled(Control::Login) && view.Enabled(Control::Password) && view.Enabled(Control::Launch);
  }
  // Reads the hand-off file from the client folder as it is on disk after the click.
  std::string HandOff() const { return ReadFile(Client(kHandOffFileName)); }
};

// Builds one hand-off record the way the launcher is expected to: text cut to 50 characters,
// passed through XorString, then a 51-byte slot with the length in byte 0, the text from byte 1
// and NUL padding. For example, Record("Bobby") is byte 5, five transformed bytes and 45 NULs.
std::string Record(const std::string& plain) {
  std::string text = plain.substr(0, 50);
  XorString(text);
  std::string rec(51, '\0');
  rec[0] = static_cast<char>(text.size());
  rec.replace(1, text.size(), text);
  return rec;
}

TEST_F(AccountTest, LaunchWithACharacter) {
  // The account key is "bobby" while the user types "bob by": the check sends the login with
  // spaces and commas removed, but the password keeps its space.
  world.Accounts["bobby,se cret"] = "Bobby||0";
  const auto skip = Ready("bob by", "se cret");
  launcher->Bt_LaunchClick();
  EXPECT_THAT(view.errors, IsEmpty());
  EXPECT_EQ(view.log.back(), text::kCheckingPassword);
  EXPECT_TRUE(view.classWindows.empty());
  // Exactly one process is started, the client program, and the window closes with every field
  // disabled.
  ASSERT_THAT(processes.started, ElementsAre(dir.Path() + "Client/client"));
  EXPECT_TRUE(view.closed);
  EXPECT_FALSE(view.Enabled(Control::Launch));
  EXPECT_FALSE(view.Enabled(Control::Login));
  EXPECT_FALSE(view.Enabled(Control::Password));

  // The hand-off file as the client found it: five key-form records.
  const std::string expected = Record("Bobby") + Record("se cret") + Record(LauncherModeMarker()) +
                               Record("1280") + Record("1024");
  EXPECT_EQ(processes.handOffAtStart, expected);
  // Each record is 51 bytes, so the third one, the launcher mode marker, starts at offset 102; its
  // length byte is 50 and the 50 bytes after it are all NUL.
  EXPECT_EQ(processes.handOffAtStart.substr(102, 51), std::string(1, '\x32') + std::string(50, '\0'));
  struct stat st {};
  ASSERT_EQ(::stat(Client(kHandOffFileName).c_str(), &st), 0);
  // Only the owner may read or write the file, since it holds the password.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // And through the client's reader.
  const auto info = LitFichierLancement(Client(kHandOffFileName), std::time(nullptr));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->PlayerName, "Bobby");
  EXPECT_EQ(info->Password, "se cret");
  EXPECT_FALSE(info->PlainDataMode);
  EXPECT_EQ(info->DecalageX, 1280);
  EXPECT_EQ(info->DecalageY, 1024);

  End();
  // An account that already has a character gets no "classe:" request; the password check is the
  // only frame after start-up.
  EXPECT_THAT(ReceivedAfter(skip), ElementsAre("checkpassword:bobby,se cret"));
}

TEST_F(AccountTest, SettingsAreSavedInOrderKeepingTheOtherLines) {
  // Lines the launcher does not manage, such as the comment, Server, KUP and AO, must survive in
  // place.
  WriteFile(Client("client.ini"), "; comment\nServer=127.0.0.1\nKUP=273\nZoom=1\nAO=5\n");
  world.Accounts["bob,pw"] = "bob||0";
  Ready("bob", "pw");
  view.options.FullScreen = false;
  view.options.Music = true;
  view.options.Sound = false;
  view.options.Zoom = 3;
  view.options.Joystick = 4;
  view.options.Transparence = " +75";
  launcher->Bt_LaunchClick();
  // Zoom is changed where it stands, the other settings are added at the end in a fixed order, and
  // " +75" is written back as 75.
  EXPECT_EQ(ReadFile(Client("client.ini")),
            "; comment\nServer=127.0.0.1\nKUP=273\nZoom=3\nAO=5\nFullScreen=0\nMusic=1\nSound=0\nTransparence=75\n"
            "Joystick=4\n");
  End();
}

TEST_F(AccountTest, NameIsCutBeforeTheBracket) {
  // The name in the answer is cut at the first '[', so "Bob[GM]x" becomes "Bob" in the hand-off
  // file.
  world.Accounts["bob,pw"] = "Bob[GM]x||0";
  Ready("bob", "pw");
  launcher->Bt_LaunchClick();
  const auto info = LitFichierLancement(Client(kHandOffFileName), std::time(nullptr));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->PlayerName, "Bob");
  End();
}

TEST_F(AccountTest, RefusedAccountEmptiesThePasswordAndEnablesTheFields) {
  // An answer with an empty name before "||" counts as a refusal: the password is cleared, the
  // fields come back, and no file or process is left.
  world.Accounts["bob,wrong"] = "||0";
  Ready("bob", "wrong");
  launcher->Bt_LaunchClick();
  EXPECT_EQ(view.log.back(), text::kAccountRefused);
  EXPECT_EQ(view.password, "");
  EXPECT_TRUE(AllEnabled());
  EXPECT_TRUE(processes.started.empty());
  EXPECT_FALSE(view.closed);
  EXPECT_FALSE(FileExists(Client(kHandOffFileName)));
  End();
}

TEST_F(AccountTest, MalformedAnswersAreErrorsAndTheFieldsComeBack) {
  // Each malformed reply runs in its own copy of the world and a fresh view, so one case cannot
  // leave state for the next; each must give exactly one error.
  for (const std::string reply : {"Bob", "Bob||", "Bob||x", "Bob|0", ""}) {
    LauncherWorld w = world;
    w.Accounts["bob,pw"] = reply;
    FakeView v;
    RestartWith(w, v, clock, [&](Launcher& l) {
      v.login = "bob";
      v.password = "pw";
      l.Bt_LaunchClick();
      EXPECT_EQ(v.errors.size(), 1u) << reply;
      EXPECT_TRUE(v.Enabled(Control::Login) && v.Enabled(Control::Password) && v.Enabled(Control::Launch)) << reply;
      EXPECT_FALSE(v.closed);
    });
  }
  EXPECT_TRUE(processes.started.empty());
  // More than one "||" separator is refused; "-3" is accepted and counts as no character, as 1 and
  // 2 do in the tests below.
  EXPECT_EQ(ParseAccountAnswer("a||b||3"), std::nullopt);
  ASSERT_TRUE(ParseAccountAnswer("a||-3"));
  EXPECT_TRUE(ParseAccountAnswer("a||-3")->NoCharacter);
}

TEST_F(AccountTest, TransparencyIsCheckedBeforeTheAccount) {
  world.Accounts["bob,pw"] = "bob||0";
  const auto skip = Ready("bob", "pw");
  // The value uses the letter O, not a zero, so it is not a number; it is refused before anything
  // is sent, and the error quotes the bad value.
  view.options.Transparence = "7O";
  launcher->Bt_LaunchClick();
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_NE(view.errors[0].find("7O"), std::string::npos);
  EXPECT_TRUE(AllEnabled());
  EXPECT_TRUE(processes.started.empty());
  End();
  EXPECT_THAT(ReceivedAfter(skip), IsEmpty()) << "nothing was sent";
}

TEST_F(AccountTest, NoCharacterOpensTheClassWindowAndTheChoiceGoesOutLast) {
  world.Accounts["bobby,pw"] = "Bobby||1";
  // Each class is seven comma fields ending with '|': name, Force, Dexterite, Constitution, Magie,
  // NiveauMax, PointsParNiveau; -1 stands for no limit and is shown as "Infinie".
  world.Classes = "Guerrier,10,5,8,-1,50,3|Mage,2,4,3,12,-1,5|";
  // The check uses "bobby", but the chooseclasse frame further down carries the login exactly as
  // typed, "bob, by".
  const auto skip = Ready("bob, by", "pw");
  view.chosenClass = 1;
  launcher->Bt_LaunchClick();
  ASSERT_EQ(view.classWindows.size(), 1u);
  const auto& classes = view.classWindows[0];
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(classes[0].Name, "Guerrier");
  EXPECT_EQ(classes[0].Force, 10);
  EXPECT_EQ(classes[0].Dexterite, 5);
  EXPECT_EQ(classes[0].Constitution, 8);
  EXPECT_EQ(classes[0].Magie, -1);
  EXPECT_EQ(classes[0].NiveauMax, 50);
  EXPECT_EQ(classes[0].PointsParNiveau, 3);
  EXPECT_EQ(classes[1].NiveauMax, -1);
  EXPECT_THAT(ClassLabels(classes[0]),
              ElementsAre("Force Initial : 10", "Dexterite Initial : 5", "Constition Initial : 8",
                          "Magie Initial : Infinie", "Niveau Max : 50", "Point par lvl up : 3"));
  EXPECT_TRUE(view.closed);
  EXPECT_EQ(processes.started.size(), 1u);
  // The choice is not sent before the launcher ends.
  EXPECT_THAT(ReceivedAfter(skip), ElementsAre("checkpassword:bobby,pw", "classe:"));
  End();
  // The choice, index 1, is sent only once End() closes the launcher, after the client has already
  // been started.
  EXPECT_THAT(ReceivedAfter(skip), ElementsAre("checkpassword:bobby,pw", "classe:", "chooseclasse:bob, by,1"));
}

TEST_F(AccountTest, ClassWindowClosedWithoutSelectionSendsMinusOne) {
  world.Accounts["bob,pw"] = "bob||1";
  world.Classes = "Guerrier,1,1,1,1,1,1|";
  const auto skip = Ready("bob", "pw");
  // A window closed without a selection reports -1, and that value is sent unchanged.
  view.chosenClass = -1;
  launcher->Bt_LaunchClick();
  End();
  EXPECT_EQ(ReceivedAfter(skip).back(), "chooseclasse:bob,-1");
}

TEST_F(AccountTest, EmptyClassListGivesAMessageAndNoStart) {
  world.Accounts["bob,pw"] = "bob||1";
  world.Classes = "";
  const auto skip = Ready("bob", "pw");
  launcher->Bt_LaunchClick();
  EXPECT_THAT(view.messages, ElementsAre(text::kNoClass));
  EXPECT_TRUE(view.classWindows.empty());
  EXPECT_TRUE(processes.started.empty());
  EXPECT_TRUE(AllEnabled());
  EXPECT_FALSE(view.closed);
  End();
  // With no class to choose from, the launcher stops after the "classe:" request and sends no
  // choice.
  EXPECT_THAT(ReceivedAfter(skip), ElementsAre("checkpassword:bob,pw", "classe:")) << "no choice to send";
}

TEST_F(AccountTest, MalformedClassListsAreRefusedNotLoopedOn) {
  // Refused lists: no trailing '|', too few fields, a field that is not a number, and text after
  // the last '|'. Each one must give nullopt rather than a loop.
  const std::string lists[] = {"Guerrier,1,2,3,4,5,6", "Guerrier|", "Guerrier,1,2,3,4,5|",
                               "Guerrier,1,2,3,4,5,x|", "Guerrier,1,2,3,4,5,6|trailing"};
  for (const auto& list : lists) EXPECT_EQ(ParseClassList(list), std::nullopt) << list;
  // A 60-character name is accepted but kept to its first 50 characters.
  const auto ok = ParseClassList(std::string(60, 'N') + ",1,2,3,4,5,6|B,0,0,0,0,0,0|");
  ASSERT_TRUE(ok);
  EXPECT_EQ((*ok)[0].Name, std::string(50, 'N'));
  EXPECT_EQ((*ok)[1].Name, "B");

  world.Accounts["bob,pw"] = "bob||1";
  // The same kind of list from the server ends in one error and no start.
  world.Classes = "Guerrier,1,2";
  Ready("bob", "pw");
  launcher->Bt_LaunchClick();
  EXPECT_EQ(view.errors.size(), 1u);
  EXPECT_TRUE(AllEnabled());
  EXPECT_TRUE(processes.started.empty());
  End();
}

TEST_F(AccountTest, StatToStr) {
  EXPECT_EQ(StatToStr(-1), "Infinie");
  // Both negative values tested, -1 and INT32_MIN, read "Infinie"; 0 and INT32_MAX are printed as
  // numbers.
  EXPECT_EQ(StatToStr(INT32_MIN), "Infinie");
  EXPECT_EQ(StatToStr(0), "0");
  EXPECT_EQ(StatToStr(INT32_MAX), "2147483647");
}

TEST_F(AccountTest, ClientThatCannotStartGivesAMessageAndTheLauncherStays) {
  world.Accounts["bob,pw"] = "bob||0";
  Ready("bob", "pw");
  processes.startOk = false;
  launcher->Bt_LaunchClick();
  ASSERT_EQ(view.messages.size(), 1u);
  // rfind(..., 0) only matches at position 0, so this checks that the message starts with
  // kCannotStart.
  EXPECT_EQ(view.messages[0].rfind(text::kCannotStart, 0), 0u);
  EXPECT_FALSE(view.closed);
  EXPECT_TRUE(AllEnabled());
  // The hand-off file written for the failed start is removed again.
  EXPECT_FALSE(FileExists(Client(kHandOffFileName))) << "the password does not stay on disk";
  // A second try works once the client can start.
  processes.startOk = true;
  launcher->Bt_LaunchClick();
  EXPECT_TRUE(view.closed);
  End();
}

TEST_F(AccountTest, EnterInAnEditBoxLaunches) {
  world.Accounts["bob,pw"] = "bob||0";
  Ready("bob", "pw");
  // The key handlers return whether they launched: a letter does nothing, while 13 (Return) in the
  // password box starts the client.
  EXPECT_FALSE(launcher->Ed_LoginKeyDown('a'));
  EXPECT_TRUE(processes.started.empty());
  EXPECT_TRUE(launcher->Ed_PasswordKeyDown(13));
  EXPECT_EQ(processes.started.size(), 1u);
  End();
}

TEST_F(AccountTest, DeletionAnsweredYes) {
  world.Accounts["bobby,pw"] = "Bobby||0";
  const auto skip = Ready("bob by", "pw");
  view.answers = {true};
  // Deletion first checks the password, then asks the question; view.answers supplies the reply.
  launcher->Bt_SupprPersonnageClick();
  EXPECT_THAT(view.questions, ElementsAre(text::kConfirmDelete));
  EXPECT_EQ(view.log.back(), text::kCharacterDeleted);
  EXPECT_FALSE(view.Enabled(Control::Login));
  EXPECT_FALSE(view.Enabled(Control::Password));
  // After a deletion the Launch button comes back, but the login and password boxes stay disabled.
  EXPECT_TRUE(view.Enabled(Control::Launch));
  End();
  // delchar carries the login as typed, "bob by", while the check uses "bobby".
  EXPECT_THAT(ReceivedAfter(skip), ElementsAre("checkpassword:bobby,pw", "delchar:bob by,pw"));
}

TEST_F(AccountTest, DeletionAnsweredNoSendsNothing) {
  world.Accounts["bob,pw"] = "bob||0";
  const auto skip = Ready("bob", "pw");
  view.answers = {false};
  launcher->Bt_SupprPersonnageClick();
  // After a "no" the log still shows the password check, and nothing follows it on the wire.
  EXPECT_EQ(view.log.back(), text::kCheckingPassword);
  EXPECT_FALSE(view.Enabled(Control::Login));
  EXPECT_FALSE(view.Enabled(Control::Password));
  End();
  EXPECT_THAT(ReceivedAfter(skip), ElementsAre("checkpassword:bob,pw"));
}

TEST_F(AccountTest, DeletionWithoutCharacterOrWithARefusedAccount) {
  // An account whose answer is not 0 has no character to delete: a message is shown and no
  // question is asked.
  world.Accounts["bob,pw"] = "bob||2";
  Ready("bob", "pw");
  launcher->Bt_SupprPersonnageClick();
  EXPECT_THAT(view.messages, ElementsAre(text::kNoCharacter));
  EXPECT_TRUE(view.questions.empty());

  // A second click with a wrong password is refused: the password is cleared and the two edit
  // boxes come back.
  view.password = "bad";
  view.enabled.clear();
  launcher->Bt_SupprPersonnageClick();
  EXPECT_EQ(view.log.back(), text::kAccountRefused);
  EXPECT_EQ(view.password, "");
  EXPECT_TRUE(view.Enabled(Control::Login));
  EXPECT_TRUE(view.Enabled(Control::Password));
  End();
}

TEST_F(AccountTest, KeyBindingStartHandsOverNoAccountAndNoPassword) {
  const auto skip = Ready("bob", "my password");
  // The key-binding program needs neither the account nor a valid transparency: the bad value is
  // saved as typed and raises no error.
  view.options.Transparence = "not a number";
  launcher->Bt_RedefineKeysClick();
  EXPECT_THAT(view.errors, IsEmpty());
  EXPECT_THAT(processes.started, ElementsAre(dir.Path() + "Client/redefinekeys"));
  // The first two records, name and password, are all NUL bytes: 102 bytes, two records of 51.
  EXPECT_EQ(processes.handOffAtStart.substr(0, 102), std::string(102, '\0'));
  const auto info = LitFichierLancement(Client(kHandOffFileName), std::time(nullptr));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->PlayerName, "");
  EXPECT_EQ(info->Password, "");
  EXPECT_NE(ReadFile(Client("client.ini")).find("Transparence=not a number\n"), std::string::npos);
  // The launcher stays open and puts the focus on the memo.
  EXPECT_EQ(view.focus, "memo");
  EXPECT_FALSE(view.closed);

  processes.startOk = false;
  launcher->Bt_RedefineKeysClick();
  EXPECT_EQ(view.messages.size(), 1u);
  EXPECT_FALSE(FileExists(Client(kHandOffFileName)));
  End();
  // The key-binding start sends nothing to the server.
  EXPECT_THAT(ReceivedAfter(skip), IsEmpty());
}

TEST_F(AccountTest, ClosedConnectionDuringTheCheckIsAnErrorNotAHang) {
  // A scripted session that goes through the start-up, answers the checksum with the CRC of the
  // current client so no download happens, then reads the password check and ends without
  // answering it.
  server.Run([](Session& s) {
    s.Expect("version:6");
    s.Int32(1);
    s.Expect("log:");
    s.Send("OK");
    s.Send("");
    s.Expect("checksum:.*");
    s.Int32(qm::test::TextCrc(kOldClient));
    s.Expect("checkpassword:bob,pw");
  });
  Make().FormCreate();
  launcher->Timer1Timer();
  view.login = "bob";
  view.password = "pw";
  launcher->Bt_LaunchClick();
  // The connection closing during the check gives one error and re-enables the fields instead of
  // waiting forever.
  EXPECT_EQ(view.errors.size(), 1u);
  EXPECT_TRUE(AllEnabled());
  // Once broken, later clicks fail at once.
  launcher->Bt_SupprPersonnageClick();
  // The broken connection is remembered, so the deletion click fails at once with a second error.
  EXPECT_EQ(view.errors.size(), 2u);
  End();
}

TEST_F(AccountTest, PasswordThatCannotBeFramedIsAnError) {
  // The password holds a byte that cannot be put into a frame; this gives one error and the fields
  // come back.
  Ready("bob", std::string("p\xFFw"));
  launcher->Bt_LaunchClick();
  EXPECT_EQ(view.errors.size(), 1u);
  EXPECT_TRUE(AllEnabled());
  End();
}

TEST_F(AccountTest, LoginForCheck) {
  // LoginForCheck removes every space and comma; AccountName keeps what comes before the first
  // '[', which gives an empty name when the text starts with '['.
  EXPECT_EQ(LoginForCheck(" a, b ,c "), "abc");
  EXPECT_EQ(AccountName("x[y[z"), "x");
  EXPECT_EQ(AccountName("[y"), "");
  EXPECT_EQ(AccountName("plain"), "plain");
}

}  // namespace
}  // namespace qm::launcher::test
