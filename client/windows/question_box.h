// The script's question box TInputQuery: the question over its options, a
// cursor whose controller CurseurQuestion hands the chosen option back to the
// script in QueryAnswer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TCurseur;

// Options a box shows: 14 rows of 15 units under the question fill the
// 240-unit screen; further options of a script text are left out.
inline constexpr int kQueryMaxOptions = 14;

// The question and the options of a script text: items separated by "','"
// (the separator sought is "'," and the text resumes three characters after
// it). An empty option ends the list: the rest, separators included, is the
// last option. A text without separator is all question.
struct QueryText {
  std::string Question;
  std::vector<std::string> Options;
};
QueryText ParseQuery(const std::string& text);

class TInputQuery : public TSprite {
 public:
  // Sets InputMode, draws the box and adds its cursor to the engine. The
  // interpreter adds the box and waits for it (ScriptWaitSprite).
  explicit TInputQuery(const std::string& text);

  // Blit only: the cursor closes the box.
  void Draw() override;

  std::vector<std::string> Options;
  std::int32_t NbOptions = 0;

 protected:
  ~TInputQuery() override = default;
};

// The controller of the box's cursor. A confirm stores the option under the
// cursor (or '' for a box without options) in QueryAnswer, clears InputMode
// and closes the box and the cursor; a box whose InputMode was cleared by
// something else closes the same way with an empty answer.
void CurseurQuestion(TCurseur& c, TInputQuery* box);

}  // namespace qm
