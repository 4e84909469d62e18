// The chat line: the chat keys with their prefills, typing, the said line
// with its echo and bubble, the repeat rule, every chat command as one table
// of typed line and message sent (over a loopback test server), private
// messages and their partner, the skin and sound changes with the server's
// raw answer, and the gold typing the trade and chest windows share.
#include <SDL_net.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>

#include "client/game/key_events.h"
#include "client/game/room_links.h"
#include "client/graphics/speech_bubble.h"
#include "client/windows/chat_commands.h"
#include "client/windows/chat_echo.h"
#include "client/windows/chat_line.h"
#include "client/windows/message_log.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/world/world_state.h"
#include "shared/transport.h"
#include "tests/client/status_test_fixture.h"
#include "tests/server/test_server.h"
#include "tests/tools/key_events.h"

namespace qm {
namespace {

using test::Key;
using test::StatusTest;

// Fixture for the chat tests. On top of the status fixture it clears the window state and hooks,
// and sets the player name and the prefix that starts every expected frame below, for example
// "30:Aldric,3" for /count. When a test calls Serve, it also runs a loopback server that records
// what the client sends.
class ChatTest : public StatusTest {
 protected:
  void SetUp() override {
    StatusTest::SetUp();
    Windows = WindowState{};
    WindowHooks = WindowServices{};
    Game.PlayerName = "Aldric";
    Game.MsgPrefix = "Aldric,3,";
    Game.NameMap = "Aldric,3";
    Game.Joueur.Direction = 2;
  }
  // The link is closed first. If a test started Serve but never called Received, its server is
  // still marked as serving, and its Finish result is checked here with the same 10000 bound.
  void TearDown() override {
    if (Game.Link) Game.Link->Close();
    if (serving) {
      EXPECT_TRUE(server.Finish(10000)) << server.Report();
    }
    Windows = WindowState{};
    WindowHooks = WindowServices{};
    // The world is reset here as well, because /join and the zone type change World and some tests
    // set it directly.
    World = WorldState{};
    StatusTest::TearDown();
  }

  // A server that records every frame, answers the skin and sound changes
  // with the next queued number (as two pieces, a byte and three) and serves
  // "do:" from `files`, until "fin".
  void Serve() {
    // The static flag means SDLNet_Init runs once per process, the first time any test serves. A
    // failed init fails every later Serve as well.
    static const bool netReady = SDLNet_Init() == 0;
    ASSERT_TRUE(netReady);
    serving = true;
    server.Run([this](test::Session& s) {
      for (;;) {
        const std::string text = s.Next();
        if (text == "fin") return;
        // The code is the text before the first ':'. Frames without a colon, such as "fin" and the
        // "--" markers, keep their whole text, because find returns npos and substr(0, npos) takes
        // everything.
        const std::string code = text.substr(0, text.find(':'));
        // These four codes are the ones /skin, /sndatt, /sndwnd and /sndmag send in the command
        // table. Each gets the next queued number. An empty queue answers 0, which the change
        // tests treat as a refusal.
        if (code == "98" || code == "200" || code == "201" || code == "202") {
          std::int32_t answer = 0;
          {
            // The lock guards answers and files, which the test thread fills while the handler
            // reads them on the server's thread.
            std::lock_guard<std::mutex> lock(mu);
            if (!answers.empty()) {
              answer = answers.front();
              answers.erase(answers.begin());
            }
          }
          // The answer goes out little-endian. For example, 0x01020304 becomes the bytes 04 03 02
          // 01.
          const char b[4] = {static_cast<char>(answer & 0xFF), static_cast<char>((answer >> 8) & 0xFF),
                             static_cast<char>((answer >> 16) & 0xFF), static_cast<char>((answer >> 24) & 0xFF)};
          // One byte, a 20 ms pause, then three bytes. The client must put the 4-byte answer
          // together across two reads.
          s.Raw(std::string(b, 1));
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          s.Raw(std::string(b + 1, 3));
        } else if (code == "do") {
          std::lock_guard<std::mutex> lock(mu);
          s.SendChunks(files[text.substr(3)]);
        }
      }
    });
    // The connection uses the fixture's fake clock. The receive timeout is set, and the read pause
    // is set to zero.
    Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server.Port()), clock_);
    Game.Link->SetReceiveTimeout(5000);
    Game.Link->SetReadPause(0);
  }
  // Every frame the server received after the client's "fin".
  std::vector<std::string> Received() {
    // Sending "fin" ends the handler's loop so Finish can return. Clearing serving stops TearDown
    // from waiting on the same server a second time.
    Game.Link->SendMsg("fin");
    EXPECT_TRUE(server.Finish(10000)) << server.Report();
    serving = false;
    auto all = server.Received();
    // The server records the "fin" frame itself, so it is dropped here to leave only what the code
    // under test sent.
    if (!all.empty() && all.back() == "fin") all.pop_back();
    return all;
  }

