#include "shared/item_names.h"

#include "shared/file_names.h"

namespace qm {

std::optional<std::string> LocalItemName(std::string_view item) {
  static constexpr std::string_view kClient = "Client\\";
  std::string name;
  name.reserve(item.size());
  // Removed in one pass over the original text, so a removal never joins two
  // halves into a new "Client\" that a second pass would take away.
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = item.find(kClient, pos);
    if (hit == std::string_view::npos) break;
    name.append(item.substr(pos, hit - pos));
    pos = hit + kClient.size();
  }
  name.append(item.substr(pos));
  name = EnleveAccents(name);
  if (!SafeLocalName(name)) return std::nullopt;
  return name;
}

std::string NameFileName(std::string_view localName) {
  const std::size_t dot = localName.find('.');
  if (dot == std::string_view::npos) return "nam";
  return std::string(localName.substr(0, dot + 1)) + "nam";
}

std::vector<std::string> SplitItemNames(std::string_view names) {
  std::vector<std::string> out;
  if (names.find('|') == std::string_view::npos) {
    out.emplace_back(names);
    return out;
  }
  std::size_t pos = 0;
  for (;;) {
    const std::size_t bar = names.find('|', pos);
    if (bar == std::string_view::npos) break;
    out.emplace_back(names.substr(pos, bar - pos));
    pos = bar + 1;
  }
  return out;
}

}  // namespace qm
