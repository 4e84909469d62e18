/*
 * Builds the default world for whole-program tests and serves it. StandardProgramWorld fills the
 * tables, map and link data, and RefreshWorldFiles turns them into the served file map.
 * ServeProgram answers each request from that shared world once the test's OnMessage hook has had
 * its turn. PrepareClientFolder lays out the folder the client starts in, and WaitReceived lets
 * the test thread watch the server's log while the server thread answers.
 */
#include "tests/server/program_scenarios.h"

#include <chrono>
#include <set>
#include <thread>

#include "qm_keys.h"
#include "shared/handoff_file.h"
#include "shared/item_names.h"
#include "tests/server/scenario_helpers.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {
namespace {

// Pictures become PNG bytes by being written into a scratch folder and read back from the file.
std::string Png(const IndexedPicture& picture) {
  TempDir scratch;
  WritePng(scratch / "p.png", picture);
  return ReadFile(scratch / "p.png");
}

}  // namespace

// Each assignment overwrites the entry for that item and keeps all others, so files a test added
// survive a refresh; the bytes are copied in here.
void RefreshWorldFiles(ProgramWorld& world) {
  auto& files = world.Link.Files;
  for (auto& [item, bytes] : ServerTableFiles(world.Tables, "monde")) files[item] = bytes;
  for (auto& [item, bytes] : MapServerFiles(world.Map, false)) files[item] = bytes;
  // This sheet is keyed by Player.Skin, so the skin must be set before this call; the three
  // character sheets differ only in their last argument.
  files[world.Link.Player.Skin] = Png(CharacterSheet(24, 32, 6, 4, 1));
  files["Chipset\\guerrier01.png"] = Png(CharacterSheet(24, 32, 6, 4, 30));
  files["Chipset\\rat.png"] = Png(CharacterSheet(24, 32, 6, 4, 60));
  files["Client\\System.png"] = Png(SystemSkin());
  files["Client\\heal.png"] = Png(Flasks());
  files["Client\\mana.png"] = Png(Flasks());
  files["Client\\fioles.png"] = Png(Flasks());
  files["Client\\xp.png"] = Png(XpFrame());
  files["Client\\SDL_Ob.dll"] = Png(DarknessMask());
  files["Chipset\\pluie.png"] = Png(RainDrop());
  files["Chipset\\neige.png"] = Png(SnowFlake());
  files["Chipset\\brouillard.png"] = Png(FogPicture());
}

std::shared_ptr<ProgramWorld> StandardProgramWorld() {
  auto w = std::make_shared<ProgramWorld>();
  w->Map = PlainMapModel("Depart", 40, 30);
  AddMapTables(w->Tables, w->Map, 0);
  w->Tables.Objects = {ObjectFixture{"Epee", "Une epee"}};
  MonsterFixture rat;
  rat.Nom = "Rat";
  rat.Chipset = "Chipset\\rat.png";
  w->Tables.Monsters = {rat};
  w->Tables.Spells = {SpellFixture{"Feu", "Brule"}};

  LinkWorld& l = w->Link;
  l.LoginReply = LoginReplyText("0", "monde", "Arthur", "Depart");
  l.CharacterName = "Arthur";
  l.Player.MapName = "Depart";
  l.Player.Skin = "Chipset\\heros.png";
  l.Player.CaseX = 10;
  l.Player.CaseY = 10;
  l.Classe.Nom = "Guerrier";
  // Runs last because the files are built from the tables, map and skin set above.
  RefreshWorldFiles(*w);
  return w;
}

Script ServeProgram(std::shared_ptr<ProgramWorld> world) {
  // The lambda holds the shared world, and Serve reruns it for every new connection with that same
  // world.
  return [world](Session& s) {
    std::string msg;
    while (NextRequest(s, msg)) {
      if (world->OnMessage && world->OnMessage(s, msg)) continue;
      AnswerLink(s, world->Link, msg);
    }
  };
}

std::string StandardIni() {
  return "# written by the test\r\n"
         "Server=127.0.0.1\r\nFullScreen=0\r\nTransparence=100\r\nJoystick=0\r\nMusic=0\r\nSound=0\r\nZoom=1\r\n"
         "AO=0\r\nAM=0\r\nZO=0\r\nZM=0\r\nEO=0\r\nEM=0\r\nAutreProgramme=garde\r\n";
}

void PrepareClientFolder(const std::string& dir, const ProgramWorld& world, const ClientFolderOptions& o) {
  if (!o.Ini.empty()) WriteFile(dir + "client.ini", o.Ini);
  if (o.HandOff) {
    const HandOffRecords records{o.Account, o.Password, LauncherModeMarker(), o.Width, o.Height};
    // If the hand-off file cannot be written, the test stops here instead of starting a client
    // without one.
    if (!WriteHandOffFile(dir + kHandOffFileName, records)) throw std::runtime_error("cannot write the hand-off file");
  }
  if (o.Font) InstallFont(dir);
  if (o.CurrentFiles) {
    for (const auto& [name, bytes] : TableFiles(world.Tables)) WriteFile(dir + name, bytes);
    std::set<std::string> tableItems;
    // Server-table items were already written above under their local names, so the loop below
    // skips them; it also skips served items that have no local name.
    for (const auto& [item, bytes] : ServerTableFiles(world.Tables, "monde")) tableItems.insert(item);
    for (const auto& [item, bytes] : world.Link.Files) {
      const auto local = LocalItemName(item);
      if (local && !tableItems.count(item)) WriteFile(dir + *local, bytes);
    }
  }
}

bool WaitReceived(const TestServer& server, const std::string& head, std::uint32_t ms, std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    std::size_t seen = 0;
    // Each round copies the whole log under the server's lock and recounts from the start; the
    // count is checked before the deadline, so ms = 0 still checks once.
    for (const auto& m : server.Received()) seen += StartsWith(m, head) ? 1 : 0;
    if (seen >= count) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::vector<std::pair<std::string, std::string>> ProgramEnv(std::uint16_t port) {
  return {{"QM_SERVER_PORT", std::to_string(port)}};
}

}  // namespace qm::test
