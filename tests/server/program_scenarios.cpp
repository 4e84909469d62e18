#include "tests/server/program_scenarios.h"

#include <zlib.h>

#include <chrono>
#include <set>
#include <thread>

#include "qm_keys.h"
#include "shared/byte_order.h"
#include "shared/handoff_file.h"
#include "shared/item_names.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {
namespace {

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

std::uint8_t LowerAscii(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  return (b >= 'A' && b <= 'Z') ? static_cast<std::uint8_t>(b + 32) : b;
}

std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::vector<std::string> ItemsOf(const std::string& list) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (;;) {
    const auto bar = list.find('|', pos);
    if (bar == std::string::npos) break;
    out.push_back(list.substr(pos, bar - pos));
    pos = bar + 1;
  }
  return out;
}

std::string Png(const IndexedPicture& picture) {
  TempDir scratch;
  WritePng(scratch / "p.png", picture);
  return ReadFile(scratch / "p.png");
}

// The link's side of one request, as LinkWorld answers it.
void AnswerLink(Session& s, LinkWorld& w, const std::string& msg) {
  if (StartsWith(msg, "clientco:")) {
    const std::string expected = "clientco:" + w.Account + ",4" + keys::LoginIntegrity + "," + w.Password;
    if (msg != expected) throw ScriptFailure("login line \"" + msg + "\", expected \"" + expected + "\"");
    s.Send(w.LoginReply);
    if (!w.CharacterName.empty()) s.Shift(LowerAscii(w.CharacterName[0]));
  } else if (StartsWith(msg, "playerinfo:")) {
    s.StatusWord(w.PlayerStatus);
    if (w.PlayerStatus > 0) {
      s.Send(PlayerInfoText(w.Player));
      s.Raw(PlayerInfoBlock(w.Player));
      s.Shift(static_cast<std::uint8_t>(w.Player.Gold & 0xFF));
    }
  } else if (StartsWith(msg, "13:")) {
    s.Raw(ClassRecord(w.Classe));
  } else if (StartsWith(msg, "ck:")) {
    std::string crcs;
    for (const std::string& item : ItemsOf(msg.substr(3))) {
      const auto f = w.Files.find(item);
      char b[4];
      WriteLE32(b, static_cast<std::int32_t>(f == w.Files.end() ? 0u : Crc(f->second)));
      crcs.append(b, 4);
    }
    s.Raw(crcs);
  } else if (StartsWith(msg, "do:")) {
    const auto f = w.Files.find(msg.substr(3));
    s.Raw(ChunkStream(f == w.Files.end() ? std::string() : f->second));
  } else if (StartsWith(msg, "66:") || StartsWith(msg, "196:")) {
    std::string answer = "OK";
    if (!w.PollAnswers.empty()) {
      answer = w.PollAnswers.front();
      w.PollAnswers.pop_front();
    }
    s.Send(answer);
  }
}

}  // namespace

void RefreshWorldFiles(ProgramWorld& world) {
  auto& files = world.Link.Files;
  for (auto& [item, bytes] : ServerTableFiles(world.Tables, "monde")) files[item] = bytes;
  for (auto& [item, bytes] : MapServerFiles(world.Map, false)) files[item] = bytes;
  files[world.Link.Player.Skin] = Png(CharacterSheet(24, 32, 6, 4, 1));
  files["Chipset\\guerrier01.png"] = Png(CharacterSheet(24, 32, 6, 4, 30));
  files["Chipset\\rat.png"] = Png(CharacterSheet(24, 32, 6, 4, 60));
  files["Client\\System.png"] = Png(SystemSkin());
  files["Client\\heal.png"] = Png(Flasks());
  files["Client\\mana.png"] = Png(Flasks());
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
  RefreshWorldFiles(*w);
  return w;
}

Script ServeProgram(std::shared_ptr<ProgramWorld> world) {
  return [world](Session& s) {
    for (;;) {
      std::string msg;
      try {
        msg = s.Next();
      } catch (const ScriptFailure&) {
        if (s.Conn().Broken()) return;  // the client closed: the scenario ends
        throw;
      }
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
    if (!WriteHandOffFile(dir + kHandOffFileName, records)) throw std::runtime_error("cannot write the hand-off file");
  }
  if (o.Font) InstallFont(dir);
  if (o.CurrentFiles) {
    for (const auto& [name, bytes] : TableFiles(world.Tables)) WriteFile(dir + name, bytes);
    std::set<std::string> tableItems;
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
