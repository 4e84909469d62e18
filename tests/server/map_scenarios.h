// The test server's map side: it serves a map's files through "ck:" and
// "do:", and takes the client's "203:" (the map it was sent to is unknown),
// checking the map message token as the game server does.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shared/message_token.h"
#include "tests/server/test_server.h"
#include "tests/tools/map_fixtures.h"

namespace qm::test {

struct MapWorld {
  // The server's copies by item name; an unknown item gets the checksum 0
  // and an empty download.
  std::map<std::string, std::string> Files;
  // The map token the next "203:" must carry.
  MessageToken MapToken;
  // What "203:" is answered with (nothing when empty): the server puts the
  // player back on a map it knows.
  std::string RepositionAnswer;

  // Filled by the server thread; read after Finish.
  std::vector<std::string> Repositions;  // the prefix of each "203:" ("name,map,")
  int ChecksumRequests = 0;
  int Downloads = 0;
};

// Adds the map's files (the four map files, the tile set, the background and,
// when named, a short music file) to the server's copies.
void AddMap(MapWorld& world, const MapModel& model, bool plainData);

// Serves `world` until the client closes the connection. A "203:" whose
// fields are not "-1", the expected token, "0,0,-1,-1" fails the script.
Script ServeMaps(std::shared_ptr<MapWorld> world);

}  // namespace qm::test
