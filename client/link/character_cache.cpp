/*
 * Keeps the descriptions in an unordered map keyed by the exact name. A pointer from Find stays
 * valid until that entry is erased or the cache is cleared. ConvertCouche maps the message layer
 * numbers to sprite layers.
 */
#include "client/link/character_cache.h"

#include <utility>

namespace qm {

const CharacterDescription* CharacterCache::Find(const std::string& name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

CharacterDescription* CharacterCache::Find(const std::string& name) {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

void CharacterCache::Put(const std::string& name, CharacterDescription description) {
  // An existing name gets the whole new description, with no old field kept.
  entries_.insert_or_assign(name, std::move(description));
}

bool CharacterCache::Erase(const std::string& name) { return entries_.erase(name) > 0; }

std::int32_t ConvertCouche(std::int32_t layer) {
  switch (layer) {
    case -1:
      return 4;
    case 0:
      return 0;
    case 1:
      return 3;
    default:
      return layer;
  }
}

}  // namespace qm
