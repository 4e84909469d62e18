/*
 * Serves a map's files and checks each "203:" against MapWorld's token, counting checksum requests
 * and downloads as they come.
 */
#include "tests/server/map_scenarios.h"

#include <regex>

#include "tests/server/scenario_helpers.h"

namespace qm::test {

void AddMap(MapWorld& world, const MapModel& model, bool plainData) {
  for (auto& [item, bytes] : MapServerFiles(model, plainData)) world.Files[item] = bytes;
  // A named music item gets the short text "MThd music".
  if (!model.Record.Musique.empty()) world.Files[model.Record.Musique] = "MThd music";
}

Script ServeMaps(std::shared_ptr<MapWorld> world) {
  return [world](Session& s) {
    // "203:" + name "," map "," + "-1," token ",0,0,-1,-1"
    static const std::regex reposition("203:(.*,-?[0-9]+,)-1,([0-9]+),0,0,-1,-1");
    std::string msg;
    while (NextRequest(s, msg)) {
      MapWorld& w = *world;
      if (StartsWith(msg, "ck:")) {
        ++w.ChecksumRequests;
        s.Raw(ChecksumAnswer(w.Files, msg.substr(3)));
      } else if (StartsWith(msg, "do:")) {
        ++w.Downloads;
        s.Raw(DownloadAnswer(w.Files, msg.substr(3)));
      } else if (StartsWith(msg, "203:")) {
        std::smatch m;
        if (!std::regex_match(msg, m, reposition)) throw ScriptFailure("bad reposition request \"" + msg + "\"");
        // Next is taken for every well-formed "203:", before the comparison.
        const std::uint32_t expected = w.MapToken.Next();
        if (m[2].str() != std::to_string(expected)) {
          throw ScriptFailure("map token " + m[2].str() + ", expected " + std::to_string(expected));
        }
        w.Repositions.push_back(m[1].str());
        if (!w.RepositionAnswer.empty()) s.Send(w.RepositionAnswer);
      } else if (StartsWith(msg, "66:") || StartsWith(msg, "196:")) {
        // Polls here always get "OK".
        s.Send("OK");
      }
      // Anything else is only recorded.
    }
  };
}

}  // namespace qm::test
