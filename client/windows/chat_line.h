// The chat line at the bottom of the screen: Return (or keypad Enter, F3,
// F4, F6, F7 with their prefills) opens it, typed characters go into
// InputLine, Return sends it: a line beginning with "/" is a chat command,
// any other is said aloud, echoed in the message log and shown in a bubble
// over the player. The same edit routine serves the script prompts and the
// gold fields of the trade and chest windows.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

namespace qm {

struct GameState;

// The most characters typing puts into InputLine.
inline constexpr std::size_t kInputLineMax = 70;
// The longest piece of a said line's echo in the history.
inline constexpr std::size_t kEchoPiece = 66;
// The sixth identical line in a row ends the game.
inline constexpr std::int32_t kChatRepeatLimit = 4;

// Whether typing may add the Latin-1 character: 32 to 126 except "[", "]",
// "`" and "|", and eighteen accented letters and signs.
bool AllowedChatChar(std::uint32_t c);

// The key-down of Return, keypad Enter, F3, F4, F6 or F7: opens the line
// (unless a window owns the keyboard), or sends it, or closes an empty one.
void ChatKey(GameState& g, const SDL_Event& event);
void ChatKey(const SDL_Event& event);

// Edits InputLine with the key-down: Backspace removes the last character,
// the keypad gives its digits and signs, any other character is added when
// allowed (only digits for a numeric script prompt) and the line is not full.
// A character beyond Latin-1 is refused.
void SaisieTexte(GameState& g, const SDL_Event& event);
void SaisieTexte(const SDL_Event& event);

// Steps shared by the gold fields of the trade and chest windows: InputLine
// := the amount shown, edited by the key. Returns the typed amount as a whole
// number (an empty or unreadable text is 0; one beyond the 64-bit range is
// the largest value, never wrapped); none when the key added a character
// that is not a digit, which is removed again. The caller caps the amount.
std::optional<std::int64_t> TypeGold(GameState& g, const SDL_Event& event, std::int64_t shown);
// The whole-number reading used there.
std::int64_t ParseTypedGold(const std::string& text);

}  // namespace qm
