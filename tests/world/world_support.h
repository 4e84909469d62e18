// The demo world written into a temporary folder, and a World over it whose
// random numbers a test chooses.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "qm_keys.h"
#include "tests/server/world_config.h"
#include "tests/server/world_files.h"
#include "tests/server/world_game.h"
#include "tests/server/world_maps.h"
#include "tests/tools/demo_world.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {

// Numbers the test lines up, taken in order; 0 once they are used up.
struct ScriptedRandom {
  std::deque<int> next;
  int operator()(int below) {
    if (next.empty()) return 0;
    const int v = next.front();
    next.pop_front();
    return v % below;
  }
};

struct DemoWorldFolder {
  TempDir dir;
  DemoWorldFolder() { demo::WriteWorld(dir.Path()); }
  std::string Path() const { return dir.Path(); }
};

// `edit` may trim the world (fewer monsters, no other player) so that the
// numbers a test lines up go where it expects.
inline std::unique_ptr<World> MakeWorld(const std::string& worldDir, std::shared_ptr<ScriptedRandom> random,
                                        const std::function<void(WorldConfig&)>& edit = {}) {
  WorldConfig config = LoadWorldConfig(worldDir);
  if (edit) edit(config);
  const WorldFiles files(worldDir);
  auto maps = LoadWorldMaps(files, config.DataPrefix);
  auto objects = LoadObjectStats(files, config.DataPrefix);
  auto spells = LoadSpellStats(files, config.DataPrefix);
  return std::make_unique<World>(std::move(config), std::move(maps), std::move(objects), std::move(spells),
                                 [random](int below) { return (*random)(below); });
}

inline std::string DemoLoginLine() {
  return std::string(demo::kAccount) + ",4" + keys::LoginIntegrity + "," + demo::kPassword;
}

}  // namespace qm::test
