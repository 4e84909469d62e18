// The login: "clientco:" with the account, the integrity value and the
// password, and the reply that names the character, the data-file prefix, the
// guild and the first map; then the data tables, the map and the player data.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "client/state/game_state.h"

namespace qm {

struct LoginReply {
  std::string FirstField;  // "0": messages carry the name and map prefix
  std::string DataPrefix;
  std::string PlayerName;  // the character name
  std::string Guilde;      // at most 100
  std::int16_t Grade = 0;
  std::string Rang;        // at most 100
  std::string MapText;
};

// A reply that cannot be taken (a grade that is not a number).
class LoginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes a trimmed reply apart: "first,prefix,name,map" or
// "first,prefix,name[guild|grade|rank],map". Nothing for the refusal "0" and
// the empty reply. Throws LoginError for a grade that is not a number.
std::optional<LoginReply> ParseLoginReply(std::string_view reply);

// The login line, without anything sent: the password is part of it, so it is
// never logged.
std::string LoginLine(const std::string& account, const std::string& password);

enum class LoginResult {
  Accepted,  // character, prefixes, tables, first map and player record in place
  Refused,   // "0", an empty name or no map: "Erreur l'utilisateur ne peut se logger"
  Failed,    // logged with its message and "Une erreur est survenu au chargement de la carte"
};

// Runs the login over g.Link. On Refused and Failed the lines are logged
// (area "Initialisation") and the connection is closed; the caller then shuts
// the libraries down and ends the program.
LoginResult Login(GameState& g);

}  // namespace qm
