/*
 * Runs the script's choice box. TInputQuery splits the script text with ParseQuery, caps the
 * options, draws them and adds a TCurseur whose controller CurseurQuestion gets the box through a
 * SpriteRef each frame. The controller moves over the options with the repeat counter
 * Windows.CompteurQuestion. Every ending goes through CloseQuestion, which clears InputMode,
 * stores QueryAnswer, kills the box, releases ScriptWaitSprite if it is this box, and notifies the
 * script.
 */
#include "client/windows/question_box.h"

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/game_state.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/world/script_windows.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

constexpr const char* kSeparator = "',";

void DrawText(SDL_Surface* image, const std::string& text, int x, int y) {
  if (text.empty()) return;
  SDL_Surface* s = RenderText(Game.Font, text, TextWhite);
  BlitText(s, image, x, y);
  if (s) SDL_FreeSurface(s);
}

// The text after the separator found at `at` (three characters on).
std::string After(const std::string& text, std::size_t at) { return at + 3 < text.size() ? text.substr(at + 3) : ""; }

// Closes the box: the answer stored, the prompt flag cleared, the script told.
void CloseQuestion(TInputQuery* box, const std::string& answer) {
  Game.InputMode = false;
  ScriptWindows.QueryAnswer = answer;
  if (box) box->Kill();
  if (World.ScriptWaitSprite == box) World.ScriptWaitSprite = nullptr;
  NotifyScriptWindowClosed();
}

}  // namespace

// Traced: "Yes or no?','Yes','No" gives the question "Yes or no?" and the options "Yes" and "No".
QueryText ParseQuery(const std::string& text) {
  QueryText q;
  std::size_t at = text.find(kSeparator);
  if (at == std::string::npos) {
    q.Question = text;
    return q;
  }
  q.Question = text.substr(0, at);
  std::string rest = After(text, at);
  while (!rest.empty()) {
    at = rest.find(kSeparator);
    if (at == std::string::npos || at == 0) {
      q.Options.push_back(rest);
      break;
    }
    q.Options.push_back(rest.substr(0, at));
    rest = After(rest, at);
  }
  return q;
}

TInputQuery::TInputQuery(const std::string& text) : TSprite("", 0, 0) {
  const int z = WindowZoom();
  Game.InputMode = true;
  QueryText q = ParseQuery(text);
  if (q.Options.size() > static_cast<std::size_t>(kQueryMaxOptions)) q.Options.resize(kQueryMaxOptions);
  Options = q.Options;
  NbOptions = static_cast<std::int32_t>(Options.size());
  W = 320 * z;
  // 15 units per option plus 18 for the question, e.g. 3 options give 63 units.
  H = (NbOptions * 15 + 18) * z;
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);
  Image = BuildWindowSurface(W, H);
  DrawText(Image, q.Question, 5 * z, 2 * z);
  for (int i = 0; i < NbOptions; ++i) DrawText(Image, Options[static_cast<std::size_t>(i)], 5 * z, (15 * i + 17) * z);
  Z = kZQuestion * z;
  X = Y = 0;

  SpriteRef<TInputQuery> self(this);
  // The controller fetches the box through self.get() each frame and handles a null or dead box
  // itself.
  AddToEngine(new TCurseur([self](TCurseur& c) { CurseurQuestion(c, self.get()); }, 316, Z + 1));
}

void TInputQuery::Draw() { DrawWindowImage(*this); }

void CurseurQuestion(TCurseur& c, TInputQuery* box) {
  std::int32_t& n = Windows.CompteurQuestion;
  // A dead cursor only resets the shared counter.
  if (c.IsDead) {
    n = 0;
    return;
  }
  // The box is gone, or something else took the keyboard back: the box
  // closes without a choice, so the script is not left waiting.
  if (!box || box->IsDead || !Game.InputMode) {
    if (box && !box->IsDead) CloseQuestion(box, "");
    c.Kill();
    n = 0;
    return;
  }
  const int z = WindowZoom();
  c.X = 2 * z;
  // Cursor rows follow the option rows, 15 units apart from 18, one unit below each option's text.
  c.Y = (15 * c.Ligne + 18) * z;

  if (KeyDown(Game.Settings.KUP) && c.Ligne > 0 && n >= kRepeatFrames) {
    c.Ligne -= 1;
    // Each move plays on the channel of the new row.
    WindowSound(kCursorSound, c.Ligne);
    n = 0;
  }
  if (KeyDown(Game.Settings.KDOWN) && c.Ligne < box->NbOptions - 1 && n >= kRepeatFrames) {
    c.Ligne += 1;
    WindowSound(kCursorSound, c.Ligne);
    n = 0;
  }
  if (ConfirmDown() && n >= kRepeatFrames) {
    WindowSound(kConfirmSound, 1);
    // In a box without options row 0 is out of range, so the answer is empty.
    const bool valid = c.Ligne >= 0 && c.Ligne < box->NbOptions;
    CloseQuestion(box, valid ? box->Options[static_cast<std::size_t>(c.Ligne)] : std::string());
    c.Kill();
    n = -1;
  }
  CountUp(n, kRepeatFrames);
}

}  // namespace qm
