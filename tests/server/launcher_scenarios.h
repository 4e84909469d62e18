// The game server's side of the launcher's exchanges: a small world of
// server files, accounts and classes that a Session serves until the
// launcher closes its connection. Tests that need a broken or unusual answer
// write their own script with Session instead.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/server/test_server.h"

namespace qm::test {

inline constexpr const char* kClientItem = "Client\\client.macp";

struct LauncherWorld {
  std::int32_t Revision = 0;  // the answer to "version:6"
  // The server's copies by item name (accents and backslashes kept). The
  // client program is kClientItem; its signature item (kClientItem + ".sig")
  // is made with the test key unless given here.
  std::map<std::string, std::string> Files;
  std::string News;
  // Answers to "checkpassword:" by "login,password" as sent; others "||0".
  std::map<std::string, std::string> Accounts;
  std::string Classes;  // the answer to "classe:"
  // Item names added to the answer of the report's last chunk (new items).
  std::vector<std::string> NewItems;
  // Replaces the answer to one report chunk (the chunk's text is given).
  std::function<std::string(const std::string& chunk)> AnswerReport;
  // Called for every request the world does not know; it may answer.
  std::function<void(Session&, const std::string& request)> Other;
  // Runs first for every request; true when it took the request (answered
  // it, or closed the connection, which ends the exchange).
  std::function<bool(Session&, const std::string& request)> OnRequest;
};

// The CRC-32 of a text as the server announces it.
std::int32_t TextCrc(const std::string& content);

// The names of a report chunk ("log:", "cklog:" or without prefix) whose CRC
// differs from the server's copy, each followed by "|"; "OK" when none.
std::string DefaultReportAnswer(const LauncherWorld& world, const std::string& chunk);

// Serves the launcher's requests until it closes the connection (a read that
// times out fails the script).
void ServeLauncher(Session& session, const LauncherWorld& world);

}  // namespace qm::test
