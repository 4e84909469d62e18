// Writes the fuzz targets' seed corpora and the dictionary from the fixture
// generators and the test server's scenarios: qm_fuzz_seeds <tests/fuzz folder>.
// Run by hand when a format changes; the corpora live in the repository.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/game/dispatcher.h"
#include "client/script/vocabulary.h"
#include "launcher/core/launcher.h"
#include "shared/handoff_file.h"
#include "shared/net_error.h"
#include "shared/wire_frame.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/launcher_view.h"
#include "tests/server/launcher_scenarios.h"
#include "tests/server/link_scenarios.h"
#include "tests/server/scenario_helpers.h"
#include "tests/server/test_server.h"
#include "tests/tools/demo_event_pages.h"
#include "tests/tools/map_fixtures.h"
#include "tests/tools/table_fixtures.h"
#include "tests/tools/temp_dir.h"
#include "tests/tools/update_signing_key.h"

namespace {

using qm::fuzz::ScriptWriter;
using qm::test::WriteFile;

// The tests/fuzz folder with a trailing slash. main sets it before any seeder runs, and every
// corpus and dictionary path is built on it.
std::string root;

// Writes one seed file to root/corpus/<target>/<name>. It creates both folders first and ignores
// the mkdir results, so a folder left by an earlier run does not stop the write.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::string dir = root + "corpus/" + target + "/";
  ::mkdir((root + "corpus").c_str(), 0755);
  ::mkdir(dir.c_str(), 0755);
  WriteFile(dir + name, bytes);
}

// One byte from the low bits of b, used for the leading control bytes the targets read. For
// example, Byte(1 + 2 * 40) is the single byte 81.
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// The three seeds share one prefix layout of two leading bytes, then a stream. The first two seeds
// use two encoded frames plus a raw four-byte header and seven bytes; the last uses a single frame
// with empty text.
void WireFrameSeeds() {
  const qm::KeyTable table = qm::ProgramKeyTable();
  std::string wire = qm::EncodeFrame(table, "OK", 7, 3) + qm::EncodeFrame(table, "4:Bob,10,12,2,0,5|", 100, 19);
  wire += std::string("\x2A\x00\x00\x00", 4) + "abcdefg";
  Seed("wire_frame", "frames", Byte(1) + Byte(0x10) + wire);
  Seed("wire_frame", "split", Byte(5) + Byte(0x24) + wire);
  Seed("wire_frame", "empty-frame", Byte(64) + Byte(0) + qm::EncodeFrame(table, "", 1, 0));
}

// Each map file kind is seeded twice from the same small model: once as written by default and
// once with MapFiles' plain flag. The first byte is the kind (0 ev0, 1 evn, 2 map, 3 blk) ORed
// with 4 for the plain set, so blk-plain starts with 3|4 = 7.
void MapSeeds() {
  const qm::test::MapModel model = qm::test::SmallMapModel();
  for (int plain = 0; plain < 2; ++plain) {
    const qm::test::MapFileSet files = qm::test::MapFiles(model, plain != 0);
    const std::string tag = plain ? "-plain" : "";
    const int flag = plain ? 4 : 0;
    // The event and map files carry the map's width and height; the blk file carries the tile
    // sheet's columns and rows instead. Each is cut to one byte by Byte.
    const std::string size = Byte(model.Record.Largeur) + Byte(model.Record.Hauteur);
    const std::string tiles = Byte(model.TileColumns) + Byte(model.TileRows);
    Seed("map_files", "ev0" + tag, Byte(0 | flag) + size + files.Ev0);
    Seed("map_files", "evn" + tag, Byte(1 | flag) + size + files.Evn);
    Seed("map_files", "map" + tag, Byte(2 | flag) + size + files.Map);
    Seed("map_files", "blk" + tag, Byte(3 | flag) + tiles + files.Blk);
  }
}

