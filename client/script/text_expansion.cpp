#include "client/script/text_expansion.h"

namespace qm {

int FindClosing(char open, char close, std::string_view text) {
  int depth = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == open) ++depth;
    if (text[i] == close && --depth == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string SubstEventProperties(const std::string& text, bool) { return text; }

std::string SubstituteVariables(const std::string& text) { return text; }

}  // namespace qm
