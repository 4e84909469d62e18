// The launcher keeps its texts in Latin-1 (the server's and the files'
// encoding); the window toolkit speaks UTF-8. These convert at that edge.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::launcher {

std::string Latin1ToUtf8(std::string_view latin1);

// Nothing when the text holds a character outside Latin-1 or is not valid
// UTF-8: such input is refused, never changed silently.
std::optional<std::string> Utf8ToLatin1(std::string_view utf8);

}  // namespace qm::launcher
