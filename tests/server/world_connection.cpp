/*
 * Serves one peer of the world server. Serve reads each framed request and passes it to Handle,
 * which splits off the code before the first colon and sends launcher codes to Launcher and all
 * others to Client. Launcher answers version, file-report, checksum, password and class requests.
 * Client serves files, login, polls and game actions, passing each to the shared World under the
 * session that "clientco" set. Token counters, the change-report checker and key-table shifts are
 * reset or moved as requests arrive, so requests must be handled in arrival order; a NetError ends
 * Serve and the destructor logs the session out.
 */
#include "tests/server/world_connection.h"

#include <cstdlib>

#include <chrono>
#include <thread>

#include "qm_keys.h"
#include "shared/byte_order.h"
#include "shared/ini_file.h"
#include "shared/net_error.h"
#include "tests/server/launcher_scenarios.h"
#include "tests/server/link_scenarios.h"
#include "tests/server/scenario_helpers.h"

namespace qm::test {
namespace {

// Always returns at least one field: an empty text gives one empty field, and "a,,b" gives "a",
// "", "b".
std::vector<std::string> SplitComma(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(',', start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// The text after the first `n` commas (the last field takes the rest).
std::string After(const std::string& text, int n) {
  // Example: After("x,y,hello, there", 2) passes two commas and returns "hello, there"; with fewer
  // than n commas the result is empty.
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) {
    at = text.find(',', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  return text.substr(at);
}

// A cast message without its number names neither a known spell nor a slot.
constexpr int kNoSpell = 1000;

// Field i as a decimal number; `otherwise` both when the field is absent and when it does not
// parse.
int Number(const std::vector<std::string>& f, std::size_t i, int otherwise = -1) {
  return i < f.size() ? ParseDecimal(f[i]).value_or(otherwise) : otherwise;
}

// Requests whose text carries a password: only their code goes to the log.
bool Secret(const std::string& code) { return code == "clientco" || code == "checkpassword" || code == "delchar"; }

}  // namespace

// Keeps references to the connection, world and files, so all three must outlive this object;
// session_ stays 0 until a login succeeds.
WorldConnection::WorldConnection(Connection& conn, World& world, const WorldFiles& files, WorldLog log, int number)
    : conn_(conn), world_(world), files_(files), log_(std::move(log)), number_(number) {}

// Frees the world's one session slot, since ClientLogin refuses while any session is open.
WorldConnection::~WorldConnection() {
  if (session_) world_.Logout(session_);
}

// Each line is prefixed by this connection's number, such as "[2] login refused"; with no log
// function nothing is written.
void WorldConnection::Say(const std::string& line) {
  if (log_) log_("[" + std::to_string(number_) + "] " + line);
}

// Reading and handling are caught apart so the log tells whether the peer closed between requests
// or during an answer; other exceptions leave Serve.
void WorldConnection::Serve() {
  for (;;) {
    std::string request;
    try {
      request = conn_.ReadMsg();
    } catch (const NetError& e) {
      Say(std::string("closed: ") + e.what());
      return;
    }
    try {
      Handle(request);
    } catch (const NetError& e) {
      Say(std::string("closed while answering: ") + e.what());
      return;
    }
  }
}

// A request without a colon is all code with an empty body; "version:6" gives code "version" and
// body "6".
void WorldConnection::Handle(const std::string& request) {
  const auto colon = request.find(':');
  const std::string code = colon == std::string::npos ? request : request.substr(0, colon);
  const std::string body = colon == std::string::npos ? std::string() : request.substr(colon + 1);
  // Polls come several times a second; everything else is worth a line.
  if (code != "66" && code != "196") Say(Secret(code) ? code + ": ..." : request.substr(0, 200));
  // Only these eight codes are launcher requests; anything else, unknown codes included, goes to
  // Client.
  if (code == "version" || code == "log" || code == "cklog" || code == "checksum" || code == "checkpassword" ||
      code == "classe" || code == "delchar" || code == "chooseclasse") {
    Launcher(code, body);
  } else {
    Client(code, body);
  }
}

// ---------------------------------------------------------------- launcher

void WorldConnection::Launcher(const std::string& code, const std::string& body) {
  const WorldConfig& config = world_.Config();
  if (code == "version") {
    // Only launcher version "6" receives the revision; any other body gets -1.
    conn_.SendInt32(body == "6" ? config.Revision : -1);
  } else if (code == "log") {
    // A body of a lone "|" is an empty report: the news goes straight back with no file check.
    if (body == "|") {
      conn_.SendMsg(config.News);
    } else {
      // "log:" carries the last chunk of a report, while earlier "cklog:" chunks only add to
      // reported_ and get their own mismatches back.
      Report(body, true);
    }
  } else if (code == "cklog") {
    Report(body, false);
  } else if (code == "checksum") {
    // An unknown item answers 0, which is what Crc returns for it.
    conn_.SendInt32(files_.Crc(body));
  } else if (code == "checkpassword") {
    // The login never holds a comma (the launcher removes them); the password may.
    const auto comma = body.find(',');
    // With no comma, substr takes the whole body as login and the password stays empty.
    const std::string login = body.substr(0, comma);
    const std::string password = comma == std::string::npos ? std::string() : body.substr(comma + 1);
    conn_.SendMsg(world_.CheckPassword(login, password));
  } else if (code == "classe") {
    conn_.SendMsg(world_.ClassList());
  } else if (code == "delchar") {
    // The launcher gets no answer here; only the log records the outcome.
    Say(world_.DeleteCharacter(body) ? "character deleted" : "deletion refused");
  } else if (code == "chooseclasse") {
    Say(world_.ChooseClass(body) ? "new character created" : "class choice refused");
  }
}

// Entries are "crc,name" each ended by "|", and text after the last bar is ignored. Example:
// "123,Maps\Prairie.map|" answers "Maps\Prairie.map|" when that file's CRC is not 123, and "OK"
// when it is.
void WorldConnection::Report(const std::string& chunk, bool last) {
  std::string answer;
  std::size_t start = 0;
  for (auto bar = chunk.find('|'); bar != std::string::npos; bar = chunk.find('|', start)) {
    const std::string entry = chunk.substr(start, bar - start);
    start = bar + 1;
    const auto comma = entry.find(',');
    // An entry without a comma is skipped without being recorded.
    if (comma == std::string::npos) continue;
    const std::string name = entry.substr(comma + 1);
    // Recorded before any check, so every named file, even one with a bad CRC, is left out of the
    // missing list built on the last chunk.
    reported_.insert(name);
    const auto crc = ParseDecimal(entry.substr(0, comma));
    if (!files_.Read(name)) continue;  // not one of ours: the launcher keeps it
    // An unparsable CRC counts as a mismatch, so that file is asked for again.
    if (!crc || *crc != files_.Crc(name)) answer += name + "|";
  }
  if (last) {
    // Pictures and sounds the client folder does not have yet.
    for (const char* folder : {"Chipset", "Sound"})
      for (const std::string& item : files_.ItemsIn(folder, std::string(folder) == "Chipset" ? ".png" : ".wav"))
        if (!reported_.count(item)) answer += item + "|";
    // Cleared once a report is complete so this connection's next report starts empty.
    reported_.clear();
  }
  // On the last chunk the peer receives two frames: the answer, then the news.
  conn_.SendMsg(answer.empty() ? "OK" : answer);
  if (last) conn_.SendMsg(world_.Config().News);
}

// An unknown item is logged yet still answered, with the chunk stream of an empty string, so the
// peer gets a reply of the usual shape.
void WorldConnection::SendFile(const std::string& item) {
  std::optional<std::string> bytes = files_.Read(item);
  if (!bytes) Say("unknown item " + item.substr(0, 200));
  const std::string stream = ChunkStream(bytes.value_or(""));
  conn_.SendRaw(stream.data(), stream.size());
}

// ---------------------------------------------------------------- client

bool WorldConnection::Prefixed(const std::string& body, std::vector<std::string>& fields) const {
  // The first field must be the character's name; the second, the map, is not checked. Both are
  // removed, so fields[0] is the first field after the prefix.
  fields = SplitComma(body);
  if (!session_ || fields.size() < 2 || fields[0] != world_.Config().Character) return false;
  fields.erase(fields.begin(), fields.begin() + 2);
  return true;
}

// tokens_.Next runs before the comparison, so a refused token still uses up the expected value and
// the counter keeps pace with the client's.
bool WorldConnection::Token(TokenKind kind, const std::string& field, const std::string& code) {
  const std::uint32_t expected = tokens_.Next(kind);
  const auto got = ParseDecimal(field);
  if (got && static_cast<std::uint32_t>(*got) == expected) return true;
  Say("message " + code + ": token " + field + " refused, " + std::to_string(expected) + " expected");
  return false;
}

void WorldConnection::Client(const std::string& code, const std::string& body) {
  std::vector<std::string> f;
  if (code == "clientco") {
    World::Login login = world_.ClientLogin(body);
    // A new character's class arrives on the launcher's connection as the
    // launcher ends, which may be after the client it started logs in.
    for (int wait = 0; !login.Session && !world_.HasCharacter() && wait < 30; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      login = world_.ClientLogin(body);
    }
    conn_.SendMsg(login.Reply);
    if (login.Session) {
      session_ = login.Session;
      // A fresh login starts new token counters and a new change-report checker.
      tokens_ = MessageTokens{};
      reports_ = ChangeReportChecker{};
      // The key table moves by the lowered first letter of the character's name.
      conn_.ShiftKeyTable(LowerAscii(world_.Config().Character[0]));
      Say("logged in as " + world_.Config().Character);
    } else {
      Say("login refused");
    }
  } else if (code == "ck") {
    std::string crcs;
    std::size_t start = 0;
    // Each "|"-ended name yields its CRC as four little-endian bytes with no frame, so "a|b|"
    // sends 8 bytes and the peer must count what it asked for.
    for (auto bar = body.find('|'); bar != std::string::npos; bar = body.find('|', start)) {
      char b[4];
      WriteLE32(b, files_.Crc(body.substr(start, bar - start)));
      crcs.append(b, 4);
      start = bar + 1;
    }
    conn_.SendRaw(crcs.data(), crcs.size());
  } else if (code == "do") {
    SendFile(body);
  } else if (!session_) {
    // The three codes above work without a login; everything below needs one.
    Say("ignored: nobody is logged in on this connection");
  } else if (code == "playerinfo") {
    const PlayerInfoFixture p = world_.PlayerInfo(session_);
    const char status[2] = {0, 1};  // big-endian 1: the block follows
    conn_.SendRaw(status, 2);
    conn_.SendMsg(PlayerInfoText(p));
    const std::string block = PlayerInfoBlock(p);
    conn_.SendRaw(block.data(), block.size());
    // After the block the table moves by the low byte of the gold just sent: a gold of 300 moves
    // it by 44.
    conn_.ShiftKeyTable(static_cast<std::uint8_t>(p.Gold & 0xFF));
  } else if (code == "13") {
    // An unparsable class number asks for class 0.
    const std::string record = ClassRecord(world_.ClassRecordOf(ParseDecimal(body).value_or(0)));
    conn_.SendRaw(record.data(), record.size());
  } else if (code == "66" || code == "196") {
    conn_.SendMsg(world_.Poll(session_));
  } else if (code == "190" || code == "98" || code == "200" || code == "201" || code == "202" || code == "229" ||
             code == "232") {
    conn_.SendInt32(0);  // inventory sort done as it is; skin and sound changes refused
  } else if (code == "102" || code == "getservvar") {
    // The variable's name is the body after its first two comma fields.
    conn_.SendMsg(world_.ServerVariable(After(body, 2)));
  } else if (code == "17") {
    // The checker receives the whole request, code included.
    ApplyChangeReport(code + ":" + body);
  } else if (!Prefixed(code == "0" ? After(body, 2) : body, f)) {
    Say("ignored: the prefix does not name the character");
  } else if (code == "64" || code == "16" || code == "23" || code == "42" || code == "4") {
    // Fields 1, 2 and 3 after the prefix are x, y and direction; field 0 is not read.
    world_.Step(session_, Number(f, 1), Number(f, 2), Number(f, 3));
  } else if (code == "5" || code == "2") {
    // The attack needs at least five fields so that the token at field 4 can be checked; a refused
    // token drops it.
    if (f.size() >= 5 && Token(TokenKind::Attack, f[4], code)) world_.Attack(session_, Number(f, 0), Number(f, 1), Number(f, 2));
  } else if (code == "6") {
    if (f.size() >= 5 && Token(TokenKind::Defence, f[4], code)) world_.Defend(session_, true);
  } else if (code == "0") {
    // Ending a defence needs no token.
    world_.Defend(session_, false);
  } else if (code == "73") {
    if (f.size() >= 2) {
      // The chat token is checked but the line is said whatever the result; the text is the body
      // after four commas, so commas inside it survive.
      Token(TokenKind::Chat, f[0], code);
      world_.Say(session_, After(body, 4));
    }
  } else if (code == "21" || code == "63") {
    if (!f.empty()) Token(TokenKind::Chat, f[0], code);
  } else if (code == "143") {
    if (!f.empty()) Token(TokenKind::Spell, f[0], code);
  } else if (code == "34") {
    // Respawn is asked for even without a valid token; the world acts only when the hero is dead.
    if (f.size() >= 2) Token(TokenKind::Map, f[1], code);
    world_.Respawn(session_);
  } else if (code == "9" || code == "211") {
    // "9": 1, event x, y, page, line, token, x, y, map number, map name;
    // "211": 0, token, x, y, map number, map name.
    const bool script = code == "9";
    // t is the token's field: 5 after the event fields of "9", 1 for "211"; x, y and the map
    // number follow it.
    const std::size_t t = script ? 5 : 1;
    if (f.size() >= t + 5) {
      Token(TokenKind::Map, f[t], code);
      // The name comes from the raw body: After(body, 2) drops the prefix, then t + 4 commas pass
      // the fields up to the map number, so a name holding commas stays whole.
      const std::string map = After(After(body, 2), static_cast<int>(t + 4));
      if (!world_.ChangeMap(session_, map, Number(f, t + 1), Number(f, t + 2)))
        Say("map change to " + map.substr(0, 60) + " refused");
    }
  } else if (code == "203") {
    if (f.size() >= 2) Token(TokenKind::Map, f[1], code);
    Say("the client does not know its map");
  } else if (code == "36") {
    // Empty names are dropped; forgetting the rest makes the next poll send their descriptions
    // again.
    std::vector<std::string> names;
    for (const auto& n : f)
      if (!n.empty()) names.push_back(n);
    world_.Describe(session_, names);
  } else if (code == "90") {
    world_.UseItem(session_, Number(f, 0));
  } else if (code == "216") {
    world_.Buy(session_, Number(f, 0), Number(f, 1));
  } else if (code == "192") {
    world_.Sell(session_, Number(f, 0));
  } else if (code == "138" || code == "132") {
    // Parsed with strtoll, so a non-number becomes 0 rather than -1.
    world_.MoveChestGold(session_, f.empty() ? 0 : std::strtoll(f[0].c_str(), nullptr, 10));
  } else if (code == "212" || code == "210") {
    // The slot is field 1; the two codes differ only in the direction flag.
    world_.MoveChestItem(session_, code == "212", Number(f, 1));
  } else if (code == "1" || code == "14" || code == "107" || code == "8" || code == "11" || code == "106") {
    // Target (empty for a spell without one), n, target class.
    const bool scroll = code == "8" || code == "11" || code == "106";
    // A missing number becomes kNoSpell, which CastMessage refuses either way: above 100 for a
    // known spell, or slot -1000 for a scroll.
    world_.CastMessage(session_, Number(f, 1, kNoSpell), f.empty() ? "" : f[0], scroll);
  } else if (code == "10") {
    world_.TradeRequest(session_, After(body, 2));
  } else if (code == "131" || code == "129") {
    // "129" passes 0 as the second value; "131" passes field 1, or 0 when it is absent.
    world_.TradeOffer(session_, Number(f, 0), code == "129" ? 0 : Number(f, 1, 0));
  } else if (code == "209" || code == "161") {
    world_.TradeGold(session_, Number(f, 0, 0));
  } else if (code == "193") {
    // Five fields in order; any absent one is -1.
    world_.TradeAccept(session_, {Number(f, 0), Number(f, 1), Number(f, 2), Number(f, 3), Number(f, 4)});
  } else if (code == "119" || code == "118") {
    world_.TradeCancel(session_);
  } else if (code == "20" || code == "22") {
    world_.Whisper(session_, After(body, 2));
  } else if (code == "15") {
    if (!world_.Equip(session_, Number(f, 0))) Say("equip refused");
  } else if (code == "151") {
    if (!world_.Unequip(session_, Number(f, 0))) Say("unequip refused");
  } else if (code == "220") {
    std::int16_t force = 0;
    // SpendPoint fills force before its checks, so the shift below uses the current Force even
    // after a refusal.
    if (!world_.SpendPoint(session_, Number(f, 0), force)) Say("attribute point refused");
    // The client moves its table by its new Force after every point it sends.
    conn_.ShiftKeyTable(static_cast<std::uint8_t>(force & 0xFF));
  }
  // Anything else ("3", "37", "96", ...) is only written to the log.
}

// On refusal the log shows the reason left by Check or by ApplyReport, whichever turned it down.
void WorldConnection::ApplyChangeReport(const std::string& message) {
  std::string why;
  const auto report = reports_.Check(message, why);
  if (report && world_.ApplyReport(session_, *report, why)) {
    Say("change report: " + report->Text.substr(0, 200));
  } else {
    Say("change report refused: " + why);
  }
}

}  // namespace qm::test