// Table fixtures: the small map's tables plus two objects, one monster with a chipset and one
// spell with an animation, giving each table reader a non-empty input.
qm::test::TablesFixture SmallTables() {
  qm::test::TablesFixture t;
  qm::test::AddMapTables(t, qm::test::SmallMapModel(), 0);
  t.Objects.push_back({"Epee", "Une lame", 0, 1, 0, 120});
  t.Objects.push_back({"Potion", "Rend la vie", 0, 5, 0, 10});
  qm::test::MonsterFixture rat;
  rat.Nom = "Rat";
  rat.Chipset = "Chipset\\rat.png";
  t.Monsters.push_back(rat);
  qm::test::SpellFixture feu;
  feu.Nom = "Feu";
  feu.Animation = "Chipset\\feu.png";
  t.Spells.push_back(feu);
  return t;
}

void TableSeeds() {
  const auto files = qm::test::TableFiles(SmallTables());
  // The readers by table: maps, backgrounds, objects, monsters, spells.
  const std::map<std::string, int> which = {{"SDL_Project.dll", 0}, {"SDL_Static.dll", 1}, {"SDL_Object.dll", 2},
                                            {"SDL_Mn.dll", 3},      {"SDL_Magic.dll", 4}};
  // which.at throws std::out_of_range for a file name TableFiles returns that is not in the map.
  // Nothing in main catches it, so the run stops there.
  for (const auto& [name, bytes] : files) Seed("data_tables", name, Byte(which.at(name)) + bytes);
  qm::test::ClassFixture guerrier;
  guerrier.Nom = "Guerrier";
  Seed("data_tables", "class-record", Byte(5) + qm::test::ClassRecord(guerrier));
  // The same class record as above, but with leading byte 5 + 6 * 7 = 47 instead of 5.
  Seed("data_tables", "class-record-split", Byte(5 + 6 * 7) + qm::test::ClassRecord(guerrier));
}

void LoginSeeds() {
  // The login replies cover a plain answer, one with the extra guild fields, and the bare "0".
  Seed("login_reply", "plain", qm::test::LoginReplyText("0", "Base", "Arthur", "Depart"));
  Seed("login_reply", "guild", qm::test::LoginReplyText("0", "Base", "Arthur", "Lames", "2", "Chef", "Village"));
  Seed("login_reply", "refused", "0");
}

void PlayerInfoSeeds() {
  qm::test::PlayerInfoFixture p;
  p.Gold = 1234;
  p.Inventaire[1] = 2;
  p.Variable[10] = 7;
  ScriptWriter w;
  // The server side of a player-data read: two raw bytes, a frame with the player's text, then the
  // raw block.
  w.Raw(std::string("\x00\x01", 2)).Frame(qm::test::PlayerInfoText(p)).Raw(qm::test::PlayerInfoBlock(p));
  Seed("player_info", "answer", Byte(0) + w.Text);
  ScriptWriter poll;
  poll.Frame("OK").Raw(std::string("\x00\x01", 2)).Frame(qm::test::PlayerInfoText(p)).Raw(qm::test::PlayerInfoBlock(p));
  // The same answer preceded by an "OK" frame, with leading byte 81.
  Seed("player_info", "after-poll", Byte(1 + 2 * 40) + poll.Text);
  ScriptWriter refused;
  // The refused variant sends only two zero bytes.
  refused.Raw(std::string("\x00\x00", 2));
  Seed("player_info", "refused", Byte(0) + refused.Text);
}

// A shop, a chest title and the player data read again before a purchase:
// plain, after a poll answer, and refused.
void ShopChestSeeds() {
  qm::test::PlayerInfoFixture p;
  p.Gold = 300;
  p.Banque = 40;
  p.Inventaire[0] = 1;
  p.Coffre[0] = 2;
  // The shop definition line and the chest title line, in the order shop_chest_fuzzer splits them
  // after its first byte. The title "500" is typed into the chest's amount as keys.
  const std::string head = "Marchand','Potion','Ether','Epee'\n500\n";
  ScriptWriter w;
  w.Raw(std::string("\x00\x01", 2)).Frame(qm::test::PlayerInfoText(p)).Raw(qm::test::PlayerInfoBlock(p));
  // With pick 3, shop_chest_fuzzer buys entry 3 % kShopEntries, because 1 + ((3 >> 4) & 1) = 1. It
  // drives chest controller (3 >> 5) & 3 = 0 and reads the server in chunks of 1 + 3 % 5 = 4
  // bytes.
  Seed("shop_chest", "purchase", Byte(3) + head + w.Text);
  ScriptWriter poll;
  poll.Frame("OK").Raw(std::string("\x00\x01", 2)).Frame(qm::test::PlayerInfoText(p)).Raw(qm::test::PlayerInfoBlock(p));
  // 0x82 sets the 0x80 bit, so PollPending starts on and the "OK" frame answers the poll. The shop
  // still buys and the chest uses controller 0, and 130 % 5 = 0 gives 1-byte reads.
  Seed("shop_chest", "after-poll", Byte(0x80 + 2) + head + poll.Text);
  // Pick 1 with a title holding a non-digit and a server that answers with two zero bytes.
  Seed("shop_chest", "refused", Byte(1) + "Forge','Bouclier'\n12a\n" + std::string("\x00\x00", 2));
}

