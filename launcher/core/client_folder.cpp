/*
 * Builds a client-folder path: base "x" and "a.png" give "x/Client/a.png", and an empty base gives
 * "Client/a.png".
 */
#include "launcher/core/client_folder.h"

namespace qm::launcher {

std::string ClientPath(const std::string& base, const std::string& name) {
  std::string out = base;
  if (!out.empty() && out.back() != '/') out += '/';
  return out + kClientFolder + name;
}

}  // namespace qm::launcher
