// Where the launcher finds the client's files: the "Client/" folder beside it.
#pragma once

#include <string>

namespace qm::launcher {

inline constexpr const char* kClientFolder = "Client/";

// The client folder under the launcher's working folder `base` ("" or "x/").
std::string ClientPath(const std::string& base, const std::string& name);

}  // namespace qm::launcher