// One message of each code with fields of the usual kinds, and answers that
// mix them.
void DispatcherSeeds() {
  // Six field samples: a short and a long record of one name's fields, a monster's record, three
  // numbers, free text and two numbers. Every message code is tried with every one of them.
  const std::vector<std::string> fields = {"Bob,10,12,2,0,5",
                                           "Bob,10,12,1,Chipset\\joueur.png,40,Sound\\a.wav,Sound\\b.wav,"
                                           "Sound\\c.wav,Lames,0,0,",
                                           "Rat,1,12,14,2,30", "3,5,7", "Bonjour a tous", "1,2"};
  std::string all;
  int n = 0;
  for (const qm::MessageRoute& route : qm::MessageCatalogue()) {
    std::string answer;
    // Each route's seed is "code:field|" six times, once per sample. The dispatcher and
    // dispatcher_sprites targets get identical files.
    for (const std::string& f : fields) answer += std::string(route.Code) + ":" + f + "|";
    Seed("dispatcher", "code-" + std::to_string(n), answer);
    Seed("dispatcher_sprites", "code-" + std::to_string(n), answer);
    // all-codes sends one message per route, cycling the samples by n % 6, so route 7 gets
    // fields[1]. The whole run is then repeated after a newline.
    all += std::string(route.Code) + ":" + fields[static_cast<std::size_t>(n) % fields.size()] + "|";
    ++n;
  }
  Seed("dispatcher", "all-codes", all + "\n" + all);
  Seed("dispatcher_sprites", "all-codes", all + "\n" + all);
}

// A trade as the server plays it, with the player's keys and gold between,
// and the partner's messages with bad or out-of-range fields.
void TradeWindowSeeds() {
  // Ten idle frames (the controllers' counters ready), then the key for one
  // frame: 0 up, 1 down, 2 left, 3 right, 4 Space, 5 Return, 6 Escape.
  auto key = [](int k) {
    std::string out;
    for (int i = 0; i < 10; ++i) out += "K\n";
    // For example, key(4) is ten "K\n" lines, then "K", the byte 4 and a newline.
    return out + "K" + Byte(k) + "\n";
  };
  Seed("trade_window", "whole-trade",
       key(1) + key(4) + key(1) + key(4) + "G2\nG5\n76:250|22:0,0,1|\n" + key(3) + key(4) + key(3) + key(4) +
           "102:|\n");
  Seed("trade_window", "locked",
       "22:5,0,3|156:|\n" + key(4) + "G7\n" + key(3) + key(3) + key(4) + "121:|\n18:Mireille|\n" + key(6));
  // The partner's messages here carry non-numbers, a value past the 64-bit range, negative and
  // large slots, and a message with too few fields.
  Seed("trade_window", "bad-fields",
       "76:beaucoup|76:99999999999999999999|22:6,0,2|22:-1,0,2|22:0,0,999|22:1|\n13:Mireille|\n" + key(4) +
           "13:Personne|3:Mireille|\n" + key(2));
}

