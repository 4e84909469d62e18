/*
 * Turns the server's answer to "classe:" into class records and builds the six stat labels the
 * class window shows for one class. ParseClassList takes the reply entry by entry and fails as a
 * whole on the first malformed entry. An empty reply gives an empty list, which the launcher
 * treats as no class offered.
 */
#include "launcher/core/class_list.h"

#include "launcher/core/launcher_texts.h"
#include "shared/ini_file.h"

namespace qm::launcher {

std::optional<std::vector<TClasseInfo>> ParseClassList(std::string_view reply) {
  std::vector<TClasseInfo> out;
  // Every pass consumes at least the entry's "|", so the walk always ends.
  while (!reply.empty()) {
    const auto bar = reply.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    std::string_view entry = reply.substr(0, bar);
    reply.remove_prefix(bar + 1);

    // The first six fields each end at a comma and the seventh takes the rest of the entry, so an
    // entry with fewer than six commas is refused.
    std::string_view fields[7];
    for (int i = 0; i < 6; ++i) {
      const auto comma = entry.find(',');
      if (comma == std::string_view::npos) return std::nullopt;
      fields[i] = entry.substr(0, comma);
      entry.remove_prefix(comma + 1);
    }
    fields[6] = entry;

    std::int32_t values[6];
    for (int i = 0; i < 6; ++i) {
      // fields[0] is the name, and the six numbers follow in the order Force, Dexterite,
      // Constitution, Magie, NiveauMax, PointsParNiveau. For example "Mage,3,4,5,9,-1,2|" gives
      // NiveauMax -1, which StatToStr shows as kInfinite.
      const auto v = ParseDecimal(fields[i + 1]);
      if (!v) return std::nullopt;
      values[i] = *v;
    }
    TClasseInfo info;
    info.Name = std::string(fields[0].substr(0, 50));
    info.Force = values[0];
    info.Dexterite = values[1];
    info.Constitution = values[2];
    info.Magie = values[3];
    info.NiveauMax = values[4];
    info.PointsParNiveau = values[5];
    out.push_back(std::move(info));
  }
  return out;
}

std::string StatToStr(std::int32_t value) { return value < 0 ? text::kInfinite : std::to_string(value); }

std::array<std::string, 6> ClassLabels(const TClasseInfo& info) {
  return {std::string(text::kForceIni) + StatToStr(info.Force),
          std::string(text::kDextIni) + StatToStr(info.Dexterite),
          std::string(text::kConstIni) + StatToStr(info.Constitution),
          std::string(text::kMagieIni) + StatToStr(info.Magie),
          std::string(text::kLvlMax) + StatToStr(info.NiveauMax),
          std::string(text::kLvlUpPoint) + StatToStr(info.PointsParNiveau)};
}

}  // namespace qm::launcher
