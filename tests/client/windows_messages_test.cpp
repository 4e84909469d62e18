// The message log, the script's message box, question box and text prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/graphics/text.h"
#include "client/windows/input_string.h"
#include "client/windows/message_history.h"
#include "client/windows/message_log.h"
#include "client/windows/question_box.h"
#include "client/windows/script_message.h"
#include "tests/client/window_harness.h"

namespace qm {
namespace {

using test::WindowTest;

class MessageLogTest : public WindowTest {};

// Each notice reuses the one TServMessage held by Program.ServMessageWindow, while ChatHistory
// keeps all eleven lines. The window lives 300 frames: it survives 299 more and is released in the
// next, which also empties ServMessageWindow.
TEST_F(MessageLogTest, ElevenNoticesLeaveOneWindowWithTheLastFiveLinesFor301Frames) {
  for (int i = 0; i < 11; ++i) {
    ShowServerMessage("avis " + std::to_string(i));
    Frame();
  }
  auto logs = All<TServMessage>();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(Program.ServMessageWindow.get(), logs[0]);
  EXPECT_EQ(logs[0]->W, 288);
  EXPECT_EQ(logs[0]->H, 56);
  EXPECT_EQ(logs[0]->X, 16);
  EXPECT_EQ(logs[0]->Y, 168);
  EXPECT_EQ(logs[0]->Z, 400);
  EXPECT_EQ(logs[0]->Duree, 300);
  EXPECT_EQ(Windows.ChatHistory.size(), 11u);

  SpriteRef<TSprite> log = logs[0];
  Frames(299);  // 300 draws in all
  EXPECT_TRUE(log);
  Frame();
  EXPECT_FALSE(log);
  EXPECT_FALSE(Program.ServMessageWindow);
}

// With KeepServerMessages set and 22 chat lines, the log is made 224 pixels tall at the top of the
// screen. Unlike the timed log, it is still the same object after 400 frames, well past a Duree of
// 300.
TEST_F(MessageLogTest, TheKeptLogIsRedrawnInPlaceAndItsLinesMoveUp) {
  Game.KeepServerMessages = true;
  Game.ChatLines = 22;
  Program.ServMessageWindow = AddToEngine(new TServMessage("", 0));
  auto* log = dynamic_cast<TServMessage*>(Program.ServMessageWindow.get());
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->H, 224);
  EXPECT_EQ(log->Y, 0);
  EXPECT_TRUE(Windows.ChatHistory.empty());