void ClientDownloadSeeds() {
  // A 7000-byte picture and a short sound. The list line names both, separated and ended by "|".
  const std::map<std::string, std::string> files = {{"Chipset\\heros.png", std::string(7000, 'h')},
                                                    {"Sound\\a.wav", "RIFF son"}};
  const std::string list = "Chipset\\heros.png|Sound\\a.wav|";
  ScriptWriter fetch;
  // The plain fetch: the two download answers in list order.
  fetch.Raw(qm::test::DownloadAnswer(files, "Chipset\\heros.png"))
      .Raw(qm::test::DownloadAnswer(files, "Sound\\a.wav"));
  Seed("client_download", "fetch", Byte(0) + list + "\n" + fetch.Text);
  ScriptWriter check;
  // Here the checksum answer for the whole list comes first, under leading byte 1|4 = 5.
  check.Raw(qm::test::ChecksumAnswer(files, list))
      .Raw(qm::test::DownloadAnswer(files, "Chipset\\heros.png"))
      .Raw(qm::test::DownloadAnswer(files, "Sound\\a.wav"));
  Seed("client_download", "check", Byte(1 | 4) + list + "\n" + check.Text);
  ScriptWriter poll;
  poll.Frame("OK").Raw(qm::test::DownloadAnswer(files, "Sound\\a.wav"));
  // Leading byte 2 + 8 * 3 = 26, with an "OK" frame answering a poll before the single download
  // answer.
  Seed("client_download", "after-poll", Byte(2 + 8 * 3) + "Sound\\a.wav\n" + poll.Text);
  // The list names a bare "..", an absolute path and a Maps path with a ".." part, followed by the
  // same server bytes as the fetch seed.
  Seed("client_download", "escape", Byte(0) + "..|/etc/passwd|Maps\\..\\x|\n" + fetch.Text);
}

void LauncherDownloadSeeds() {
  const std::map<std::string, std::string> files = {{"Chipset\\heros.png", std::string(6056, 'h')}};
  Seed("launcher_download", "fetch", Byte(0) + "Chipset\\heros.png\n" + qm::test::DownloadAnswer(files, "Chipset\\heros.png"));
  ScriptWriter check;
  // The check seed puts a four-byte integer before the download answer, under leading byte 1 + 2 *
  // 9 = 19.
  check.Int(0x1234).Raw(qm::test::DownloadAnswer(files, "Chipset\\heros.png"));
  Seed("launcher_download", "check", Byte(1 + 2 * 9) + "Chipset\\heros.png\n" + check.Text);
  Seed("launcher_download", "escape", Byte(0) + "..\n" + qm::test::DownloadAnswer(files, "Chipset\\heros.png"));
}

// A transport that keeps a copy of everything received.
class Recorder final : public qm::Transport {
 public:
  // into_ is a reference, so the string must outlive the Recorder. LauncherAnswerSeeds keeps wire
  // alive for the whole launcher run.
  Recorder(std::unique_ptr<qm::Transport> inner, std::string& into) : inner_(std::move(inner)), into_(into) {}
  bool Send(const void* d, std::size_t n) override { return inner_->Send(d, n); }
  // Only positive counts are appended, so a failed read or a closed connection adds nothing. Sends
  // are passed through unrecorded, so into_ holds only the server's bytes.
  long Recv(void* d, std::size_t max) override {
    const long n = inner_->Recv(d, max);
    if (n > 0) into_.append(static_cast<const char*>(d), static_cast<std::size_t>(n));
    return n;
  }
  int WaitReadable(int ms) override { return inner_->WaitReadable(ms); }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<qm::Transport> inner_;
  std::string& into_;
};

// A NetStarter that reports every SDL and network step, and name resolution, as a success, and
// always connects to the loopback address at port_.
class RecordingNet final : public qm::launcher::NetStarter {
 public:
  RecordingNet(std::uint16_t port, std::string& into) : port_(port), into_(into) {}
  bool InitSdl() override { return true; }
  bool InitNet() override { return true; }
  bool Resolve(const std::string&, std::uint16_t) override { return true; }
  std::unique_ptr<qm::Transport> Open() override {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connection becomes a qm::NetError. Otherwise the socket is wrapped in a Recorder
    // that feeds into_.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw qm::NetError("cannot connect");
    return std::make_unique<Recorder>(qm::WrapSocket(fd), into_);
  }
  void QuitNet() override {}
  void QuitSdl() override {}

 private:
  std::uint16_t port_;
  std::string& into_;
};

