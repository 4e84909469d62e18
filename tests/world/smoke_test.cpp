// The whole chain, as the main command runs it: qm_world_gen writes the demo
// world, qm_world_server serves it on a loopback address, the launcher's
// logic brings a fresh program folder up to date from it (the client
// program included) and starts the client program, which logs in and draws
// the first map. A captured frame must show the map's tiles where they
// belong and the player at its place; the health flask shows the health
// before and after a wolf's bite; further runs play the menu, equipment and
// the character sheet, spells and speech, a trade with Mireille, the map's
// events, the shop and the chest.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/windows/flasks.h"
#include "launcher/core/launcher.h"
#include "launcher/core/net_starter.h"
#include "launcher/core/process_start.h"
#include "shared/handoff_file.h"
#include "shared/ini_file.h"
#include "tests/launcher/launcher_fixture.h"
#include "tests/tools/demo_event_pages.h"
#include "tests/tools/demo_pictures.h"
#include "tests/tools/demo_world.h"
#include "tests/tools/map_fixtures.h"
#include "tests/tools/temp_dir.h"

extern char** environ;

namespace qm::test {
namespace {

bool WaitFor(const std::function<bool()>& condition, int ms) {
  for (int t = 0; t < ms; t += 20) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// A program started with its output going to a file; ended by the guard.
class Child {
 public:
  Child(std::vector<std::string> args, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { Stop(); }
  bool Started() const { return pid_ > 0; }
  bool Running() {
    if (pid_ <= 0) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }
  // SIGTERM, then SIGKILL when it does not end within two seconds.
  int Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      if (!WaitFor([this] { return !Running(); }, 2000)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
      }
    }
    return status_;
  }
  int Wait(int ms) {
    WaitFor([this] { return !Running(); }, ms);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// A loopback address of our own, so that the fixed port 4468 never meets
// another test's server.
std::string OwnLoopbackHost() { return "127.0.0." + std::to_string(2 + ::getpid() % 250); }

struct SpriteBox {
  int x = 0, y = 0, w = 0, h = 0, id = 0;
};

struct Dump {
  std::map<std::string, std::string> values;
  std::vector<SpriteBox> sprites;
};

Dump ReadDump(const std::string& text) {
  Dump d;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("sprite ", 0) == 0) {
      SpriteBox b;
      std::istringstream words(line.substr(7));
      std::string w;
      while (words >> w) {
        const auto eq = w.find('=');
        if (eq == std::string::npos) continue;
        const std::string k = w.substr(0, eq);
        const int v = std::atoi(w.c_str() + eq + 1);
        if (k == "ID") b.id = v;
        if (k == "X") b.x = v;
        if (k == "Y") b.y = v;
        if (k == "W") b.w = v;
        if (k == "H") b.h = v;
      }
      d.sprites.push_back(b);
    } else if (const auto sp = line.find(' '); sp != std::string::npos) {
      d.values[line.substr(0, sp)] = line.substr(sp + 1);
    }
  }
  return d;
}

Rgb PixelAt(SDL_Surface* s, int x, int y) {
  const int bpp = s->format->BytesPerPixel;
  const std::uint8_t* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * bpp;
  Uint32 v = 0;
  switch (bpp) {
    case 1: v = *p; break;
    case 2: v = *reinterpret_cast<const Uint16*>(p); break;
    case 3: v = static_cast<Uint32>(p[0] | (p[1] << 8) | (p[2] << 16)); break;
    default: v = *reinterpret_cast<const Uint32*>(p); break;
  }
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return {r, g, b};
}

// The client program's log, or nothing when it wrote none.
std::string ClientLog(const std::string& base) {
  return FileExists(base + "Client/client.log") ? ReadFile(base + "Client/client.log") : "";
}

// Another run of the client program against the running server, as the
// launcher hands it over: `keys` played by frame, the dumps of `frames` (and
// their pictures with `pictures`) written as "<base><name>{frame}", its
// output in "<base><name>-client.out".
void StartPlay(const std::string& base, const std::string& name, const std::string& keys, const std::string& frames,
               bool pictures, std::unique_ptr<Child>& client) {
  ASSERT_TRUE(WriteHandOffFile(base + "Client/" + kHandOffFileName,
                               {demo::kAccount, demo::kPassword, LauncherModeMarker(), "1024", "768"}));
  ::setenv("QM_KEY_SCRIPT", keys.c_str(), 1);
  ::setenv("QM_CAPTURE_FRAME", frames.c_str(), 1);
  if (pictures) ::setenv("QM_CAPTURE_PATH", (base + name + "{frame}.bmp").c_str(), 1);
  ::setenv("QM_CAPTURE_DUMP", (base + name + "{frame}.txt").c_str(), 1);
  client = std::make_unique<Child>(std::vector<std::string>{base + "Client/client"}, base + name + "-client.out");
  ::unsetenv("QM_KEY_SCRIPT");
  ::unsetenv("QM_CAPTURE_FRAME");
  ::unsetenv("QM_CAPTURE_PATH");
  ::unsetenv("QM_CAPTURE_DUMP");
}

// The in-game menu and the inventory, played with keys in a second run of
// the client program against the running server: Escape opens the menu,
// "Inventaire" the inventory, whose first row shows the character's objects;
// the potion of slot 0 is used through the action bar; Escape closes both;
// Escape again, Down to "Quitter" and Return end the client by itself.
void PlayMenuInventoryAndQuit(const std::string& base) {
  const std::string keys = "100:27,120:13,140:13,155:275,170:13,200:27x3,230:27,250:274x60,330:13";
  std::unique_ptr<Child> play;
  StartPlay(base, "menu", keys, "150", true, play);
  ASSERT_TRUE(play && play->Started());
  Child& client = *play;
  const int status = client.Wait(60000);
  const std::string clientLog = ClientLog(base);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << clientLog;

  // Frame 150: the menu risen at the left, the inventory beside it and the
  // action bar of slot 0 opened.
  const Dump dump = ReadDump(ReadFile(base + "menu150.txt"));
  bool menu = false, inventory = false, bar = false;
  for (const auto& s : dump.sprites) {
    menu = menu || (s.id == 0 && s.x == 0 && s.y == 76 && s.w == 60 && s.h == 69);
    inventory = inventory || (s.id == 0 && s.x == 60 && s.y == 0 && s.w == 260 && s.h == 240);
    bar = bar || (s.id == 0 && s.x == 60 && s.y == 223 && s.w == 260 && s.h == 17);
  }
  EXPECT_TRUE(menu && inventory && bar) << ReadFile(base + "menu150.txt");

  // The first grid row holds the objects' names in white; a row far below
  // (slot 30 and on) holds none.
  SDL_Surface* frame = SDL_LoadBMP((base + "menu150.bmp").c_str());
  ASSERT_NE(frame, nullptr) << SDL_GetError();
  auto whiteIn = [&](int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        const Rgb c = PixelAt(frame, x, y);
        if (c.r > 230 && c.g > 230 && c.b > 230) ++n;
      }
    return n;
  };
  EXPECT_GT(whiteIn(65, 2, 75, 11), 10);
  EXPECT_GT(whiteIn(150, 2, 75, 11), 10);
  EXPECT_EQ(whiteIn(65, 10 * 13 + 2, 240, 11), 0);
  SDL_FreeSurface(frame);

