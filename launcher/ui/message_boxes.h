// The launcher's message boxes: a notice with one "OK" button, a warning
// question with "Yes" and "No", and the report of an error no handler
// expected. Each runs modally until a button is pressed or the box is closed.
// Texts arrive in Latin-1 and are shown as data, never as a format.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

#include <string>
#include <vector>

namespace qm::launcher::ui {

class MessageBox : public Fl_Double_Window {
 public:
  enum class Kind { Notice, Question, Error };
  MessageBox(Kind kind, const std::string& latin1Text);

  // Shows the box modally; returns the index of the button pressed, -1 when
  // the box was closed another way (Escape, the window's close).
  int Run();

  Fl_Box* Icon = nullptr;
  Fl_Box* Text = nullptr;
  std::vector<Fl_Button*> Buttons;  // left to right; the last one is Enter's

 private:
  int pressed_ = -1;
};

// One "OK" button.
void ShowNotice(const std::string& latin1Text);
// A warning box with "Yes" and "No"; true for Yes.
bool AskWarningYesNo(const std::string& latin1Text);
// An error box with one "OK" button.
void ShowError(const std::string& latin1Text);

}  // namespace qm::launcher::ui
