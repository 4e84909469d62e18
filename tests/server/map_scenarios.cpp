#include "tests/server/map_scenarios.h"

#include <zlib.h>

#include <regex>

#include "shared/byte_order.h"
#include "tests/server/link_scenarios.h"

namespace qm::test {
namespace {

std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

std::vector<std::string> ItemsOf(const std::string& list) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (auto bar = list.find('|'); bar != std::string::npos; bar = list.find('|', pos)) {
    out.push_back(list.substr(pos, bar - pos));
    pos = bar + 1;
  }
  return out;
}

}  // namespace

void AddMap(MapWorld& world, const MapModel& model, bool plainData) {
  for (auto& [item, bytes] : MapServerFiles(model, plainData)) world.Files[item] = bytes;
  if (!model.Record.Musique.empty()) world.Files[model.Record.Musique] = "MThd music";
}

Script ServeMaps(std::shared_ptr<MapWorld> world) {
  return [world](Session& s) {
    // "203:" + name "," map "," + "-1," token ",0,0,-1,-1"
    static const std::regex reposition("203:(.*,-?[0-9]+,)-1,([0-9]+),0,0,-1,-1");
    for (;;) {
      std::string msg;
      try {
        msg = s.Next();
      } catch (const ScriptFailure&) {
        if (s.Conn().Broken()) return;  // the client closed: the scenario ends
        throw;
      }
      MapWorld& w = *world;
      if (StartsWith(msg, "ck:")) {
        ++w.ChecksumRequests;
        std::string crcs;
        for (const std::string& item : ItemsOf(msg.substr(3))) {
          const auto f = w.Files.find(item);
          char b[4];
          WriteLE32(b, static_cast<std::int32_t>(f == w.Files.end() ? 0u : Crc(f->second)));
          crcs.append(b, 4);
        }
        s.Raw(crcs);
      } else if (StartsWith(msg, "do:")) {
        ++w.Downloads;
        const auto f = w.Files.find(msg.substr(3));
        s.Raw(ChunkStream(f == w.Files.end() ? std::string() : f->second));
      } else if (StartsWith(msg, "203:")) {
        std::smatch m;
        if (!std::regex_match(msg, m, reposition)) throw ScriptFailure("bad reposition request \"" + msg + "\"");
        const std::uint32_t expected = w.MapToken.Next();
        if (m[2].str() != std::to_string(expected)) {
          throw ScriptFailure("map token " + m[2].str() + ", expected " + std::to_string(expected));
        }
        w.Repositions.push_back(m[1].str());
        if (!w.RepositionAnswer.empty()) s.Send(w.RepositionAnswer);
      } else if (StartsWith(msg, "66:") || StartsWith(msg, "196:")) {
        s.Send("OK");
      }
      // Anything else is only recorded.
    }
  };
}

}  // namespace qm::test
