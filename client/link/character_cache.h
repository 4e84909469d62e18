// The descriptions of other players the server sent ("63"), kept by name for
// the whole run, so that a player seen again is drawn without asking for him.
// Each value is held in its own field: a "," or "=" in a server text cannot
// shift the others.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace qm {

struct CharacterDescription {
  std::string Groupe;
  std::string Guilde;
  std::string Chipset;  // sprite sheet file
  std::string SonAttaque;
  std::string SonBlessure;
  std::string SonConcentration;
  std::int32_t Couche = 0;  // sprite layer, already converted
  std::int32_t Vie = 0;
};

class CharacterCache {
 public:
  // Null when the name has no entry. Names compare exactly.
  const CharacterDescription* Find(const std::string& name) const;
  CharacterDescription* Find(const std::string& name);
  // Replaces the entry of that name or adds one.
  void Put(const std::string& name, CharacterDescription description);
  // False when there was no entry.
  bool Erase(const std::string& name);
  void Clear() { entries_.clear(); }
  std::size_t Count() const { return entries_.size(); }

 private:
  std::unordered_map<std::string, CharacterDescription> entries_;
};

// The layer number of messages "63" and "72" (-1 behind, 0 level, 1 in
// front) as a sprite layer: -1 gives 4, 0 gives 0, 1 gives 3; any other
// number is kept.
std::int32_t ConvertCouche(std::int32_t layer);

}  // namespace qm