  // The potion of slot 0 was used.
  EXPECT_THAT(ReadFile(base + "server.log"),
              ::testing::HasSubstr(std::string("] 90:") + demo::kCharacter + ",0,0"));
}

// Equipment and the character sheet, played with keys in another run of the
// client program: the menu's inventory, Down twice to the second weapon,
// its action bar, Right twice to "Equiper" and Return open the comparison
// window, whose "Equiper" puts the weapon on; Escape closes it all. The
// menu's "Statistique" opens the sheet, where Return spends a point on
// Force and, a row down, another on Dext: the second "220:" reaches the
// server whole only when both ends shifted their tables by the new Force.
void PlayEquipmentAndSheet(const std::string& base) {
  const std::string keys =
      "100:27,120:13,140:274,155:274,170:13,185:275,200:275,215:13,240:13,"  // the weapon put on
      "270:27x3,300:27,320:274,335:274,350:13,"                              // the sheet
      "365:13,380:274,395:13,"                                               // two points
      "420:27x3,450:27,470:274x60,550:13";                                   // closed, then Quitter
  std::unique_ptr<Child> play;
  StartPlay(base, "sheet", keys, "230,410", true, play);
  ASSERT_TRUE(play && play->Started());
  Child& client = *play;
  const int status = client.Wait(60000);
  const std::string clientLog = ClientLog(base);
  const std::string serverLog = ReadFile(base + "server.log");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << clientLog;

  // Frame 230: the comparison window over the inventory.
  const Dump compare = ReadDump(ReadFile(base + "sheet230.txt"));
  bool window = false;
  for (const auto& s : compare.sprites) window = window || (s.id == 0 && s.x == 40 && s.y == 60 && s.w == 240 && s.h == 120);
  EXPECT_TRUE(window) << ReadFile(base + "sheet230.txt");
  EXPECT_EQ(compare.values.at("EquipOpen"), "1");
  const int force = std::atoi(compare.values.at("Force").c_str());
  const int dext = std::atoi(compare.values.at("Dext").c_str());
  const int points = std::atoi(compare.values.at("LvlPoint").c_str());

  // Frame 410: the sheet open, the weapon worn (+2 Force) and both points spent.
  const Dump sheet = ReadDump(ReadFile(base + "sheet410.txt"));
  bool open = false;
  for (const auto& s : sheet.sprites) open = open || (s.id == 0 && s.x == 60 && s.y == 0 && s.w == 260 && s.h == 240);
  EXPECT_TRUE(open) << ReadFile(base + "sheet410.txt");
  EXPECT_EQ(sheet.values.at("StatsOpen"), "1");
  EXPECT_EQ(sheet.values.at("Arme"), std::to_string(demo::kSecondWeapon));
  EXPECT_EQ(std::atoi(sheet.values.at("Force").c_str()), force + 2 + 1);
  EXPECT_EQ(std::atoi(sheet.values.at("Dext").c_str()), dext + 1);
  EXPECT_EQ(std::atoi(sheet.values.at("LvlPoint").c_str()), points - 2);
  EXPECT_EQ(sheet.values.at("PollErrorCount"), "0");
  // The sheet's first line, "Nom : Aldric", in white.
  SDL_Surface* frame = SDL_LoadBMP((base + "sheet410.bmp").c_str());
  ASSERT_NE(frame, nullptr) << SDL_GetError();
  int white = 0;
  for (int y = 62; y < 73; ++y)
    for (int x = 65; x < 140; ++x) {
      const Rgb c = PixelAt(frame, x, y);
      if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
    }
  EXPECT_GT(white, 10);
  SDL_FreeSurface(frame);

  // The server took the weapon and both points, each whole.
  const std::string who = std::string("] ") + "15:" + demo::kCharacter + ",0," + std::to_string(demo::kSecondWeaponSlot);
  EXPECT_THAT(serverLog, ::testing::HasSubstr(who));
  EXPECT_THAT(serverLog, ::testing::HasSubstr(std::string("] 220:") + demo::kCharacter + ",0,0"));
  EXPECT_THAT(serverLog, ::testing::HasSubstr(std::string("] 220:") + demo::kCharacter + ",0,1"));
  EXPECT_THAT(serverLog, ::testing::Not(::testing::HasSubstr("equip refused")));
  EXPECT_THAT(serverLog, ::testing::Not(::testing::HasSubstr("attribute point refused")));
}

// The keys that type a chat line, one every other frame from `frame` on.
std::string TypeKeys(std::uint32_t frame, const std::string& text) {
  std::string keys;
  for (char c : text) {
    keys += "," + std::to_string(frame) + ":" + std::to_string(static_cast<unsigned char>(c));
    frame += 2;
  }
  return keys;
}

// The spells and the speech, played with keys in another run of the client
// program: "Magie" in the menu, Return on "Soin" and Return again casts it
// on the character; "Magie" again, Right to "Etincelle", Return aims it at
// the nearest wolf and Return casts it. Then F4 opens a whisper, typed to
// Mireille, whose private answer comes back as a system line: it and the
// world's announcement are in the message log on screen.
void PlaySpellsAndWhisper(const std::string& base) {
  const std::string keys = "100:27,145:274,160:13,180:13,200:13,"          // Soin on the character
                           "260:27,305:274,320:13,340:275,360:13,385:13,"  // Etincelle at a wolf
                           "450:285" + TypeKeys(452, "mireille salut") + ",490:13";
  std::unique_ptr<Child> play;
  StartPlay(base, "spells", keys, "175,370,640", false, play);
  ASSERT_TRUE(play && play->Started());
  Child& client = *play;
  const std::string last = base + "spells640.txt";
  const bool done = WaitFor([&] { return FileExists(last) && ReadFile(last).find("sprites") != std::string::npos; },
                            90000);
  const std::string clientLog = ClientLog(base);
  ASSERT_TRUE(done) << "client log:\n" << clientLog << "\nserver log:\n" << ReadFile(base + "server.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  client.Stop();

  // The spell list beside the menu, then the target marker over a wolf.
  auto has = [&](std::uint32_t frame, int id, int x, int y, int w, int h) {
    for (const auto& sp : ReadDump(ReadFile(base + "spells" + std::to_string(frame) + ".txt")).sprites)
      if (sp.id == id && (x < 0 || sp.x == x) && (y < 0 || sp.y == y) && sp.w == w && sp.h == h) return true;
    return false;
  };
  EXPECT_TRUE(has(175, 0, 60, 0, 260, 240)) << ReadFile(base + "spells175.txt");
  EXPECT_TRUE(has(370, 0, -1, -1, 24, 32)) << ReadFile(base + "spells370.txt");

  // Both casts reached the server: Soin (first in the list) on the
  // character, Etincelle (second) on a monster.
  const std::string serverLog = ReadFile(base + "server.log");
  const std::string me = demo::kCharacter;
  EXPECT_THAT(serverLog, ::testing::HasSubstr("] 14:" + me + ",0," + me + ",1,2"));
  EXPECT_THAT(serverLog, ::testing::ContainsRegex("\\] 107:" + me + ",0,Loup\\\\[0-9]+,2,1"));
  EXPECT_THAT(serverLog, ::testing::HasSubstr("] 20:" + me + ",0,mireille salut"));

  // Mireille's answer and the announcement in the history, the log window on screen.
  const std::string dump = ReadFile(last);
  EXPECT_THAT(dump, ::testing::HasSubstr("history [4]ANNONCE : Bienvenue")) << dump;
  EXPECT_THAT(dump, ::testing::HasSubstr("history [1]Mireille(msg) : Chut, " + me)) << dump;
  EXPECT_TRUE(has(640, 0, 16, 168, 288, 56)) << dump;
}

// A trade with Mireille, played with keys in another run of the client
// program: Escape, Down three times and Return choose "Echanger" in the menu,
// Space asks the nearest player (Mireille, whose round stays in reach); the
// server opens the trade window; Down and Space offer the potion of slot 1
// (slot 0 was drunk in the run before), Right twice and Space accept; she
// pays for it, the server sends "102" and the client reads its data again.
// Then the menu's "Quitter" ends the client.
void PlayTrade(const std::string& base) {
  const std::string keys =
      "100:27,130:274,145:274,160:274,175:13,190:32x12,"  // the menu's "Echanger", Space on Mireille
      "300:274,320:32,340:275,360:275,380:32,"            // the potion offered, then accepted
      "520:27,540:274x60,620:13";                         // "Quitter"
  std::unique_ptr<Child> play;
  StartPlay(base, "trade", keys, "99,290,500", false, play);
  ASSERT_TRUE(play && play->Started());
  Child& client = *play;
  const int status = client.Wait(60000);
  const std::string clientLog = ClientLog(base);
  const std::string serverLog = ReadFile(base + "server.log");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << clientLog;

  const Dump before = ReadDump(ReadFile(base + "trade99.txt"));
  const Dump open = ReadDump(ReadFile(base + "trade290.txt"));
  const Dump after = ReadDump(ReadFile(base + "trade500.txt"));
  auto window = [](const Dump& d) {
    for (const auto& s : d.sprites)
      if (s.id == 0 && s.x == 0 && s.y == 0 && s.w == 320 && s.h == 240) return true;
    return false;
  };
  EXPECT_TRUE(window(open)) << ReadFile(base + "trade290.txt") << "\nserver log:\n" << serverLog;
  EXPECT_FALSE(window(after)) << ReadFile(base + "trade500.txt");
  // The potion went, Mireille's 20 pieces came, with the data read again.
  EXPECT_EQ(std::atoll(after.values.at("Gold").c_str()), std::atoll(before.values.at("Gold").c_str()) + 20)
      << clientLog;
  EXPECT_THAT(before.values.at("Inventaire"), ::testing::StartsWith("0 1 "));
  EXPECT_THAT(after.values.at("Inventaire"), ::testing::StartsWith("0 0 "));
  for (const char* code : {"10", "131", "193"})
    EXPECT_THAT(serverLog, ::testing::HasSubstr(std::string("] ") + code + ":" + demo::kCharacter + ",")) << code;
  EXPECT_THAT(serverLog, ::testing::Not(::testing::HasSubstr(std::string("] 119:") + demo::kCharacter)));
}

// The map's events, played with keys in another run of the client program,
// each from where a player sees it: left and up onto the road right below the
// sign, his picture under its picture, where Space reads it, facing up;
// Return closes its message. Down, right below the road and up again, facing
// the villager from the road right below him: Space, Down and Return answer
// his question and Return closes what he says (he gives a potion). Right
// along the road's row into the gap of the tree line at its east end, onto
// the portal, which takes the player to the forest, where he walks on to the
// road's cell between the shopkeeper and the chest.
void PlayMapEvents(const std::string& base) {
  const std::string keys =
      "100:276x48,160:273x32,210:32,240:13x3,"                            // the sign
      "320:274x16,340:275x96,440:273x16,465:32,495:274,515:13,615:13x3,"  // the villager
      "700:275x216";  // the portal, then the forest's road
  std::unique_ptr<Child> play;
  StartPlay(base, "events", keys, "230,485,575,1000", false, play);
  ASSERT_TRUE(play && play->Started());
  Child& client = *play;
  const std::string last = base + "events1000.txt";
  const bool done = WaitFor([&] { return FileExists(last) && ReadFile(last).find("sprites") != std::string::npos; },
                            90000);
  const std::string clientLog = ClientLog(base);
  ASSERT_TRUE(done) << "client log:\n" << clientLog << "\nserver log:\n" << ReadFile(base + "server.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  client.Stop();

  // A window across the top of the screen: 50 units high for a message of
  // one row, 48 for a question with two options.
  auto box = [&](std::uint32_t frame, int h) {
    const std::string text = ReadFile(base + "events" + std::to_string(frame) + ".txt");
    for (const auto& s : ReadDump(text).sprites)
      if (s.id == 0 && s.x == 0 && s.y == 0 && s.w == 320 && s.h == h) return true;
    ADD_FAILURE() << "no box " << h << " high at frame " << frame << ":\n" << text;
    return false;
  };
  EXPECT_TRUE(box(230, 50)) << "the sign's message";
  EXPECT_TRUE(box(485, 48)) << "the villager's question";
  EXPECT_TRUE(box(575, 50)) << "the villager's answer";
  // Where the player stood: his feet two rows below the thing, facing up,
  // so that his picture stands right below its picture.
  auto stood = [&](std::uint32_t frame, int x, int y, const char* what) {
    const Dump d = ReadDump(ReadFile(base + "events" + std::to_string(frame) + ".txt"));
    EXPECT_EQ(d.values.at("CaseX"), std::to_string(2 * x)) << what;
    EXPECT_EQ(d.values.at("CaseY"), std::to_string(2 * y + 4)) << what;
    EXPECT_EQ(d.values.at("Direction"), "0") << what;
  };
  stood(230, demo::kSignX, demo::kSignY, "the sign");
  stood(485, demo::kVillagerX, demo::kVillagerY, "the villager");
  const Dump forest = ReadDump(ReadFile(last));
  EXPECT_EQ(forest.values.at("MapName"), "Foret") << clientLog;
  EXPECT_EQ(forest.values.at("CaseX"), std::to_string(2 * demo::kShopX));
  EXPECT_EQ(forest.values.at("CaseY"), std::to_string(2 * demo::kShopY));
  // The portal's page in the gap of the tree line took the player there.
  EXPECT_THAT(ReadFile(base + "server.log"),
              ::testing::HasSubstr(std::string("] 9:") + demo::kCharacter + ",0,1," + std::to_string(demo::kPortalX) +
                                   "," + std::to_string(demo::kPortalY) + ","));
  // The villager's gift and the warning reached the server as change
  // reports it decoded and took.
  const std::string serverLog = ReadFile(base + "server.log");
  EXPECT_THAT(serverLog, ::testing::HasSubstr(",AddObject(Potion de vie),1"));
  EXPECT_THAT(serverLog, ::testing::HasSubstr(",Serveur[prevenu],1"));
  EXPECT_THAT(serverLog, ::testing::Not(::testing::HasSubstr("change report refused")));
}

// The forest's shopkeeper and chest, from the road's cell where the last walk
// ended, between them: the counter before the shopkeeper and the chest itself
// keep the player there. Up faces the shopkeeper, two rows ahead behind his
// counter, and Space opens his shop: Return picks "Acheter", keypad plus asks
// for one potion, Return buys it, Escape leaves. Again to sell: Space, Down to
// "Vendre", Return, Return sells the object in slot 0, Escape. Down turns the
// player toward the chest and Space opens it: keypad 5 and Return put 5 gold
// in, Right, keypad 5 and Return take them back; Left, Down to the inventory
// grid, Right to slot 1 and Return put its object in; Right to the chest grid
// and Return take it back; Escape.
void PlayShopAndChest(const std::string& base) {
  const std::string keys =
      "100:273,120:32,140:13,160:270,180:13,200:27,"           // buy
      "260:32,280:274,300:13,320:13,340:27,360:274,"           // sell
      "400:32,420:261,440:13,460:275,480:261,500:13,"          // gold in and out
      "520:276,540:274,560:275,580:13,600:275,620:13,640:27";  // an object in and out
  std::unique_ptr<Child> play;
  StartPlay(base, "shop", keys, "99,170,430,700", false, play);
  ASSERT_TRUE(play && play->Started());
  Child& client = *play;
  const std::string last = base + "shop700.txt";
  const bool done = WaitFor([&] { return FileExists(last) && ReadFile(last).find("sprites") != std::string::npos; },
                            90000);
  const std::string clientLog = ClientLog(base);
  ASSERT_TRUE(done) << "client log:\n" << clientLog << "\nserver log:\n" << ReadFile(base + "server.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  client.Stop();

  const Dump start = ReadDump(ReadFile(base + "shop99.txt"));
  EXPECT_EQ(start.values.at("MapName"), "Foret");
  // The shop and the chest fill the screen.
  auto window = [&](const std::string& frame) {
    const std::string text = ReadFile(base + "shop" + frame + ".txt");
    for (const auto& s : ReadDump(text).sprites)
      if (s.id == 0 && s.x == 0 && s.y == 0 && s.w == 320 && s.h == 240) return true;
    ADD_FAILURE() << "no window at frame " << frame << ":\n" << text;
    return false;
  };
  EXPECT_TRUE(window("170")) << "the shop's buy list";
  EXPECT_TRUE(window("430")) << "the chest";

  // The server took each message on the character's prefix; a potion costs
  // 10 and the object sold pays 1, the chest's gold came back.
  const std::string serverLog = ReadFile(base + "server.log");
  const std::string prefix = std::string(demo::kCharacter) + ",1,";
  for (const std::string& m : {"216:" + prefix + "0,1", "192:" + prefix + "0", "138:" + prefix + "5",
                               "132:" + prefix + "-5", "212:" + prefix + "0,1", "210:" + prefix + "1,0"})
    EXPECT_THAT(serverLog, ::testing::HasSubstr("] " + m)) << clientLog;
  const std::int64_t before = std::stoll(start.values.at("Gold"));
  const std::int64_t after = std::stoll(ReadDump(ReadFile(last)).values.at("Gold"));
  EXPECT_GE(after, before - 10 + 1);  // loot may add some
  EXPECT_LE(after, before - 10 + 1 + 20);
}

bool Near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

// The events of the first map whose pages conditions choose: the sign's
// notice page (the server answered "102:" for its variable) and the well
// stand on their cells with their pictures, and the villager walks in.
void ExpectConditionEvents(const Dump& dump, SDL_Surface* frame, int caseX, int caseY, const std::string& serverLog) {
  EXPECT_THAT(serverLog, ::testing::HasSubstr(std::string("102:") + demo::kCharacter + ",0," + demo::kSignVariable));
  struct Fixed {
    const char* what;
    int cellX, cellY, markX, markY;  // a pixel of the picture, within its cell
    std::uint8_t ink;
  };
  const Fixed fixed[] = {{"sign", demo::kSignX, demo::kSignY, 3, 3, demo::kSignWood},
                         {"well", demo::kWellX, demo::kWellY, 8, 9, demo::kWater}};
  for (const Fixed& f : fixed) {
    // A fixed event stands where its cell's tile is drawn.
    const int left = 16 * f.cellX - 8 * caseX + 160, top = 16 * f.cellY - 8 * caseY + 112;
    bool found = false;
    for (const auto& s : dump.sprites) found = found || (s.id == 4 && s.x == left && s.y == top + 8);
    EXPECT_TRUE(found) << f.what << " at " << left << "," << top;
    // Unless a character walks over it or a window (the message log that
    // shows the world's announcement) lies on it, its picture shows.
    const int px = left + f.markX, py = top + f.markY;
    bool covered = false;
    for (const auto& s : dump.sprites) {
      covered = covered || ((s.id == 2 || s.id == 5 || s.id == 6) && px >= s.x - 4 && px < s.x + s.w + 4 &&
                            py >= s.y - s.h - 4 && py < s.y + 4);
      covered = covered || (s.id == 0 && px >= s.x && px < s.x + s.w && py >= s.y && py < s.y + s.h);
    }
    if (!covered) {
      EXPECT_TRUE(Near(PixelAt(frame, px, py), demo::Colour(f.ink))) << f.what;
    }
  }
  // The only moving event of the map.
  bool villager = false;
  for (const auto& s : dump.sprites) villager = villager || s.id == 5;
  EXPECT_TRUE(villager);
}

// The flasks across a bite: a wolf comes next to the character a few ticks
// after the login, so the first frame shows the health the character came
// with and a later one the health after at least one bite.
constexpr const char* kBitingWolf = "Loup,32,24,16";
constexpr const char* kFlaskFrames = ",1,600";
const std::string kBeforeBite = "1", kAfterBite = "600";

bool FlaskFramesCaptured(const std::string& base) {
  const std::string dump = base + "frame" + kAfterBite + ".txt";
  return FileExists(base + "frame" + kBeforeBite + ".bmp") && FileExists(base + "frame" + kAfterBite + ".bmp") &&
         FileExists(dump) && ReadFile(dump).find("sprites") != std::string::npos;
}

// Every unit row of a flask's body in the picture has the full or the empty
// colour the dump's values ask for, in any of the three animation frames.
void ExpectFlask(SDL_Surface* frame, int x, bool mana, int value, int maximum, const std::string& which) {
  const int level = FlaskLevel(value, maximum);
  int wrong = 0;
  std::string first;
  for (int y = 21; y < 71; ++y) {
    const bool full = y >= 69 - level;
    const Rgb got = PixelAt(frame, x + 8, 153 + y);
    bool ok = false;
    for (int phase = 0; phase < 3; ++phase) ok = ok || Near(got, demo::FlaskColour(mana, full, phase));
    if (!ok && wrong++ == 0)
      first = "row " + std::to_string(y) + ": " + std::to_string(got.r) + "/" + std::to_string(got.g) + "/" +
              std::to_string(got.b);
  }
  EXPECT_EQ(wrong, 0) << which << (mana ? " mana " : " health ") << value << "/" << maximum << " (level " << level
                      << "), first wrong " << first;
}

void CheckFlasksAcrossABite(const std::string& base) {
  int vie[2] = {0, 0};
  const std::string frames[2] = {kBeforeBite, kAfterBite};
  for (int i = 0; i < 2; ++i) {
    const Dump dump = ReadDump(ReadFile(base + "frame" + frames[i] + ".txt"));
    SDL_Surface* frame = SDL_LoadBMP((base + "frame" + frames[i] + ".bmp").c_str());
    ASSERT_NE(frame, nullptr) << SDL_GetError();
    auto value = [&](const char* key) { return std::atoi(dump.values.at(key).c_str()); };
    vie[i] = value("Vie");
    ExpectFlask(frame, 0, false, vie[i], value("VieMax"), "frame " + frames[i]);
    ExpectFlask(frame, 304, true, value("CurrentMag"), value("MagMax"), "frame " + frames[i]);
    SDL_FreeSurface(frame);
  }
  EXPECT_LT(vie[1], vie[0]) << "no bite between frames " << kBeforeBite << " and " << kAfterBite;
}

TEST(Smoke, LauncherUpdatesAFreshFolderAndTheClientDrawsTheFirstMap) {
  TempDir dir;
  const std::string base = dir.Path() + "jeu/";
  ::mkdir(base.c_str(), 0755);
  ::mkdir((base + "Client").c_str(), 0755);
  const std::string host = OwnLoopbackHost();

  // The world, the client program in it, and the client folder's local files.
  {
    Child gen({QM_WORLD_GEN_BIN, base + "world", "--client-program", QM_CLIENT_BIN, "--client-dir", base + "Client",
               "--server", host},
              base + "gen.log");
    ASSERT_TRUE(gen.Started());
    const int status = gen.Wait(30000);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(base + "gen.log");
  }
  // A window of 320 x 240 and no sound device needed.
  IniFile ini;
  ASSERT_TRUE(ini.Load(base + "Client/client.ini"));
  ini.Set("Zoom", "1");
  ini.Set("Music", "0");
  ini.Set("Sound", "0");
  ASSERT_TRUE(ini.Save(base + "Client/client.ini"));

  Child server({QM_WORLD_SERVER_BIN, "4468", base + "world", "--host", host, "--place-monster", kBitingWolf},
               base + "server.log");
  ASSERT_TRUE(server.Started());
  const bool listening = WaitFor(
      [&] { return FileExists(base + "server.log") && ReadFile(base + "server.log").find("world server on") != std::string::npos; },
      10000);
  if (!listening && !server.Running() && ReadFile(base + "server.log").find("cannot listen") != std::string::npos)
    GTEST_SKIP() << "the loopback address " << host << " has no free port 4468";
  ASSERT_TRUE(listening) << ReadFile(base + "server.log");

  // The frames the client saves once its map is on screen: the first to
  // look at, the second to see the world move.
  const std::string picture = base + "frame90.bmp", dumpFile = base + "frame90.txt";
  const std::string laterDump = base + "frame300.txt";
  ::setenv("QM_CAPTURE_FRAME", (std::string("90,300") + kFlaskFrames).c_str(), 1);
  ::setenv("QM_CAPTURE_PATH", (base + "frame{frame}.bmp").c_str(), 1);
  ::setenv("QM_CAPTURE_DUMP", (base + "frame{frame}.txt").c_str(), 1);
  struct Unset {
    ~Unset() {
      ::unsetenv("QM_CAPTURE_FRAME");
      ::unsetenv("QM_CAPTURE_PATH");
      ::unsetenv("QM_CAPTURE_DUMP");
    }
  } unset;

  // The launcher: start-up against the server named in client.ini, then
  // the account typed in and "Lancer".
  launcher::test::FakeView view;
  auto net = launcher::MakeSdlNetStarter();
  launcher::SpawnProcessStarter processes;
  launcher::Launcher run(view, *net, processes, SystemClock(), launcher::LauncherPaths{base, base + "launcher"});
  run.SetReceiveTimeout(20000);
  run.FormCreate();
  run.Timer1Timer();
  ASSERT_TRUE(run.Ready()) << ::testing::PrintToString(view.log) << ReadFile(base + "server.log");
  EXPECT_EQ(ReadFile(base + "Client/client"), ReadFile(QM_CLIENT_BIN));
  EXPECT_EQ(ReadFile(base + "Client/Chipset\\heros.png"), ReadFile(demo::ItemPath(base + "world/", demo::kHeroSkin)));
  view.login = demo::kAccount;
  view.password = demo::kPassword;
  run.Bt_LaunchClick();
  ASSERT_EQ(processes.Running().size(), 1u) << ::testing::PrintToString(view.messages);
  EXPECT_TRUE(view.closed);
  const pid_t client = processes.Running().front();
  struct EndClient {
    pid_t pid;
    ~EndClient() {
      // pid -1 once reaped: waitpid and kill would then mean every process.
      if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } endClient{client};
  run.FormClose();

  const bool captured = WaitFor(
      [&] {
        return FileExists(laterDump) && FileExists(picture) && ::waitpid(client, nullptr, WNOHANG) == 0 &&
               ReadFile(laterDump).find("sprites") != std::string::npos && FlaskFramesCaptured(base);
      },
      90000);
  const std::string clientLog = ClientLog(base);
  ASSERT_TRUE(captured) << "client log:\n" << clientLog << "\nserver log:\n" << ReadFile(base + "server.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the picture written whole
  ::kill(client, SIGTERM);
  ::waitpid(client, nullptr, 0);
  endClient.pid = -1;
  CheckFlasksAcrossABite(base);

  // The state at the captured frame.
  const Dump dump = ReadDump(ReadFile(dumpFile));
  EXPECT_EQ(dump.values.at("PlayerName"), demo::kCharacter);
  EXPECT_EQ(dump.values.at("MapName"), demo::kStartMap);
  const int caseX = std::atoi(dump.values.at("CaseX").c_str());
  const int caseY = std::atoi(dump.values.at("CaseY").c_str());
  EXPECT_EQ(caseX, demo::kStartX);
  EXPECT_EQ(caseY, demo::kStartY);
  bool player = false;
  for (const auto& s : dump.sprites) player = player || s.id == 1;
  EXPECT_TRUE(player) << ReadFile(dumpFile);

  // The other player walks its round and the wolves are on the map: both
  // came with the server's answers to the polls.
  auto place = [](const std::string& text, const std::string& name) {
    const auto at = text.find(" name=" + name + "\n");
    if (at == std::string::npos) return std::string();
    const auto start = text.rfind("sprite ", at);
    return text.substr(start, text.find(" Z=", start) - start);
  };
  const std::string first = ReadFile(dumpFile), later = ReadFile(laterDump);
  EXPECT_NE(place(first, "Mireille"), "") << first;
  EXPECT_NE(place(later, "Mireille"), "") << later;
  EXPECT_NE(place(first, "Mireille"), place(later, "Mireille"));
  EXPECT_NE(later.find(" name=Loup\\"), std::string::npos) << later;

  SDL_Surface* frame = SDL_LoadBMP(picture.c_str());
  ASSERT_NE(frame, nullptr) << SDL_GetError();
  struct Free {
    SDL_Surface* s;
    ~Free() { SDL_FreeSurface(s); }
  } freeFrame{frame};
  ASSERT_EQ(frame->w, 320);
  ASSERT_EQ(frame->h, 240);

  // Every sampled pixel of the tiles that no sprite may cover has the tile
  // set's colour for its cell: ground, or the tile laid over it.
  MapModel map = demo::Maps().front();
  const IndexedPicture tiles = demo::TileSet();
  // Windows (kind 0) cover their own rectangle; the others may draw around their place.
  auto covered = [&](int x, int y) {
    for (const auto& s : dump.sprites) {
      if (s.id == 0) {
        if (x >= s.x && x < s.x + s.w && y >= s.y && y < s.y + s.h) return true;
      } else if (x >= s.x - s.w / 2 - 4 && x < s.x + s.w + s.w / 2 + 4 && y >= s.y - s.h - 4 && y < s.y + s.h + 4) {
        return true;
      }
    }
    return false;
  };
  int checked = 0, matched = 0;
  std::string misses;
  for (int c = 0; c < map.Record.Largeur; ++c)
    for (int r = 0; r < map.Record.Hauteur; ++r) {
      const TileFixture t = map.Tile(c, r);
      static constexpr std::array<std::pair<int, int>, 5> kSpots = {{{3, 3}, {12, 3}, {3, 12}, {12, 12}, {8, 8}}};
      for (const auto& [px, py] : kSpots) {
        const int sx = 16 * c - 8 * caseX + 160 + px, sy = 16 * r - 8 * caseY + 112 + py;
        if (sx < 0 || sy < 0 || sx >= 320 || sy >= 240 || covered(sx, sy)) continue;
        std::uint8_t ink = 0;
        if (t.Col2 > 0) ink = tiles.At(16 * (t.Col2 - 1) + px, 16 * (t.Ligne2 - 1) + py);
        if (ink == 0) ink = tiles.At(16 * (t.Col1 - 1) + px, 16 * (t.Ligne1 - 1) + py);
        ++checked;
        if (Near(PixelAt(frame, sx, sy), demo::Colour(ink))) {
          ++matched;
        } else if (misses.size() < 600) {
          const Rgb got = PixelAt(frame, sx, sy), want = demo::Colour(ink);
          misses += " (" + std::to_string(sx) + "," + std::to_string(sy) + ") " + std::to_string(got.r) + "/" +
                    std::to_string(got.g) + "/" + std::to_string(got.b) + " for " + std::to_string(want.r) + "/" +
                    std::to_string(want.g) + "/" + std::to_string(want.b);
        }
      }
    }
  // The message log with the world's announcement hides a fifth of the view.
  EXPECT_GE(checked, 220);
  EXPECT_GE(matched * 100, checked * 97) << matched << " of " << checked << " match;" << misses;

  // The player: the middle of the hero's tunic, in the middle of the view.
  const int heroX = 160 - (24 - 16) / 2 + demo::kHeroMarkX, heroY = 112 - 16 + demo::kHeroMarkY;
  EXPECT_TRUE(Near(PixelAt(frame, heroX, heroY), demo::Colour(demo::kHeroMark)));

  ExpectConditionEvents(dump, frame, caseX, caseY, ReadFile(base + "server.log"));
  PlayMenuInventoryAndQuit(base);
  PlayEquipmentAndSheet(base);
  PlaySpellsAndWhisper(base);
  PlayTrade(base);
  PlayMapEvents(base);
  PlayShopAndChest(base);

  // The server saw the character log in; it ends on SIGTERM.
  EXPECT_THAT(ReadFile(base + "server.log"), ::testing::HasSubstr("logged in as Aldric"));
  const int status = server.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(base + "server.log");
}

}  // namespace
}  // namespace qm::test