  ShowServerMessage("premier");
  Frame();
  // A copy is taken because the log redraws into the same Image, so "before" must hold the state
  // after only the first line.
  SDL_Surface* before = SDL_ConvertSurface(log->Image, log->Image->format, 0);
  ShowServerMessage("second");
  Frames(400);
  EXPECT_EQ(Program.ServMessageWindow.get(), log);
  EXPECT_EQ(All<TServMessage>().size(), 1u);
  // Row 0 now holds what row 1 will show next: the first line moved up, so
  // row 0 still shows "premier" and row 1 "second"; row 1 was blank before.
  auto rowInk = [](SDL_Surface* s, int row) {
    int ink = 0;
    for (int y = row * 10 + 2; y < row * 10 + 9; ++y)
      for (int x = 3; x < 60; ++x) ink += GetPixel(s, x, y) == GetPixel(s, 100, 100) ? 0 : 1;
    return ink;
  };
  EXPECT_GT(rowInk(before, 0), 0);
  EXPECT_EQ(rowInk(before, 1), 0);
  EXPECT_GT(rowInk(log->Image, 1), 0);
  SDL_FreeSurface(before);
  EXPECT_EQ(Windows.ChatHistory, (std::vector<std::string>{"premier", "second"}));
}

// A '[' followed by a digit gives that channel, and the text after the closing ']'. "[1" with no
// ']' gives channel 1 and empty text. A non-digit after '[', or a lone '[', gives -1 and the whole
// line. Channels 0 to 5 each have their own colour; 6 and 9 give white.
TEST_F(MessageLogTest, ChannelTagsAndLinesWithoutADigit) {
  struct Case {
    std::string line;
    int channel;
    std::string text;
  };
  for (const Case& k : std::vector<Case>{{"[1]Bob : salut", 1, "Bob : salut"},
                                         {"[5]Serveur: fin", 5, "Serveur: fin"},
                                         {"[9]x", 9, "x"},
                                         {"[1", 1, ""},
                                         {"[a]Bob : salut", -1, "[a]Bob : salut"},
                                         {"[", -1, "["},
                                         {"sans tag", -1, "sans tag"}}) {
    const HistoryLine h = SplitHistoryLine(k.line);
    EXPECT_EQ(h.Channel, k.channel) << k.line;
    EXPECT_EQ(h.Text, k.text) << k.line;
  }
  struct Colour {
    int channel;
    Uint8 r, g, b;
  };
  for (const Colour& c : std::vector<Colour>{{0, 255, 255, 192},
                                             {1, 94, 255, 67},
                                             {2, 255, 164, 89},
                                             {3, 64, 255, 255},
                                             {4, 250, 182, 248},
                                             {5, 255, 175, 175},
                                             {6, 255, 255, 255},
                                             {9, 255, 255, 255}}) {
    const SDL_Color got = ChannelColour(c.channel);
    EXPECT_EQ(got.r, c.r) << c.channel;
    EXPECT_EQ(got.g, c.g) << c.channel;
    EXPECT_EQ(got.b, c.b) << c.channel;
  }
}

// The same line is drawn with and without the "[1]" tag. Pixels may differ only left of
// speakerEnd, which is 3 plus the width of "Bob :". The text after the speaker must match exactly.
TEST_F(MessageLogTest, TheSpeakerPartTakesItsChannelColourAndTheRestStaysWhite) {
  // Drawn into a true-colour copy so the colours are not bound to the skin's palette.
  auto render = [&](const std::string& line) {
    Windows.ChatHistory.clear();
    auto* log = new TServMessage(line, 0);
    SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE, log->Image->w, log->Image->h, 32, 0xFF0000, 0xFF00,
                                            0xFF, 0);
    SDL_BlitSurface(log->Image, nullptr, out, nullptr);
    // The box never entered the engine, so it is released here once its image has been copied.
    log->Release();
    return out;
  };
  SDL_Surface* tagged = render("[1]Bob : salut");
  SDL_Surface* plain = render("Bob : salut");
  const int speakerEnd = 3 + TextWidth(Game.Font, "Bob :");
  int differentInSpeaker = 0, differentInRest = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 200; ++x) {
      if (GetPixel(tagged, x, y) == GetPixel(plain, x, y)) continue;
      (x < speakerEnd ? differentInSpeaker : differentInRest) += 1;
    }
  EXPECT_GT(differentInSpeaker, 0);
  EXPECT_EQ(differentInRest, 0);
  SDL_FreeSurface(tagged);
  SDL_FreeSurface(plain);
}

// WindowClosed counts each notice sent to the script. OpenForScript sets the same wait state that
// the later tests check is cleared on close.
class ScriptBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ScriptWindows.WindowClosed = [this] { ++closedNotices; };
  }
  // Opened as the interpreter opens it.
  template <class T>
  T* OpenForScript(T* box) {
    engine->AddSprite(box);
    World.ScriptWaitSprite = box;
    World.ScriptWait = 2;
    return box;
  }
  int closedNotices = 0;
};