  // Types the line into an open chat line and sends it with Return.
  void Send(const std::string& line) {
    // The line is set directly instead of being typed. This lets characters that SaisieTexte would
    // refuse, such as '/' from the keyboard row, still reach the command parser.
    Game.ChatInputOpen = true;
    Game.InputLine = line;
    ChatKey(Game, Key(SDLK_RETURN, 13));
  }

  test::TestServer server;
  bool serving = false;
  std::mutex mu;
  // Queued answers are used front first, one for each change frame, in the order the frames
  // arrive.
  std::vector<std::int32_t> answers;
  std::map<std::string, std::string> files;
  // What reached the message history (notices and echoes).
  const std::vector<std::string>& History() const { return Windows.ChatHistory; }
  // The log window that shows a notice.
  TServMessage* Log() const { return dynamic_cast<TServMessage*>(Program.ServMessageWindow.get()); }
};

// If there is no space, RestOf returns the whole line while RestOrEmpty returns "". Both keep
// everything after the first space, leading spaces included, so "/ignore  Bob" gives " Bob".
// CleanText drops control characters and collapses runs of whitespace; TrimText only cuts the two
// ends.
TEST(ChatArguments, RestCleanAndTrim) {
  EXPECT_EQ(RestOf("/where"), "/where");
  EXPECT_EQ(RestOf("/where Bob le grand"), "Bob le grand");
  EXPECT_EQ(RestOrEmpty("/ignore"), "");
  EXPECT_EQ(RestOrEmpty("/ignore  Bob"), " Bob");
  EXPECT_EQ(CleanText("  hello   all "), "hello all");
  EXPECT_EQ(CleanText("\t\x01 a  b\r\n"), "a b");
  EXPECT_EQ(CleanText("   "), "");
  EXPECT_EQ(TrimText(" a  b "), "a  b");
}

// Of the codes 0 to 255, exactly 109 are accepted. Anything at 0x100 or above is refused, even
// 0x1E9, whose low byte 0xE9 is accepted on its own.
TEST(AllowedChatChar, The109Characters) {
  int count = 0;
  for (std::uint32_t c = 0; c < 256; ++c) count += AllowedChatChar(c) ? 1 : 0;
  EXPECT_EQ(count, 109);
  for (std::uint32_t c : {0x5Bu, 0x5Du, 0x60u, 0x7Cu, 31u, 127u, 0xE1u, 0x100u, 0x1E9u}) EXPECT_FALSE(AllowedChatChar(c)) << c;
  for (std::uint32_t c : {0x20u, 0x7Eu, 0x61u, 0xA3u, 0xE9u, 0xFCu}) EXPECT_TRUE(AllowedChatChar(c)) << c;
}

