// One line of text in one colour, and its blit onto window pictures.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace qm {

// The three text colours used everywhere.
inline constexpr SDL_Color TextWhite{255, 255, 255, 0};
inline constexpr SDL_Color TextRed{255, 0, 0, 0};
inline constexpr SDL_Color TextBlack{0, 0, 0, 0};

// The Latin-1 text rendered by SDL_ttf's solid renderer: 8-bit, index 0 the
// transparent background. Null for an empty text, without a font, or when
// rendering fails. The caller blits and frees it.
SDL_Surface* RenderText(TTF_Font* font, const std::string& text, SDL_Color colour);

// Blits a text surface onto `dest` at (x, y). On an 8-bit destination (every
// window picture, whose index 0 is its transparent colour) each text colour
// goes to the nearest palette entry other than 0, so black text stays
// visible when the skin's entry 0 is black too. Only the colours the text
// uses are matched, and the matches are kept while the palette stays the
// same, so a redraw costs about a plain blit. Nothing for a null surface.
void BlitText(SDL_Surface* text, SDL_Surface* dest, int x, int y);

// Width of the text in pixels in the font; 0 without a font or text.
int TextWidth(TTF_Font* font, const std::string& text);

}  // namespace qm
