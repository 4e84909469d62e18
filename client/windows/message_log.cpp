/*
 * Draws and manages the message log window. ShowServerMessage either refreshes the kept log or
 * replaces Program.ServMessageWindow with a new TServMessage. The constructor and Refresh append
 * to the shared history through AddMessageText and rebuild the picture in Redraw. Redraw shows
 * only the newest ChatLines lines and colours the speaker of a tagged line. Draw counts frames and
 * kills a log once its lifetime runs out.
 */
#include "client/windows/message_log.h"

#include <algorithm>
#include <cctype>

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/play/program_state.h"
#include "client/state/game_state.h"
#include "client/windows/message_history.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_state.h"

namespace qm {
namespace {

constexpr SDL_Color kChannelColours[6] = {
    {255, 255, 192, 0},  // ordinary speech
    {94, 255, 67, 0},    // private message
    {255, 164, 89, 0},   // party
    {64, 255, 255, 0},   // guild
    {250, 182, 248, 0},  // announcement
    {255, 175, 175, 0},  // administrator or map message
};

void DrawText(SDL_Surface* image, const std::string& text, SDL_Color colour, int x, int y) {
  // Nothing is rendered for an empty piece, e.g. a line that ends at its colon.
  if (text.empty()) return;
  SDL_Surface* s = RenderText(Game.Font, text, colour);
  BlitText(s, image, x, y);
  if (s) SDL_FreeSurface(s);
}

}  // namespace

HistoryLine SplitHistoryLine(const std::string& line) {
  HistoryLine out;
  // A tag is '[' and one digit; the text starts at index 3 whatever that third character is, so
  // "[2]Bob: hi" gives channel 2 and "Bob: hi".
  if (line.size() >= 2 && line[0] == '[' && std::isdigit(static_cast<unsigned char>(line[1]))) {
    out.Channel = line[1] - '0';
    out.Text = line.size() > 3 ? line.substr(3) : std::string();
  } else {
    out.Text = line;
  }
  return out;
}

SDL_Color ChannelColour(int channel) {
  if (channel >= 0 && channel < 6) return kChannelColours[channel];
  return TextWhite;
}

TServMessage::TServMessage(const std::string& text, std::int32_t lifetime) : TSprite("", 0, 0) {
  const int z = WindowZoom();
  // Five chat lines use a 56-unit window at y 168; any other count uses the full 224 units from
  // the top.
  Hauteur = Game.ChatLines == 5 ? 56 : 224;
  W = 288 * z;
  H = Hauteur * z;
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);
  Duree = lifetime;
  Refresh(text);
  Age = 0;
  X = 16 * z;
  Y = (Hauteur == 56 ? 168 : 0) * z;
  Z = kZMessageLog * z;
}

void TServMessage::Refresh(const std::string& text) {
  AddMessageText(text);
  Redraw();
}

void TServMessage::Redraw() {
  const int z = WindowZoom();
  if (Image) SDL_FreeSurface(Image);
  Image = BuildWindowSurface(288 * z, Hauteur * z);
  if (!Image) return;
  // A Transparence below 255 becomes the surface alpha; negative values are clamped to 0.
  if (Game.Settings.Transparence < 255)
    SDL_SetAlpha(Image, SDL_SRCALPHA, static_cast<Uint8>(std::max(0, Game.Settings.Transparence)));

  const auto& history = Windows.ChatHistory;
  const std::size_t lines = std::max(0, Game.ChatLines);
  const std::size_t first = history.size() > lines ? history.size() - lines : 0;
  for (std::size_t i = first; i < history.size(); ++i) {
    const int y = 10 * static_cast<int>(i - first) * z;
    const HistoryLine line = SplitHistoryLine(history[i]);
    const std::size_t colon = line.Text.find(':');
    // Untagged lines, and tagged ones without a colon, are drawn all in white.
    if (line.Channel < 0 || colon == std::string::npos) {
      DrawText(Image, line.Text, TextWhite, 3 * z, y);
      continue;
    }
    // The speaker part keeps its colon; the rest is drawn right after it, offset by the speaker's
    // rendered width.
    const std::string speaker = line.Text.substr(0, colon + 1);
    DrawText(Image, speaker, ChannelColour(line.Channel), 3 * z, y);
    DrawText(Image, line.Text.substr(colon + 1), TextWhite, 3 * z + TextWidth(Game.Font, speaker), y);
  }
}

void TServMessage::Draw() {
  DrawWindowImage(*this);
  // Duree 0 means no lifetime: the log stays until it is replaced.
  if (Duree > 0) {
    Age += 1;
    if (Age > Duree) {
      Kill();
      // The global is cleared only while it still points at this window, so a newer log is kept.
      if (Program.ServMessageWindow == this) Program.ServMessageWindow = nullptr;
    }
  }
}

void ShowServerMessage(const std::string& text) {
  TSprite* current = Program.ServMessageWindow.get();
  // With KeepServerMessages on, a live kept log gets the text added instead of being replaced.
  if (Game.KeepServerMessages && current && !current->IsDead) {
    if (auto* log = dynamic_cast<TServMessage*>(current)) {
      log->Refresh(text);
      return;
    }
  }
  if (current) {
    current->Kill();
    Program.ServMessageWindow = nullptr;
  }
  // A kept log is created without a lifetime; any other log lasts kServMessageLifetime frames.
  auto* log = new TServMessage(text, Game.KeepServerMessages ? 0 : kServMessageLifetime);
  Program.ServMessageWindow = AddToEngine(log);
}

}  // namespace qm