// Here "\\n" is the two characters backslash and n, and each one starts a row; rows are also cut
// every 65 characters, so a65 + "x" gives two rows. One to three rows keep the box 50 tall and
// five rows make it 60.
TEST_F(ScriptBoxTest, MessageRowsAreCutEvery65CharactersAndAtEachMarker) {
  struct Case {
    std::string text;
    std::vector<std::string> rows;
    int height;
  };
  const std::string a65(65, 'a'), b65(65, 'b');
  for (const Case& k : std::vector<Case>{
           {"Bonjour", {"Bonjour"}, 50},
           {a65 + b65, {a65, b65}, 50},
           {"premier\\n\\nsecond", {"premier", "", "second"}, 50},
           {"", {""}, 50},
           {"1\\n2\\n3\\n4\\n5", {"1", "2", "3", "4", "5"}, 60},
           {a65 + "x", {a65, "x"}, 50},
       }) {
    EXPECT_EQ(MessageRows(k.text), k.rows) << k.text;
    auto* box = new TMessage(k.text);
    EXPECT_EQ(box->H, k.height) << k.text;
    EXPECT_EQ(box->W, 320);
    EXPECT_EQ(box->Z, 420);
    box->Release();
  }
  // A script text of 40 lines stops at the screen's height.
  std::string many;
  for (int i = 0; i < 40; ++i) many += "ligne\\n";
  auto* box = new TMessage(many);
  EXPECT_EQ(box->H, 240);
  box->Release();
}

// With Return held, the box survives 16 frames and closes in the 17th. It clears ScriptWaitSprite
// and sends one notice without playing any sound.
TEST_F(ScriptBoxTest, MessageIgnoresTheConfirmForSixteenFramesThenClosesAndTellsTheScript) {
  auto* box = OpenForScript(new TMessage("Bonjour"));
  SpriteRef<TSprite> ref = box;
  Hold({K().KRETURN});
  Frames(16);
  EXPECT_TRUE(ref);
  EXPECT_EQ(closedNotices, 0);
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(World.ScriptWaitSprite);
  EXPECT_EQ(closedNotices, 1);
  EXPECT_TRUE(sounds.empty());
}

// Clearing ScriptWait instead of pressing a key closes the box at the same 17th frame.
TEST_F(ScriptBoxTest, MessageClosesWhenTheScriptNoLongerWaits) {
  auto* box = OpenForScript(new TMessage("Bonjour"));
  SpriteRef<TSprite> ref = box;
  World.ScriptWait = 0;
  Frames(16);
  EXPECT_TRUE(ref);
  Frame();
  EXPECT_FALSE(ref);
}

// Options are separated by the three characters quote, comma, quote. An empty option stops the
// split, so "Q','A','','B','C" keeps "','B','C" as a single option. A trailing separator adds no
// option, and a leading one leaves the question empty.
TEST_F(ScriptBoxTest, QueryTextsAsTable) {
  struct Case {
    std::string text;
    std::string question;
    std::vector<std::string> options;
  };
  for (const Case& k : std::vector<Case>{
           {"Qui es-tu ?','Un ami','Un ennemi", "Qui es-tu ?", {"Un ami", "Un ennemi"}},
           {"Oui ?','Oui", "Oui ?", {"Oui"}},
           {"Seule question", "Seule question", {}},
           {"Q','A','','B','C", "Q", {"A", "','B','C"}},
           {"Q','", "Q", {}},
           {"','A", "", {"A"}},
       }) {
    const QueryText q = ParseQuery(k.text);
    EXPECT_EQ(q.Question, k.question) << k.text;
    EXPECT_EQ(q.Options, k.options) << k.text;
  }
}