// Each case starts from its own line and mode and presses one key. Keypad keys carry no character,
// so their digit or sign comes from the key code. The line stops at 70 characters. A numeric
// prompt takes digits only, keypad digits included.
TEST_F(ChatTest, TypingIntoTheLine) {
  struct Case {
    const char* what;
    std::string before;
    int key;
    std::uint16_t unicode;
    bool numeric;
    std::string after;
  };
  const std::string full(70, 'x');
  const Case cases[] = {
      {"a letter", "ab", SDLK_c, 'c', false, "abc"},
      {"an accented letter", "", SDLK_e, 0xE9, false, "\xE9"},
      {"a bracket", "ab", SDLK_LEFTBRACKET, '[', false, "ab"},
      {"a closing bracket", "ab", SDLK_RIGHTBRACKET, ']', false, "ab"},
      {"a bar", "ab", SDLK_BACKSLASH, '|', false, "ab"},
      {"beyond Latin-1, whose low byte is 'i'", "ab", SDLK_UNKNOWN, 0x169, false, "ab"},
      {"beyond Latin-1, whose low byte is an accent", "ab", SDLK_UNKNOWN, 0x1E9, false, "ab"},
      {"the 71st character", full, SDLK_a, 'a', false, full},
      {"backspace", "abc", SDLK_BACKSPACE, 8, false, "ab"},
      {"backspace on nothing", "", SDLK_BACKSPACE, 8, false, ""},
      {"keypad 5", "1", SDLK_KP5, 0, false, "15"},
      {"keypad signs", "", SDLK_KP_DIVIDE, 0, false, "/"},
      {"keypad plus", "", SDLK_KP_PLUS, 0, false, "+"},
      {"return", "ab", SDLK_RETURN, 13, false, "ab"},
      {"a key without character", "ab", SDLK_F3, 0, false, "ab"},
      {"a digit into a numeric prompt", "4", SDLK_2, '2', true, "42"},
      {"a letter into a numeric prompt", "4", SDLK_a, 'a', true, "4"},
      {"keypad digit into a numeric prompt", "4", SDLK_KP0, 0, true, "40"},
      {"keypad sign into a numeric prompt", "4", SDLK_KP_MINUS, 0, true, "4"},
  };
  for (const Case& c : cases) {
    Game.InputLine = c.before;
    // Both flags follow the case, so a numeric case is also in input mode.
    Game.InputMode = Game.NumericInput = c.numeric;
    SaisieTexte(Game, Key(c.key, c.unicode));
    EXPECT_EQ(Game.InputLine, c.after) << c.what;
  }
}

TEST_F(ChatTest, ChatKeysOpenWithTheirPrefill) {
  Game.LastChatLine = "bonjour";
  struct Case {
    int key;
    std::string whisper;
    std::string line;
  };
  // Return and keypad Enter open an empty line. F3 reopens the last said line, F4 opens "/msg "
  // plus the last whisper partner when there is one, and F6 and F7 open the guild and party
  // prefixes. Each replaces the leftover "reste".
  const Case cases[] = {{SDLK_RETURN, "", ""},          {SDLK_KP_ENTER, "", ""},     {SDLK_F3, "", "bonjour"},
                        {SDLK_F4, "", "/msg "},         {SDLK_F4, "Bob", "/msg Bob "}, {SDLK_F6, "", "/guild "},
                        {SDLK_F7, "", "/party "}};
  for (const Case& c : cases) {
    Game.ChatInputOpen = false;
    Game.InputLine = "reste";
    Game.LastWhisperName = c.whisper;
    ChatKey(Game, Key(c.key));
    EXPECT_TRUE(Game.ChatInputOpen) << c.key;
    EXPECT_EQ(Game.InputLine, c.line) << c.key;
  }

  // A window that owns the keyboard keeps the line closed.
  bool GameState::*flags[] = {&GameState::MenuOpen, &GameState::EchangeOpen, &GameState::CoffreOpen,
                              &GameState::SelectionActive, &GameState::YesNoOpen};
  for (auto flag : flags) {
    Game.ChatInputOpen = false;
    Game.InputLine.clear();
    Game.*flag = true;
    ChatKey(Game, Key(SDLK_F6));
    EXPECT_FALSE(Game.ChatInputOpen);
    EXPECT_EQ(Game.InputLine, "");
    Game.*flag = false;
  }
}

// An empty line closes and sends no frame. It does not become the last chat line, so F3 has
// nothing to repeat afterwards.
TEST_F(ChatTest, ReturnOnAnEmptyLineClosesItAndSendsNothing) {
  Serve();
  Game.ChatInputOpen = true;
  ChatKey(Game, Key(SDLK_RETURN, 13));
  EXPECT_FALSE(Game.ChatInputOpen);
  EXPECT_EQ(Game.LastChatLine, "");
  EXPECT_TRUE(Received().empty());
}

