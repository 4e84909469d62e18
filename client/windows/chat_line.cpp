/*
 * Runs the chat line's keys. ChatKey either opens the line with a prefill or hands it to SendLine.
 * SaisieTexte edits InputLine one key-down at a time. SendLine routes the finished line to the
 * command handler, the blocked-dialogue message or Say, which sends it with a chat token and the
 * player's direction, echoes it and replaces the player's speech bubble. TypeGold runs SaisieTexte
 * on a text built from the shown amount, so the gold fields use the same character rules as chat.
 */
#include "client/windows/chat_line.h"

#include <algorithm>
#include <array>
#include <limits>

#include "client/graphics/player_sprite.h"
#include "client/graphics/speech_bubble.h"
#include "client/play/program_state.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "client/windows/chat_commands.h"
#include "client/windows/chat_echo.h"
#include "client/windows/message_log.h"
#include "client/windows/window_services.h"

namespace qm {
namespace {

// Key repeat while the line is open, and after a line was sent.
constexpr int kRepeatDelay = 500, kRepeatOpen = 30, kRepeatSent = 0;

// Codes above 126 that AllowedChatChar accepts; any other code outside 32 to 126 is refused.
constexpr std::array<std::uint8_t, 18> kAccentedChars = {163, 164, 167, 224, 226, 228, 231, 232, 233,
                                                         234, 235, 238, 239, 244, 246, 249, 251, 252};

// While any of these is open, ChatKey still changes key repeat but leaves the line closed.
bool WindowOwnsKeys(const GameState& g) {
  return g.MenuOpen || g.EchangeOpen || g.CoffreOpen || g.SelectionActive || g.YesNoOpen;
}

// The line a chat key opens with.
std::string Prefill(const GameState& g, int key) {
  switch (key) {
    case SDLK_F3:
      return g.LastChatLine;
    case SDLK_F4:
      // With no whisper partner yet, F4 opens "/msg " and the player types the name.
      return g.LastWhisperName.empty() ? std::string("/msg ") : "/msg " + g.LastWhisperName + " ";
    case SDLK_F6:
      return "/guild ";
    case SDLK_F7:
      return "/party ";
    default:
      return std::string();
  }
}

// A line said aloud: sent, echoed in the log, shown in a bubble.
void Say(GameState& g, const std::string& line) {
  WindowSend("73:" + g.MsgPrefix + std::to_string(g.Tokens.Next(TokenKind::Chat)) + "," +
             std::to_string(g.Joueur.Direction) + "," + line);
  EchoSaidLine(g, "[0]" + g.PlayerName + " : " + line);
  TPlayer* p = Player.get();
  if (!p) return;
  // A player has only one bubble: a live earlier one is killed before the new bubble takes its
  // place in Parle.
  if (TSprite* old = p->Parle.get(); old && !old->IsDead) old->Kill();
  auto* bubble = new TSaid(line, p);
  p->Parle = bubble;
  if (SpriteEngine) {
    SpriteEngine->AddSprite(bubble);
  } else {
    // Without a sprite engine the bubble cannot be shown, so Parle is cleared before the bubble is
    // released.
    p->Parle = nullptr;
    bubble->Release();
  }
}

void SendLine(GameState& g) {
  // Return on an empty line only closes it; the repeat count and LastChatLine are left as they
  // were.
  if (g.InputLine.empty()) {
    g.ChatInputOpen = false;
    return;
  }
  SDL_EnableKeyRepeat(kRepeatDelay, kRepeatSent);
  // The count starts at 0 for a new line and rises by one for each identical line in a row: a line
  // sent six times gives counts 0 to 5.
  g.ChatRepeatCount = g.InputLine == g.LastChatLine ? g.ChatRepeatCount + 1 : 0;
  if (g.ChatRepeatCount > kChatRepeatLimit) g.Quitter = true;  // the line is still handled
  g.LastChatLine = g.InputLine;
  const std::string line = g.InputLine;
  // line[0] exists because an empty line returned above.
  if (line[0] == '/') {
    GereCommandeChat(g, line);
  } else if (g.Joueur.BloqueDialogue) {
    ShowServerMessage("Dialogue normal impossible ici");
  } else {
    Say(g, line);
  }
  g.InputLine.clear();
  g.ChatInputOpen = false;
}

// The character of a keypad key, 0 for any other key.
std::uint32_t KeypadChar(int key) {
  // Keypad digits map by offset from KP0, so KP7 gives '7'.
  if (key >= SDLK_KP0 && key <= SDLK_KP9) return static_cast<std::uint32_t>('0' + (key - SDLK_KP0));
  switch (key) {
    case SDLK_KP_PERIOD: return '.';
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    default: return 0;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool AllowedChatChar(std::uint32_t c) {
  if (c >= 32 && c <= 126) return c != '[' && c != ']' && c != '`' && c != '|';
  return std::find(kAccentedChars.begin(), kAccentedChars.end(), c) != kAccentedChars.end();
}

void ChatKey(GameState& g, const SDL_Event& event) {
  // While the line is open, any chat key sends it, and no prefill is applied.
  if (g.ChatInputOpen) return SendLine(g);
  // Repeat is set before the window check, so it changes even when a window keeps the line closed.
  SDL_EnableKeyRepeat(kRepeatDelay, kRepeatOpen);
  if (WindowOwnsKeys(g)) return;
  g.InputLine = Prefill(g, event.key.keysym.sym);
  g.ChatInputOpen = true;
}

void ChatKey(const SDL_Event& event) { ChatKey(Game, event); }

void SaisieTexte(GameState& g, const SDL_Event& event) {
  const int key = event.key.keysym.sym;
  if (key == SDLK_BACKSPACE) {
    if (!g.InputLine.empty()) g.InputLine.pop_back();
    return;
  }
  std::uint32_t c = KeypadChar(key);
  // Keys other than the keypad use the character SDL reports for the key-down; 0 means it has
  // none, and the key is ignored.
  if (c == 0) c = event.key.keysym.unicode;
  // Beyond Latin-1 the low byte would be some other character.
  if (c == 0 || c > 0xFF || g.InputLine.size() >= kInputLineMax) return;
  // A numeric script prompt takes only digits; everything else follows the chat rules.
  const bool allowed = g.InputMode && g.NumericInput ? IsDigit(static_cast<char>(c)) : AllowedChatChar(c);
  if (allowed) g.InputLine += static_cast<char>(c);
}

void SaisieTexte(const SDL_Event& event) { SaisieTexte(Game, event); }

std::int64_t ParseTypedGold(const std::string& text) {
  const std::string digits = TrimText(text);
  if (digits.empty()) return 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t n = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return 0;
    const int d = c - '0';
    // When n * 10 + d would pass the 64-bit maximum, n is pinned at kMax, and it stays there for
    // any later digits, because kMax is always above the test value.
    n = n > (kMax - d) / 10 ? kMax : n * 10 + d;
  }
  return n;
}

std::optional<std::int64_t> TypeGold(GameState& g, const SDL_Event& event, std::int64_t shown) {
  // Shown 120 with key '5' gives "1205", which returns 1205. Backspace gives "12", which returns
  // 12. A letter is added by the chat rules and then removed again, which returns none.
  g.InputLine = std::to_string(shown);
  SaisieTexte(g, event);
  // Backspace on a one-digit amount leaves the text empty, which counts as 0.
  if (g.InputLine.empty()) g.InputLine = "0";
  if (!IsDigit(g.InputLine.back())) {
    g.InputLine.pop_back();
    return std::nullopt;
  }
  const std::int64_t amount = ParseTypedGold(g.InputLine);
  // Rewriting the text drops leading zeros: shown 0 with key '5' reads "05" and becomes "5".
  g.InputLine = std::to_string(amount);
  return amount;
}

}  // namespace qm