TEST_F(ScriptBoxTest, DownThenReturnChoosesTheSecondOptionWithTheRepeatTimings) {
  auto* box = OpenForScript(new TInputQuery("Qui es-tu ?','Un ami','Un ennemi"));
  EXPECT_TRUE(Game.InputMode);
  EXPECT_EQ(box->H, 48);
  EXPECT_EQ(box->Z, 400);
  EXPECT_EQ(box->NbOptions, 2);
  TCurseur* cursor = One<TCurseur>();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->Z, 401);
  EXPECT_EQ(cursor->W, 316);

  // The counter starts at 0: Down acts in the frame in which it reaches 10.
  Hold({K().KDOWN});
  Frames(10);
  EXPECT_EQ(cursor->Ligne, 0);
  EXPECT_EQ(cursor->Y, 18);
  Frame();
  EXPECT_EQ(cursor->Ligne, 1);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Cursor1.wav@1"}));
  // Down on the last option: nothing, no sound.
  Frames(30);
  EXPECT_EQ(cursor->Ligne, 1);
  EXPECT_EQ(cursor->Y, 33);
  EXPECT_TRUE(TakeSounds().empty());

  SpriteRef<TSprite> boxRef = box, cursorRef = cursor;
  // Return answers and kills within a single frame: QueryAnswer holds the option's text and
  // InputMode is cleared.
  Hold({K().KRETURN});
  Frame();
  EXPECT_EQ(ScriptWindows.QueryAnswer, "Un ennemi");
  EXPECT_FALSE(Game.InputMode);
  // Killed during the engine's move: drawn once more, released in the next frame.
  EXPECT_TRUE(boxRef->IsDead);
  EXPECT_TRUE(cursorRef->IsDead);
  Release();
  Frame();
  EXPECT_FALSE(boxRef);
  EXPECT_FALSE(cursorRef);
  EXPECT_FALSE(World.ScriptWaitSprite);
  EXPECT_EQ(closedNotices, 1);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Item1.wav@1"}));
  EXPECT_EQ(Windows.CompteurQuestion, 0);
}

// Five options give room for four steps. With Down held from a counter of 0, steps come at frames
// 11, 21, 31 and 41.
TEST_F(ScriptBoxTest, UpHeldRepeatsEveryTenFrames) {
  std::string text = "Q";
  for (int i = 0; i < 5; ++i) text += "','O" + std::to_string(i);
  OpenForScript(new TInputQuery(text));
  TCurseur* cursor = One<TCurseur>();
  ASSERT_NE(cursor, nullptr);
  Hold({K().KDOWN});
  std::vector<int> moves;
  for (int f = 1; f <= 45; ++f) {
    const int before = cursor->Ligne;
    Frame();
    if (cursor->Ligne != before) moves.push_back(f);
  }
  EXPECT_EQ(moves, (std::vector<int>{11, 21, 31, 41}));
}

// A question with no options is 18 tall. Space closes it within 12 frames, and the old answer is
// replaced by an empty one.
TEST_F(ScriptBoxTest, AQuestionWithoutOptionsClosesOnConfirmWithAnEmptyAnswer) {
  ScriptWindows.QueryAnswer = "ancienne";
  auto* box = OpenForScript(new TInputQuery("Rien a choisir"));
  EXPECT_EQ(box->H, 18);
  SpriteRef<TSprite> ref = box;
  Hold({K().KSPACE});
  Frames(12);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ScriptWindows.QueryAnswer, "");
  EXPECT_FALSE(Game.InputMode);
  EXPECT_EQ(closedNotices, 1);
}

// Clearing InputMode from outside removes the box and its cursor within two frames. The script
// still gets an empty answer and one notice.
TEST_F(ScriptBoxTest, AQuestionWhoseInputModeIsClearedElsewhereClosesWithAnEmptyAnswer) {
  ScriptWindows.QueryAnswer = "ancienne";
  auto* box = OpenForScript(new TInputQuery("Q','A','B"));
  SpriteRef<TSprite> ref = box;
  SpriteRef<TSprite> cursor = One<TCurseur>();
  Frames(3);
  Game.InputMode = false;  // the "18" handler or a death
  Frame();
  Frame();
  EXPECT_FALSE(cursor);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ScriptWindows.QueryAnswer, "");
  EXPECT_FALSE(World.ScriptWaitSprite);
  EXPECT_EQ(closedNotices, 1);
}

