// One peer of the world server, the launcher or the client: its requests are
// read one at a time and answered as the game server answers them (frames,
// raw integers, file chunks, the player-info block), with the table shifts
// the client makes. The demo world itself lives in World.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "shared/connection.h"
#include "shared/message_token.h"
#include "tests/server/change_report_check.h"
#include "tests/server/world_files.h"
#include "tests/server/world_game.h"

namespace qm::test {

// Where the server writes what it does (one line each, no line break).
using WorldLog = std::function<void(const std::string& line)>;

class WorldConnection {
 public:
  WorldConnection(Connection& conn, World& world, const WorldFiles& files, WorldLog log, int number);
  ~WorldConnection();
  WorldConnection(const WorldConnection&) = delete;
  WorldConnection& operator=(const WorldConnection&) = delete;

  // Answers requests until the peer closes the connection (or it fails).
  void Serve();
  // Answers one request.
  void Handle(const std::string& request);

  int Session() const { return session_; }

 private:
  void Launcher(const std::string& code, const std::string& body);
  void Client(const std::string& code, const std::string& body);
  void Report(const std::string& chunk, bool last);
  void SendFile(const std::string& item);
  // The fields after the player's prefix ("name,map,"); false when the
  // prefix names another character or nobody is logged in.
  bool Prefixed(const std::string& body, std::vector<std::string>& fields) const;
  // Checks a message token of `kind` (the counter advances in any case).
  bool Token(TokenKind kind, const std::string& field, const std::string& code);
  void Say(const std::string& line);
  // "17:": decoded, checked and applied, or refused with a line in the log.
  void ApplyChangeReport(const std::string& message);

  Connection& conn_;
  World& world_;
  const WorldFiles& files_;
  WorldLog log_;
  int number_;
  int session_ = 0;
  MessageTokens tokens_;
  ChangeReportChecker reports_;
  std::set<std::string> reported_;  // names of the launcher's report so far
};

}  // namespace qm::test