TEST_F(ChatTest, ASaidLineIsSentEchoedAndShownInABubble) {
  Serve();
  auto* player = Add(new TPlayer());
  Player = player;
  // The earlier bubble is registered as the player's speech so the test can check that a new line
  // kills it and takes its place.
  auto* old = Add(new TSaid("avant", player));
  player->Parle = old;
  Game.ChatLines = 5;
  // The 100 characters exceed kSaidMaxLength only if that constant is smaller. The bubble keeps
  // the cut text, while the frame and the echo keep the whole line.
  const std::string line = std::string(60, 'a') + std::string(40, 'b');  // 100 characters
  Send(line);
  EXPECT_FALSE(Game.ChatInputOpen);
  EXPECT_EQ(Game.InputLine, "");
  EXPECT_EQ(Game.LastChatLine, line);
  EXPECT_TRUE(old->IsDead);
  auto* bubble = dynamic_cast<TSaid*>(player->Parle.get());
  ASSERT_NE(bubble, nullptr);
  EXPECT_NE(bubble, old);
  EXPECT_EQ(bubble->Texte, line.substr(0, kSaidMaxLength));
  EXPECT_GE(SpriteEngine->Sprites.IndexOf(bubble), 0);

  // The echo is cut into 66 characters and the rest.
  const std::string echo = "[0]Aldric : " + line;
  ASSERT_EQ(Windows.ChatHistory.size(), 2u);
  EXPECT_EQ(Windows.ChatHistory[0], echo.substr(0, 66));
  EXPECT_EQ(Windows.ChatHistory[1], echo.substr(66));

  // A fresh token sequence gives the same first chat token the client drew, so the expected frame
  // can be built here.
  MessageTokens tokens;
  EXPECT_EQ(Received(), std::vector<std::string>{"73:Aldric,3," + std::to_string(tokens.Next(TokenKind::Chat)) + ",2," + line});
}

TEST(ChatEcho, PiecesDropTheOldestBeyondTheLogSize) {
  std::vector<std::string> history = {"1", "2", "3", "4"};
  // The 140 characters are cut into 66, 66 and 8. With the 4 old entries that makes 7, so "1" and
  // "2" are dropped to keep 5.
  AddEchoPieces(history, 5, std::string(140, 'x'));
  ASSERT_EQ(history.size(), 5u);
  EXPECT_EQ(history[0], "3");
  EXPECT_EQ(history[2], std::string(66, 'x'));
  EXPECT_EQ(history[3], std::string(66, 'x'));
  EXPECT_EQ(history[4], std::string(8, 'x'));
  history.clear();
  // Exactly 66 characters give one piece, with no empty piece after it.
  AddEchoPieces(history, 22, std::string(66, 'y'));
  EXPECT_EQ(history, std::vector<std::string>{std::string(66, 'y')});
}

// The said line only produces a notice, which also opens the log window. The /count command is
// still sent.
TEST_F(ChatTest, BlockedDialogueRefusesSaidLinesButNotCommands) {
  Serve();
  Game.Joueur.BloqueDialogue = true;
  Send("bonjour");
  Send("/count");
  EXPECT_EQ(History(), std::vector<std::string>{"Dialogue normal impossible ici"});
  EXPECT_NE(Log(), nullptr);
  EXPECT_EQ(Received(), std::vector<std::string>{"30:Aldric,3"});
}