// A launcher run against the test server's launcher world, recorded.
void LauncherAnswerSeeds() {
  // The launcher world the test server plays: a revision, news, three served files, one account
  // and two classes.
  qm::test::LauncherWorld world;
  world.Revision = 7;
  world.News = "Les nouvelles du jour";
  world.Files[qm::test::kClientItem] = "#!/bin/sh\necho nouveau\n";
  world.Files["Chipset\\heros.png"] = "png";
  world.Files["System.png"] = "skin";
  world.Accounts["demo,demo"] = "demo||1";
  world.Classes = "Guerrier,5,3,4,1,50,3|Mage,1,2,2,8,-1,4|";
  qm::test::TempDir dir;
  ::mkdir((dir.Path() + "Client").c_str(), 0755);
  WriteFile(dir.Path() + "Client/client", "#!/bin/sh\n");
  qm::test::TestServer server;
  server.Run([world](qm::test::Session& s) { qm::test::ServeLauncher(s, world); });
  std::string wire;
  RecordingNet net(server.Port(), wire);
  qm::fuzz::QuietView view(1);
  qm::fuzz::NoProcesses processes;
  {
    qm::launcher::Launcher l(view, net, processes, qm::fuzz::FuzzClock(), {dir.Path(), dir.Path() + "launcher"});
    l.SetReceiveTimeout(5000);
    // The launcher's calls in form order: create, one timer tick, the launch button, then close.
    // Every byte the server sends during them lands in wire.
    l.FormCreate();
    l.Timer1Timer();
    l.Bt_LaunchClick();
    l.FormClose();
  }
  server.Finish(10000);
  // Both seeds carry the same recorded wire and differ only in their first byte: 2 here, and
  // 1|0x40 = 65 for delete.
  Seed("launcher_answers", "launch-new-character", Byte(2) + Byte(1) + "R" + wire);
  Seed("launcher_answers", "delete", Byte(1 | 0x40) + Byte(1) + "R" + wire);
}

void FileSeeds() {
  qm::test::TempDir dir;
  const std::string path = dir.Path() + qm::kHandOffFileName;
  // The hand-off file is written by the real writer and read back, so the seed follows whatever
  // format WriteHandOffFile produces.
  qm::WriteHandOffFile(path, {"demo", "secret", qm::LauncherModeMarker(), "1024", "768"});
  Seed("handoff_file", "launcher", qm::test::ReadFile(path));
  // One settings file with CRLF line ends and defaults, and one with LF line ends that also sets
  // the key and joystick entries.
  Seed("client_ini", "launcher-defaults",
       "Server=127.0.0.1\r\nFullScreen=0\r\nMusic=1\r\nSound=1\r\nZoom=1\r\nTransparence=100\r\nJoystick=0\r\n");
  Seed("client_ini", "keys",
       "Server=127.0.0.1\nFullScreen=1\nMusic=0\nSound=0\nJoystick=1\nZoom=2\nTransparence=50\nAO=1\nAM=2\n"
       "JOYS=0\nJOYUP=3\nKUP=273\nKSPACE=32\nKQ=113\nUpdatePublicKey=" +
           std::string(64, 'a') + "\n");
}


// Whole event scripts: the demo's pages (conditions as "?" lines, the
// player's answers as "!" lines) and one script of every command, with the
// server's answers after them.
std::string ScriptText(const qm::test::PageFixture& page, const std::vector<std::string>& answers) {
  // Conditions first, then the answers, then the commands. script_fuzzer sorts lines by their
  // first character, so the order only keeps seeds readable. The text always ends with a newline,
  // so appending "--\n" forms the "\n--\n" separator.
  std::string text;
  for (const std::string& c : page.Conditions) text += "?" + c + "\n";
  for (const std::string& a : answers) text += "!" + a + "\n";
  for (const std::string& c : page.Commands) text += c + "\n";
  return text;
}

