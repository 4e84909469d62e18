/*
 * Wraps incoming texts into the shared history vector. The global overload passes
 * Windows.ChatHistory and the game's font, zoom and chat line count.
 */
#include "client/windows/message_history.h"

#include <algorithm>

#include "client/graphics/text.h"
#include "client/state/game_state.h"
#include "client/windows/window_state.h"

namespace qm {

void AddMessageText(std::vector<std::string>& history, TTF_Font* font, int zoom, int chatLines,
                    const std::string& text) {
  if (!text.empty()) {
    // Limit in pixels: a zoom below 1 counts as 1, e.g. zoom 2 gives 560.
    const int limit = kHistoryLineWidth * (zoom < 1 ? 1 : zoom);
    std::string rest = text;
    while (TextWidth(font, rest) > limit) {
      std::size_t n = std::min(kHistoryPieceLength, rest.size());
      while (n > 1 && TextWidth(font, rest.substr(0, n)) > limit) --n;
      history.push_back(rest.substr(0, n));
      if (static_cast<long long>(history.size()) > chatLines) history.erase(history.begin());
      rest.erase(0, n);
    }
    if (!rest.empty()) history.push_back(rest);
  }
  while (history.size() > kHistoryMaxLines) history.erase(history.begin());
}

void AddMessageText(const std::string& text) {
  AddMessageText(Windows.ChatHistory, Game.Font, Game.Zoom, Game.ChatLines, text);
}

}  // namespace qm
