/*
 * Builds the script's message box. MessageRows splits the text into rows, and the constructor
 * renders them once onto the box picture, capped at 23 rows. Draw counts frames and, once the box
 * may close, kills it, releases ScriptWaitSprite if it is this box, and notifies the script.
 */
#include "client/windows/script_message.h"

#include <algorithm>

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/game_state.h"
#include "client/windows/window_frame.h"
#include "client/world/script_windows.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

constexpr const char* kLineBreak = "\\n";

}  // namespace

std::vector<std::string> MessageRows(const std::string& text) {
  std::vector<std::string> rows;
  // A marker is added at the end so the last part is found too; the erase skips the two-character
  // marker. E.g. a, backslash-n, b gives rows a and b.
  std::string rest = text + kLineBreak;
  std::size_t at;
  while ((at = rest.find(kLineBreak)) != std::string::npos) {
    std::string part = rest.substr(0, at);
    rest.erase(0, at + 2);
    if (part.empty()) rows.emplace_back();
    // A part longer than 65 characters is cut at fixed lengths, not at word boundaries: 130
    // characters make two rows.
    for (std::size_t from = 0; from < part.size(); from += kMessageRowLength)
      rows.push_back(part.substr(from, kMessageRowLength));
  }
  return rows;
}

TMessage::TMessage(const std::string& text) : TSprite("", 0, 0) {
  const int z = WindowZoom();
  Texte = text;
  std::vector<std::string> rows = MessageRows(text);
  if (rows.size() > static_cast<std::size_t>(kMessageMaxRows)) rows.resize(kMessageMaxRows);
  // At least 5 rows tall, with one empty row below the text: 23 rows give 240 units.
  const int height = std::max(5, static_cast<int>(rows.size()) + 1) * 10;
  W = 320 * z;
  H = height * z;
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);
  Image = BuildWindowSurface(W, H);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Empty rows keep their 10-unit place but render nothing.
    if (rows[k].empty()) continue;
    SDL_Surface* s = RenderText(Game.Font, rows[k], TextWhite);
    BlitText(s, Image, 3 * z, 10 * static_cast<int>(k) * z);
    if (s) SDL_FreeSurface(s);
  }
  Z = kZScriptMessage * z;
  X = Y = 0;
  Age = 0;
}

void TMessage::Draw() {
  DrawWindowImage(*this);
  Age += 1;
  // A confirm after 16 frames, or ScriptWait at 0, closes the box; the IsDead test stops a second
  // close.
  if (!IsDead && Age > kMessageDeafFrames && (ConfirmDown() || World.ScriptWait == 0)) {
    Kill();
    if (World.ScriptWaitSprite == this) World.ScriptWaitSprite = nullptr;
    NotifyScriptWindowClosed();
  }
}

}  // namespace qm