void ScriptSeeds() {
  int n = 0;
  for (const auto& page : qm::test::demo::PrairieConditionPages()) {
    // Pages without commands are skipped, and n counts only written seeds, so the names run
    // demo-0, demo-1 and so on without gaps.
    if (page.Commands.empty()) continue;
    ScriptWriter server;
    server.Frame("1").Frame("OK");
    // "Non" answers the first question box and "12" the next one after it. The server frames "1"
    // and "OK" answer the round trips in order.
    Seed("script", "demo-" + std::to_string(n++), ScriptText(page, {"Non", "12"}) + "--\n" + server.Text);
  }
  const std::vector<std::string> every = {
      "Conditio('Appuie sur bouton')",
      "Message('Bonjour %Name%, tu as %Gold% pi\xE8" "ces et Variable[1] points.')",
      "InputQue('Tu viens ?','Oui','Non')",
      "OnResult('Oui')",
      "Variable[1]=Variable[1]+(3*%Lvl%)/2",
      "OnResult('Non')",
      "Bool[2]=1",
      "QueryEnd",
      "Variable[4]=InputString('Combien ?')",
      "Serveur[prevenu]=Variable[4]",
      "Message('Serveur[Panneau] %rand(1,6)% %upper(abc)% %max(2,5)% %min(2,5)%')",
      "%Villageois.X%=%Villageois.X%+1",
      "%Evenement.CaseX%=12",
      "%CaseX%=14",
      "AddObject(Potion de soin,2)",
      "DelObject(Objet1)",
      "AddMagie(Feu)",
      "DelMagie(Soin)",
      "ChangeRessource(Bois,%Timer%)",
      "ChangeSkin('Chipset\\heros.png')",
      "GenereMonstre(Rat,3)",
      "TueMonstre(Rat)",
      "SScroll(3,4)",
      "Attente(20)",
      "PlayMusic('Sound\\theme.mid')",
      "PlaySound('Sound\\a.wav')",
      "StopMusic",
      "ChAttaque('Sound\\coup.wav')",
      "ChBlessure('Sound\\aie.wav')",
      "Magasin('Objet1','Objet2')",
      "Coffre('Malle')",
      "Teleport('Foret',5,6)",
  };
  std::string all;
  for (const std::string& line : every) all += line + "\n";
  ScriptWriter server;
  server.Frame("7").Int(1).Frame("OK").Int(0);
  // The condition line, then "Oui" for InputQue and "12" for InputString, then every command. The
  // server part interleaves frames and integers.
  Seed("script", "every-command", "?%Gold%>=10\n!Oui\n!12\n" + all + "--\n" + server.Text);
  // No separator, so script_fuzzer's server part is empty and every round trip finds the
  // connection closed.
  Seed("script", "every-command-silent", all);
}

void ExpressionSeeds() {
  // The texts include division by zero, a lone "..", a product past the 64-bit range, nested
  // brackets and nested %...% calls.
  const std::vector<std::string> texts = {"1+2*3", "(4-1)/3", "-(2*(3+4))/0", "1.5*2", "((((1))))", "..",
                                          "9223372036854775807*10", "Variable[1]*%Gold%", "%rand(1,%Lvl%)%",
                                          "Serveur[Panneau]+Serveur[Serveur[Panneau]]", "%upper(%Name%)%",
                                          "%max(Variable[2],Bool[1])%", "%Villageois.CaseX%+%Puits.Y%",
                                          "%min(%max(1,2)%,3)%"};
  int n = 0;
  for (const std::string& t : texts) Seed("expression", "text-" + std::to_string(n++), t);
}

// Typed lines (first byte even) and lines given straight to the commands
// (odd), with the server's answers to the changes.
void ChatSeeds() {
  ScriptWriter yes;
  // The server's answer to the changes: the integer 1, then a 300-byte picture download.
  yes.Int(1).Raw(qm::test::DownloadAnswer({{"Chipset\\heros.png", std::string(300, 'h')}}, "Chipset\\heros.png"));
  // First byte 0, so the lines are typed. They include empty lines, doubled spaces, control bytes
  // and non-ASCII letters, and the separator divides them from the server part.
  Seed("chat_commands", "typed", Byte(0) + "\nBonjour \xE0 tous\n\n/msg Bob  salut   toi\n\x02 encore\n"
                                            "\n/join lames\n\n/grey\n\n/time\n\n\x10\x11\x08\n" +
                                     std::string(qm::fuzz::kPartSeparator) + yes.Text);
  // First byte 1, so the lines go straight to the commands. They include a sound path with "..",
  // padded arguments and commands with no arguments.
  Seed("chat_commands", "commands",
       Byte(1) + "/skin heros.png\n/sndatt coup.wav\n/sndwnd aie.wav\n/sndmag ../x.wav\n/guild  a  b \n"
                 "/party x\n/where Bob\n/ignore\n/count\n/kick Bob\n/amsg Bob\n" +
           std::string(qm::fuzz::kPartSeparator) + yes.Text);
}

