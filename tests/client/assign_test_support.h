// What the assignment tests read back from the test server: the left and
// right parts of every change report it decoded.
#pragma once

#include <string>
#include <vector>

#include "client/state/game_state.h"
#include "tests/server/test_server.h"

namespace qm::test {

// Each "chvar:" text without its head (event cell, page, line, sequence
// value) and the player's prefix "name,map,".
inline std::vector<std::string> ReportBodies(const TestServer& server) {
  std::vector<std::string> out;
  for (const std::string& r : server.Reports()) {
    std::size_t at = 0;
    for (int commas = 0; commas < 7 && at != std::string::npos; ++commas) at = r.find(',', at + 1);
    out.push_back(at == std::string::npos ? r : r.substr(at + 1));
  }
  return out;
}

// A level 1 character whose class and attributes make CalculeStats keep
// VieMax 39 and MagMax 12, as the server's player data would.
inline void SetLevelOneCharacter(GameState& g) {
  g.ClasseJoueur.CoefVieMax = 2;
  PlayerRecord& p = g.Joueur;
  p.Force = p.Dext = p.Constit = p.Magie = 5;
  p.Lvl = 1;
  p.VieMax = 39;
  p.MagMax = 12;
}

}  // namespace qm::test
