// The server's copies of the world's files: every item name ("Chipset\x.png",
// "Maps\Prairie.map", "Client\client.macp", the data tables under their
// server names) is a file under the world folder's "files/", its backslashes
// turned into folders. Item names come from the peer: one that could reach
// outside that folder is unknown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::test {

class WorldFiles {
 public:
  // `worldDir` ends with "/".
  explicit WorldFiles(std::string worldDir);

  // The path below "files/" of an item, or nothing when the name is empty,
  // has an empty, "." or ".." part, or holds "/" or a control character.
  static std::optional<std::string> RelativePath(std::string_view item);

  // The file's bytes; nothing when the item is unknown or its name unsafe.
  std::optional<std::string> Read(std::string_view item) const;
  // Its CRC-32 as the protocol announces it; 0 when unknown.
  std::int32_t Crc(std::string_view item) const;
  // The items of one folder with one extension ("Chipset", ".png"), sorted.
  std::vector<std::string> ItemsIn(const std::string& folder, const std::string& extension) const;

  const std::string& Root() const { return root_; }

 private:
  std::string root_;  // worldDir + "files/"
};

}  // namespace qm::test
