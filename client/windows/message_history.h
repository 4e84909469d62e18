// The message history the log window shows: texts cut into lines that fit
// its width, at most 22 lines kept.
#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qm {

// Lines the history keeps, and the longest piece a cut gives.
inline constexpr std::size_t kHistoryMaxLines = 22;
inline constexpr std::size_t kHistoryPieceLength = 66;
// Width of a history line, in units (times Zoom in pixels).
inline constexpr int kHistoryLineWidth = 280;

// Appends the text to the history: while it is wider than 280 units in the
// font, its longest head of at most 66 characters that fits is added as a
// line (the oldest line dropped when the count exceeds chatLines), and the
// rest goes on; the last piece is added as it is. Then the oldest lines go
// while more than 22 are held. An empty text adds nothing. A cut always
// takes at least one character, so a glyph wider than the line cannot
// stall it.
void AddMessageText(std::vector<std::string>& history, TTF_Font* font, int zoom, int chatLines,
                    const std::string& text);
// Over the game state's font, zoom and ChatLines and Windows.ChatHistory.
void AddMessageText(const std::string& text);

}  // namespace qm
