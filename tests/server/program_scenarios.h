// Scenarios of the whole client program: a game world that answers the
// start-up (login, tables, the first map, player data, class record, the
// start-up pictures) and the polls, with a per-message hook for the staged
// exchanges of a test, and the client folder the program starts in (its
// binary, client.ini, the hand-off file written by the shared writer, the
// font, and optionally every file already current).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/server/link_scenarios.h"
#include "tests/server/test_server.h"
#include "tests/tools/map_fixtures.h"
#include "tests/tools/table_fixtures.h"

namespace qm::test {

struct ProgramWorld {
  // Login, player data, class record, files and the default poll answers.
  LinkWorld Link;
  // The map the player stands on, and the tables the server holds.
  MapModel Map;
  TablesFixture Tables;
  // Runs first for every message the client sends (in the server's thread);
  // true when it answered the message, which is then not answered otherwise.
  std::function<bool(Session& s, const std::string& msg)> OnMessage;
};

// Account "compte" / "secret", character "Arthur" (messages carry the prefix
// "Arthur,0,"), data prefix "monde", the map "Depart" (40 x 30 cells, zone 1)
// with the player at half-cell (10, 10), the monster type "Rat", the
// player's sheet "Chipset\heros.png", and every file the start-up fetches.
std::shared_ptr<ProgramWorld> StandardProgramWorld();

// The world's files by item name, after the tables, the map and the player
// changed: call it again when a test changed them.
void RefreshWorldFiles(ProgramWorld& world);

// Serves the world until the client closes the connection: the link's
// requests as LinkWorld answers them, everything else only recorded.
Script ServeProgram(std::shared_ptr<ProgramWorld> world);

// client.ini for a windowed client without sound at zoom 1 on 127.0.0.1,
// with the quick slots AO=0, AM=0, ZO=0, ZM=0, EO=0, EM=0 and a comment line.
std::string StandardIni();

struct ClientFolderOptions {
  std::string Account = "compte";
  std::string Password = "secret";
  std::string Width = "800", Height = "600";  // the launcher's screen
  bool HandOff = true;                         // write the hand-off file
  std::string Ini = StandardIni();             // client.ini; none when empty
  bool Font = true;                            // install "arial.ttf"
  // Every file of the world already in place and current (tables, map,
  // pictures): the start-up then fetches nothing.
  bool CurrentFiles = false;
};

// Fills the client folder (ending with "/"); the binary is copied in by
// ClientProcess.
void PrepareClientFolder(const std::string& dir, const ProgramWorld& world, const ClientFolderOptions& options = {});

// Waits at most `ms` until the server has received `count` messages that
// begin with `head`.
bool WaitReceived(const TestServer& server, const std::string& head, std::uint32_t ms, std::size_t count = 1);

// The environment a test gives the client: the test server's port.
std::vector<std::pair<std::string, std::string>> ProgramEnv(std::uint16_t port);

}  // namespace qm::test
