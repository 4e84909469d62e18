/*
 * Login sends the login line and reads one trimmed reply, which ParseLoginReply takes apart. It
 * then checks the prefix, the name and the map, and copies the fields into the game state. Next it
 * shifts the link's key table, loads the data tables, the first map and the player data. A failure
 * while sending or reading logs the initialisation error. Later failures go through Fail, and
 * refusals through Refuse; both close the link.
 */
#include "client/link/login.h"

#include "client/link/player_info.h"
#include "client/link/reply_text.h"
#include "client/state/data_tables.h"
#include "qm_keys.h"
#include "shared/ascii_case.h"
#include "shared/file_names.h"
#include "shared/ini_file.h"
#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {
namespace {

constexpr const char* kArea = "Initialisation";

// A failure after the reply was taken: both lines, then the connection closes.
LoginResult Fail(GameState& g, const std::string& message) {
  LogError(message, kArea);
  LogError("Une erreur est survenu au chargement de la carte", kArea);
  if (g.Link) g.Link->Close();
  return LoginResult::Failed;
}

LoginResult Refuse(GameState& g) {
  LogError("Erreur l'utilisateur ne peut se logger", kArea);
  if (g.Link) g.Link->Close();
  return LoginResult::Refused;
}

}  // namespace

std::string LoginLine(const std::string& account, const std::string& password) {
  // The account is followed by "4" and the integrity value, then a comma and the password.
  return "clientco:" + account + ",4" + keys::LoginIntegrity + "," + password;
}

std::optional<LoginReply> ParseLoginReply(std::string_view reply) {
  if (reply.empty() || reply == "0") return std::nullopt;
  LoginReply r;
  std::string rest(reply);
  r.FirstField = TextBefore(rest, ",");
  rest = DropThrough(rest, ",");
  r.DataPrefix = TextBefore(rest, ",");
  rest = DropThrough(rest, ",");
  // For "1,pre,Bob[Gu|3|Chef],12,x" the fields are FirstField "1", DataPrefix "pre", PlayerName
  // "Bob", Guilde "Gu", Grade 3 and Rang "Chef". The rest becomes "],12,x", and MapText "12,x".
  const auto bracket = rest.find('[');
  if (bracket != std::string::npos) {
    r.PlayerName = rest.substr(0, bracket);
    const auto bar = rest.find('|');
    // The guild is only taken when a "|" follows the "[".
    if (bar != std::string::npos && bar > bracket) r.Guilde = CutTo(rest.substr(bracket + 1, bar - bracket - 1), 100);
    rest = DropThrough(rest, "|");
    const std::string gradeText = TextBefore(rest, "|");
    const auto grade = ParseDecimal(gradeText);
    if (!grade) throw LoginError("'" + gradeText + "' is not a valid integer value");
    r.Grade = static_cast<std::int16_t>(*grade);  // kept as 16 bits
    rest = DropThrough(rest, "|");
    r.Rang = CutTo(TextBefore(rest, "],"), 100);
    const auto close = rest.find("],");
    // Without "]," the rest becomes empty, so MapText ends up empty below.
    rest = close == std::string::npos ? std::string() : rest.substr(close);
  } else {
    r.PlayerName = TextBefore(rest, ",");
  }
  r.MapText = DropThrough(rest, ",");
  if (rest.find(',') == std::string::npos) r.MapText.clear();  // no map text at all
  return r;
}

LoginResult Login(GameState& g) {
  std::string reply;
  try {
    if (!g.Link) throw NetError("connection closed");
    g.Link->SendMsg(LoginLine(g.PlayerName, g.Password));
    reply = TrimControl(g.Link->ReadMsg());
  } catch (const std::exception&) {
    LogError("Erreur initialisation TCPClient", kArea);
    if (g.Link) g.Link->Close();
    return LoginResult::Failed;
  }
  // The map number is 0 for every outcome except the refusal "0", which sets -1.
  g.Joueur.MapNumber = 0;
  if (reply == "0") {
    g.Joueur.MapNumber = -1;
    return Refuse(g);
  }

  std::optional<LoginReply> r;
  try {
    r = ParseLoginReply(reply);
  } catch (const std::exception& e) {
    return Fail(g, e.what());
  }
  // Nothing parsed means an empty reply.
  if (!r) return Refuse(g);
  // The prefix names files in the client folder.
  if (!SafeLocalName(r->DataPrefix)) return Fail(g, "Prefixe de fichiers de donnees refuse");
  // An empty name or a reply without a map is refused before anything is
  // shifted or loaded.
  if (r->PlayerName.empty() || r->MapText.empty()) return Refuse(g);

  // With "0" the map name keeps the account name until the map load rebuilds it.
  if (r->FirstField == "0") {
    g.NameMap = g.PlayerName;  // still the account name; the map load rebuilds both
  } else {
    // Every client message then goes without the name and map prefix.
    g.NameMap.clear();
    g.MsgPrefix.clear();
  }
  g.DataPrefix = r->DataPrefix;
  g.PlayerName = r->PlayerName;
  g.Joueur.Guilde = r->Guilde;
  g.Joueur.Grade = r->Grade;
  g.Joueur.Rang = r->Rang;
  g.RecvBuffer = r->MapText;

  try {
    // PlayerName is not empty here, so its first letter exists. The table is shifted before any
    // data file is read over the link.
    g.Link->ShiftKeyTable(static_cast<std::uint8_t>(LowerAscii(g.PlayerName[0])));
    LoadDataFiles(g.Tables, TableSource{*g.Link, g.AppDir, g.Poll, g.DataPrefix, GameClock(g)});
    if (g.Hooks.Readmap) g.Hooks.Readmap(r->MapText);
    // Readmap and ReadPlayerInfo report failure through g.Quitter, so each is checked right after
    // its call.
    if (g.Quitter) return Fail(g, "Erreur carte");
    ReadPlayerInfo(g);
    if (g.Quitter) return Fail(g, "Player Info");
  } catch (const std::exception& e) {
    return Fail(g, e.what());
  }
  g.RecvBuffer.clear();
  return LoginResult::Accepted;
}

}  // namespace qm