void MessageWindowSeeds() {
  // Window lines with escaped line breaks, a question with an empty option, a log line with a
  // channel and one whose channel is not a number, plus long runs of one letter.
  Seed("message_windows", "windows",
       Byte(0) + "MBonjour\\nla suite\\n\\n" + std::string(200, 'x') +
           "\nQTu viens ?','Oui','Non','','Peut-\xEAtre\nPCombien de pi\xE8" "ces ?\n[3]Bob : salut\nAun texte\n"
           "[x]sans canal\n" + std::string(700, 'y'));
  Seed("message_windows", "kept-log", Byte(3) + "Lbonjour\n[1]Alice : hello\n[9]Bob : x\nA" + std::string(300, 'w'));
}

// Message codes and the parts of a scripted server input.
void Dictionary() {
  // A std::set, so the dictionary comes out sorted and without duplicates, even where the tables
  // share words.
  std::set<std::string> words;
  for (const qm::MessageRoute& route : qm::MessageCatalogue()) words.insert(std::string(route.Code) + ":");
  for (const char* w : {"|", ",", "\\", "..", "Chipset\\", "Maps\\", "Sound\\", ".png", ".wav", "ck:", "do:",
                        "OK", "||", "[", "]", "-1", "-2", "2147483647", "-2147483648", "6056", "6057", "\n--\nF",
                        "\n--\nI", "\n--\nI6056", "\n--\nI-1", "\n--\nC", "\n--\nR", "CD", "CM", "=", "\r\n"}) {
    words.insert(w);
  }
  // The script language's words and the chat commands.
  for (const char* w : qm::kScriptCommands) words.insert(w);
  for (const char* w : qm::kScriptVariables) words.insert(w);
  for (const char* w : qm::kEventProperties) words.insert(w);
  for (const char* w : qm::kTriggerKinds) words.insert(w);
  for (const char* w : {"Variable[", "Bool[", "Serveur[", "%rand(", "%upper(", "%max(", "%min(", "InputString(",
                        "('", "')", "','", "!=", ">=", "<=", "/skin ", "/sndatt ", "/sndwnd ", "/sndmag ", "/msg ",
                        "/amsg ", "/join ", "/guild ", "/party ", "\\n", "\n--\n"}) {
    words.insert(w);
  }
  // A line starting with "#" is a comment in the dictionary format.
  std::string text = "# Message codes, script words, names and the parts of a scripted server input.\n";
  for (const std::string& w : words) {
    text += "\"";
    for (unsigned char c : w) {
      char buf[8];
      // Quotes, backslashes, control bytes and bytes above 0x7E are written as \xNN, as libFuzzer
      // dictionaries allow. For example, "\n--\n" becomes "\x0A--\x0A" and "Chipset\" becomes
      // "Chipset\x5C".
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F) {
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        text += buf;
      } else {
        text += static_cast<char>(c);
      }
    }
    text += "\"\n";
  }
  WriteFile(root + "quellmark.dict", text);
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the tests/fuzz folder; otherwise main prints the usage line and exits
  // with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: qm_fuzz_seeds <tests/fuzz folder>\n");
    return 2;
  }
  // root must be set before any seeder runs, since Seed and Dictionary build every path from it.
  root = std::string(argv[1]) + "/";
  WireFrameSeeds();
  MapSeeds();
  TableSeeds();
  LoginSeeds();
  PlayerInfoSeeds();
  ShopChestSeeds();
  DispatcherSeeds();
  TradeWindowSeeds();
  ClientDownloadSeeds();
  LauncherDownloadSeeds();
  // The one seeder that runs the test server and a real socket; a failed connection throws out of
  // main.
  LauncherAnswerSeeds();
  FileSeeds();
  ScriptSeeds();
  ExpressionSeeds();
  ChatSeeds();
  MessageWindowSeeds();
  Dictionary();
  return 0;
}