// Of 30 options, the box keeps the first ones up to "option 13", so the count equals
// kQueryMaxOptions.
TEST_F(ScriptBoxTest, ALongQuestionStopsAtTheScreensHeight) {
  std::string text = "Q";
  for (int i = 0; i < 30; ++i) text += "','option " + std::to_string(i);
  auto* box = OpenForScript(new TInputQuery(text));
  EXPECT_EQ(box->NbOptions, kQueryMaxOptions);
  EXPECT_LE(box->H, 240);
  EXPECT_EQ(box->Options.back(), "option 13");
}

// The prompt is not registered as the script's wait sprite, and InputMode is set by hand here.
TEST_F(ScriptBoxTest, PromptHandsTheTypedLineBackOnReturn) {
  Game.InputMode = true;
  auto* prompt = new TInputString("Ton nom ?");
  engine->AddSprite(prompt);
  SpriteRef<TSprite> ref = prompt;
  EXPECT_EQ(prompt->W, 320);
  EXPECT_EQ(prompt->H, 30);
  EXPECT_EQ(prompt->Z, 420);

  // Return on an empty line does nothing.
  Hold({K().KRETURN});
  Frames(5);
  EXPECT_TRUE(ref);
  EXPECT_FALSE(ScriptWindows.InputStringAnswer.has_value());

  Release();
  Game.InputLine = "Arthur";
  Frame();
  EXPECT_TRUE(ref);
  Hold({K().KRETURN});
  Frame();
  EXPECT_FALSE(ref);
  ASSERT_TRUE(ScriptWindows.InputStringAnswer.has_value());
  EXPECT_EQ(*ScriptWindows.InputStringAnswer, "Arthur");
  // A Return on a typed line hands it back, empties InputLine and sends one notice.
  EXPECT_EQ(Game.InputLine, "");
  EXPECT_FALSE(Game.InputMode);
  EXPECT_EQ(closedNotices, 1);
}

// With InputMode cleared elsewhere, the prompt closes even with "12" typed. It gives no answer and
// sends no notice.
TEST_F(ScriptBoxTest, APromptWhoseInputModeIsClearedElsewhereCloses) {
  Game.InputMode = true;
  auto* prompt = new TInputString("Combien ?");
  engine->AddSprite(prompt);
  SpriteRef<TSprite> ref = prompt;
  Frames(2);
  Game.InputMode = false;
  Game.InputLine = "12";
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(ScriptWindows.InputStringAnswer.has_value());
  EXPECT_EQ(closedNotices, 0);
}

// Like any killed sprite a prompt is drawn once more, as it was, and then
// released: killed from outside, or closing itself once InputMode was
// cleared elsewhere.
TEST_F(ScriptBoxTest, AKilledPromptIsDrawnInItsLastFrame) {
  // The lambda reads the top-left 320 by 30 pixels of the screen, the prompt's own size.
  const auto shot = [this] {
    std::vector<Uint32> pixels;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 320; ++x) pixels.push_back(GetPixel(screen, x, y));
    return pixels;
  };
  const std::vector<Uint32> blank(320 * 30, 0);
  for (const bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed" : "InputMode cleared");
    Game.InputMode = true;
    Game.InputLine = "Arthur";
    auto* prompt = new TInputString("Ton nom ?");
    engine->AddSprite(prompt);
    SpriteRef<TSprite> ref = prompt;
    // The screen is cleared before each frame so that a shot holds only that frame's drawing.
    SDL_FillRect(screen, nullptr, 0);
    Frame();
    const std::vector<Uint32> alive = shot();
    ASSERT_NE(alive, blank);

    if (killed)
      prompt->Kill();
    else
      Game.InputMode = false;
    SDL_FillRect(screen, nullptr, 0);
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(shot(), alive) << "drawn in its last frame as before";

    SDL_FillRect(screen, nullptr, 0);
    Frame();
    EXPECT_EQ(shot(), blank);
  }
  EXPECT_FALSE(ScriptWindows.InputStringAnswer.has_value());
  EXPECT_EQ(closedNotices, 0);
}

}  // namespace
}  // namespace qm