TEST_F(ChatTest, EveryCommandSendsItsMessage) {
  struct Case {
    const char* line;
    const char* sent;  // "" for nothing; "{T}" stands for the next chat token
  };
  // Some behaviours worth noting: "/where" alone sends "/where", because RestOf returns the whole
  // line. /join uppercases the text and drops everything but letters and digits. A name without a
  // message, a path with '/', an unknown word and a case mismatch send nothing.
  const Case cases[] = {
      {"/guild  hello   all ", "21:Aldric,3,{T},hello all"},
      {"/party on y va", "63:Aldric,3,{T},on y va"},
      {"/where", "25:Aldric,3,/where"},
      {"/where Bob", "25:Aldric,3,Bob"},
      {"/awhere Bob", "26:Aldric,3,Bob"},
      {"/reput Bob", "33:Aldric,3,Bob"},
      {"/lvl Bob", "40:Aldric,3,Bob"},
      {"/msg Bob salut", "20:Aldric,3,Bob salut"},
      {"/msg  Bob   salut   toi ", "20:Aldric,3,Bob salut toi"},
      {"/msg Bob salut ", "20:Aldric,3,Bob salut"},
      {"/amsg Bob hep", "22:Aldric,3,Bob hep"},
      {"/msg Bob", ""},
      {"/msg", ""},
      {"/count", "30:Aldric,3"},
      {"/ignore", "31:Aldric,3,"},
      {"/ignore Bob", "31:Aldric,3,Bob"},
      {"/echignore", "72:Aldric,3"},
      {"/noobject", "75:Aldric,3"},
      {"/time", ""},
      {"/join les-Loups 2", "81:Aldric,3,LESLOUPS2"},
      {"/kick Bob", "230:Aldric,3,Bob"},
      {"/kd Bob", "234:Aldric,3,Bob"},
      {"/grey", ""},
      {"/admin redemarrage", "240:Aldric,3,redemarrage"},
      {"/annonce fete, ce soir", "241:Aldric,3,fete, ce soir"},
      {"/map Prairie", "242:Aldric,3,Prairie"},
      {"/ban Bob", "243:Aldric,3,Bob"},
      {"/go Bob", "244:Aldric,3,Bob"},
      {"/nopk", "245:Aldric,3"},
      {"/vision", "246:Aldric,3"},
      {"/skin x.png", "98:Aldric,3,Chipset\\x.png"},
      {"/sndatt coup.wav", "200:Aldric,3,Sound\\coup.wav"},
      {"/sndwnd aie.wav", "201:Aldric,3,Sound\\aie.wav"},
      {"/sndmag sort.wav", "202:Aldric,3,Sound\\sort.wav"},
      {"/skin ../../etc/passwd", ""},  // never asked for
      {"/sndatt a/b.wav", ""},
      {"/skin", ""},                   // the rest is the whole line: "Chipset\/skin"
      {"/skin   ", ""},
      {"/GUILD hello", ""},            // the words compare exactly
      {"/inconnu x", ""},
      {"/ guild", ""},
  };
  // The 98 to 202 cases are answered 0, because no answers are queued, so each change is refused
  // after its frame is recorded.
  Serve();
  MessageTokens tokens;
  std::vector<std::vector<std::string>> expected;
  for (const Case& c : cases) {
    Send(c.line);
    // A "--" marker follows every line so the recorded frames can be split into one group per
    // case.
    Game.Link->SendMsg("--");
    std::string sent = c.sent;
    // Only the guild and party lines draw a chat token. They draw in table order, matching the
    // client's own order.
    if (const auto t = sent.find("{T}"); t != std::string::npos)
      sent.replace(t, 3, std::to_string(tokens.Next(TokenKind::Chat)));
    expected.push_back(sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{sent});
  }
  // Grouping starts with one group and opens a new one at each marker. N markers give N + 1
  // groups, and the last one stays empty.
  std::vector<std::vector<std::string>> got(1);
  for (const std::string& text : Received()) {
    if (text == "--")
      got.emplace_back();
    else
      got.back().push_back(text);
  }
  ASSERT_EQ(got.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << cases[i].line;
  EXPECT_FALSE(Game.Quitter);
}

TEST_F(ChatTest, NoticesOfTheCommands) {
  // Zone type 5 refuses /join. The skin and sounds are preset to the values typed below, so each
  // change is refused locally with a notice instead of being sent.
  World.ZoneType = 5;
  Game.Joueur.Skin = "Chipset\\x.png";
  Game.Joueur.SonAttaque = "Sound\\a.wav";
  Game.Joueur.SonBlessure = "Sound\\b.wav";
  Game.Joueur.SonConcentration = "Sound\\c.wav";
  Send("/join ici");
  Send("/grey");
  Send("/grey");
  Send("/skin x.png");
  Send("/sndatt a.wav");
  Send("/sndwnd b.wav");
  Send("/sndmag c.wav");
  Game.Joueur.BloqueChangeSkin = true;
  Send("/skin y.png");
  Send("/time");
  const std::vector<std::string>& notices = History();
  ASSERT_EQ(notices.size(), 9u);
  // There are nine notices: the first eight are fixed texts, and the last, from /time, is a date
  // and time checked by pattern.
  EXPECT_EQ(std::vector<std::string>(notices.begin(), notices.end() - 1),
            (std::vector<std::string>{"Impossible en zone pvp...", "Grey on", "Grey off",
                                      "Vous poss\xE9" "dez d\xE9j\xE0 cette skin!",
                                      "Vous poss\xE9" "dez d\xE9j\xE0 ce son d'attaque!",
                                      "Vous poss\xE9" "dez d\xE9j\xE0 ce son de blessure!",
                                      "Vous poss\xE9" "dez d\xE9j\xE0 ce son de concentration!",
                                      "Impossible de changer de skin ici..."}));
  EXPECT_TRUE(std::regex_match(notices.back(), std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)"))) << notices.back();
  EXPECT_FALSE(Game.Grey);
  EXPECT_EQ(Game.Groupe, "");
}

TEST_F(ChatTest, JoinSetsTheGroupAndMarksTheChange) {
  int refreshed = 0;
  WindowHooks.RefreshEvents = [&] { ++refreshed; };
  World.ZoneType = 1;
  // The 121 typed characters lose the hyphen and are uppercased. The result is cut to 100: 60 A's
  // and 40 B's.
  Send("/join " + std::string(60, 'a') + "-" + std::string(60, 'b'));
  EXPECT_EQ(Game.Groupe, std::string(60, 'A') + std::string(40, 'B'));
  EXPECT_TRUE(Game.GroupeChange);
  EXPECT_EQ(refreshed, 1);
}

TEST_F(ChatTest, WhisperPartnerAndF4) {
  Serve();
  Send("/msg Bob salut");
  EXPECT_EQ(Game.LastWhisperName, "Bob");
  ChatKey(Game, Key(SDLK_F4));
  EXPECT_EQ(Game.InputLine, "/msg Bob ");
  // "/msg Bob " has a name but no message, so nothing is sent, yet the partner stays Bob.
  ChatKey(Game, Key(SDLK_RETURN, 13));  // "/msg Bob " sends nothing and keeps Bob
  EXPECT_EQ(Game.LastWhisperName, "Bob");
  // /amsg sets the partner too, even when surrounded by extra spaces. "/msg" alone leaves the
  // partner unchanged.
  Send("/amsg  Lea ");
  EXPECT_EQ(Game.LastWhisperName, "Lea");
  Send("/msg");
  EXPECT_EQ(Game.LastWhisperName, "Lea");
  EXPECT_EQ(Received(), std::vector<std::string>{"20:Aldric,3,Bob salut"});
}

TEST_F(ChatTest, TheSixthIdenticalLineEndsTheGameAndIsStillHandled) {
  struct Case {
    std::string line;
    bool quits;
  };
  const Case cases[] = {{"bonjour", true}, {"/msg Bob re", true}, {"/guild re", true},
                        {"/count", false}, {"/where Bob", false}, {"/sndwnd aie.wav", true}};
  for (const Case& c : cases) {
    Game.Quitter = false;
    // The last line and the repeat count are reset for each case, so each case counts its own six
    // sends.
    Game.LastChatLine.clear();
    Game.ChatRepeatCount = 0;
    for (int i = 1; i <= 5; ++i) Send(c.line);
    EXPECT_FALSE(Game.Quitter) << c.line;
    Send(c.line);
    // The sixth identical line still runs, since LastChatLine is set. Said lines, /msg, /guild and
    // /sndwnd end the game; /count and /where do not.
    EXPECT_EQ(Game.Quitter, c.quits) << c.line;
    EXPECT_EQ(Game.LastChatLine, c.line);
  }
  // Another line in between starts the count again.
  Game.Quitter = false;
  Game.ChatRepeatCount = 0;
  for (int i = 0; i < 5; ++i) Send("a");
  // "b" breaks the run, so neither run of five "a" lines reaches six.
  Send("b");
  for (int i = 0; i < 5; ++i) Send("a");
  EXPECT_FALSE(Game.Quitter);
  EXPECT_EQ(Windows.ChatHistory.size(), 5u);  // the echoes, within the log's size
}

TEST(TypedGold, WholeNumberWithoutWrapping) {
  struct Case {
    const char* text;
    std::int64_t amount;
  };
  // Surrounding spaces and leading zeros are accepted. Any other character or a sign gives 0.
  // Values beyond INT64_MAX are clamped, not wrapped.
  const Case cases[] = {{"", 0},         {"0", 0},      {"10009", 10009},    {"  42 ", 42},    {"007", 7},
                        {"12a", 0},      {"-5", 0},     {"9223372036854775807", INT64_MAX},
                        {"9223372036854775808", INT64_MAX}, {"99999999999999999999999999", INT64_MAX}};
  for (const Case& c : cases) EXPECT_EQ(ParseTypedGold(c.text), c.amount) << c.text;
}

TEST_F(ChatTest, GoldTypingEditsTheShownAmount) {
  // Typing starts from the shown amount: "1000" plus '9' gives 10009. A refused letter returns
  // nullopt and restores "1000".
  EXPECT_EQ(TypeGold(Game, Key(SDLK_9, '9'), 1000), 10009);
  EXPECT_EQ(Game.InputLine, "10009");
  EXPECT_EQ(TypeGold(Game, Key(SDLK_a, 'a'), 1000), std::nullopt);  // a letter is taken back
  EXPECT_EQ(Game.InputLine, "1000");
  // Backspace on "7" leaves nothing, which reads as 0 and is shown as "0".
  EXPECT_EQ(TypeGold(Game, Key(SDLK_BACKSPACE, 8), 7), 0);
  EXPECT_EQ(Game.InputLine, "0");
  EXPECT_EQ(TypeGold(Game, Key(SDLK_KP3), 0), 3);  // "03"
  // A digit that would overflow clamps to INT64_MAX.
  EXPECT_EQ(TypeGold(Game, Key(SDLK_9, '9'), INT64_MAX), INT64_MAX);
}

TEST_F(ChatTest, KeyEventsReachTheChatLineThroughItsHooks) {
  // InstallRoomLinks connects HandleEvent to the chat line: Return opens it, letters are typed
  // into it, and Escape closes it.
  InstallRoomLinks();
  HandleEvent(Key(SDLK_RETURN, 13));
  EXPECT_TRUE(Game.ChatInputOpen);
  HandleEvent(Key(SDLK_h, 'h'));
  HandleEvent(Key(SDLK_i, 'i'));
  EXPECT_EQ(Game.InputLine, "hi");
  HandleEvent(Key(SDLK_ESCAPE, 27));
  EXPECT_FALSE(Game.ChatInputOpen);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// The player starts on the fallback sheet. A new sheet whose frames start at index 100 and a sound
// file are written locally, so accepted changes need no download.
class ChangeTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    Game.Joueur.Skin = "Chipset\\guerrier01.png";
    Game.SkinSurface = LoadImage(dir_ / "Chipset\\guerrier01.png", true);
    ASSERT_NE(Game.SkinSurface, nullptr);
    test::WritePng(dir_ / "Chipset\\neuf.png", test::CharacterSheet(24, 32, 6, 4, 100));
    test::WriteFile(dir_ / "Sound\\aie.wav", "RIFF");
  }
  // The palette index of the new sheet's first frame, past its transparent corner.
  static Uint32 FirstFrame(SDL_Surface* s) { return GetPixel(s, 4, 4); }
};

TEST_F(ChangeTest, AcceptedSoundAndSkinReadTheirRawAnswerWhateverItsPieces) {
  // Both answers are non-zero and so count as acceptances. Each arrives as a byte and then three.
  answers = {1, 0x01020304};
  Serve();
  auto* player = Add(new TPlayer());
  Player = player;
  Send("/sndwnd aie.wav");
  EXPECT_EQ(Game.Joueur.SonBlessure, "Sound\\aie.wav");
  Send("/skin neuf.png");
  EXPECT_EQ(Game.Joueur.Skin, "Chipset\\neuf.png");
  EXPECT_EQ(FirstFrame(Game.SkinSurface), 100u);
  // An accepted skin kills the old player sprite and adds a new one, which becomes Player.
  EXPECT_TRUE(player->IsDead);
  ASSERT_TRUE(Player);
  EXPECT_NE(Player.get(), player);
  EXPECT_GE(SpriteEngine->Sprites.IndexOf(Player.get()), 0);
  // Both files were there: nothing was fetched, and nothing is left unread.
  EXPECT_EQ(Received(), (std::vector<std::string>{"201:Aldric,3,Sound\\aie.wav", "98:Aldric,3,Chipset\\neuf.png"}));
}

TEST_F(ChangeTest, RefusedChangeKeepsEverything) {
  // Two zero answers refuse both changes. The skin, the sound, the surface and the sprite all
  // stay, and only the two frames are sent.
  answers = {0, 0};
  Serve();
  SDL_Surface* before = Game.SkinSurface;
  auto* player = Add(new TPlayer());
  Player = player;
  Send("/skin neuf.png");
  Send("/sndatt aie.wav");
  EXPECT_EQ(Game.Joueur.Skin, "Chipset\\guerrier01.png");
  EXPECT_EQ(Game.Joueur.SonAttaque, "");
  EXPECT_EQ(Game.SkinSurface, before);
  EXPECT_FALSE(player->IsDead);
  EXPECT_EQ(Player.get(), player);
  EXPECT_EQ(Received().size(), 2u);
}

TEST_F(ChangeTest, WhileADoubleStandsInOnlyTheSkinChanges) {
  answers = {1};
  Serve();
  // With no player sprite, the skin and its picture still change, but no sprite is created.
  // Received is called only to stop the server.
  ASSERT_FALSE(Player);
  Send("/skin neuf.png");
  EXPECT_EQ(Game.Joueur.Skin, "Chipset\\neuf.png");
  EXPECT_EQ(FirstFrame(Game.SkinSurface), 100u);
  EXPECT_FALSE(Player);
  EXPECT_EQ(SpriteEngine->Sprites.Count(), 0);
  Received();
}

TEST_F(ChangeTest, ASkinThatFailsToLoadKeepsTheOldPicture) {
  answers = {1};
  // The sheet is not on disk, so the client asks for it with "do:". The text served back fails to
  // load as a picture.
  files["Chipset\\casse.png"] = "pas une image";
  Serve();
  SDL_Surface* before = Game.SkinSurface;
  auto* player = Add(new TPlayer());
  Player = player;
  Send("/skin casse.png");
  EXPECT_EQ(Game.SkinSurface, before);
  // The recorded name changes even though the picture does not.
  EXPECT_EQ(Game.Joueur.Skin, "Chipset\\casse.png");  // the server's record
  EXPECT_EQ(Received(), (std::vector<std::string>{"98:Aldric,3,Chipset\\casse.png", "do:Chipset\\casse.png"}));
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(ChatTest, TheEchoGoesIntoAnOpenLogWindow) {
  // With server messages kept and a log window open, the echo is cut by that window's width
  // instead of into 66-character pieces. The cut pieces still join back into the whole echo.
  Game.KeepServerMessages = true;
  Game.ChatLines = 5;
  auto* log = Add(new TServMessage("", 0));
  Program.ServMessageWindow = log;
  Send(std::string(100, 'z'));
  // The window's own cut (by width) applies, and it stays the same window.
  ASSERT_FALSE(History().empty());
  EXPECT_EQ(History().front().substr(0, 12), "[0]Aldric : ");
  EXPECT_EQ(Log(), log);
  std::string joined;
  for (const std::string& line : History()) joined += line;
  EXPECT_EQ(joined, "[0]Aldric : " + std::string(100, 'z'));
}

}  // namespace
}  // namespace qm
