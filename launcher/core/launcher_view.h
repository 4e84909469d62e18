// What the launcher's logic needs of its window: the message pane, the
// controls' values and states, message boxes and the class window. All texts
// are Latin-1; the window layer converts at the toolkit's edge.
#pragma once

#include <string>
#include <vector>

#include "launcher/core/class_list.h"

namespace qm::launcher {

// The option controls of the main window.
struct OptionControls {
  bool FullScreen = false;  // CB_FullScreen
  bool Music = false;       // CB_Musique
  bool Sound = false;       // CB_Son
  int Zoom = 0;             // CB_Zoom item index, 0..4
  int Joystick = 0;         // CB_Joystick item index, 0..10
  std::string Transparence; // Ed_Transparence, as typed
};

inline constexpr int kZoomItems = 5;
inline constexpr int kJoystickItems = 11;

// The controls the handlers disable and enable again.
enum class Control { Login, Password, Launch };

struct ScreenSize {
  int Width = 0;
  int Height = 0;
};

class LauncherView {
 public:
  virtual ~LauncherView() = default;

  // Appends one line to Memo1.
  virtual void AddLog(const std::string& line) = 0;
  // Shows every control that starts hidden.
  virtual void ShowControls() = 0;

  virtual void SetOptions(const OptionControls& options) = 0;
  virtual OptionControls Options() = 0;
  virtual std::string Login() = 0;     // Ed_Login, as typed
  virtual std::string Password() = 0;  // Ed_Password, as typed
  virtual void ClearPassword() = 0;
  virtual void SetEnabled(Control control, bool enabled) = 0;
  virtual void FocusLogin() = 0;
  virtual void FocusMemo() = 0;
  // Lets the toolkit handle the events that are waiting, once.
  virtual void ProcessEvents() = 0;

  // A message box with one OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& text) = 0;
  // A warning box with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The report of an error no handler expected (the toolkit's error box).
  virtual void ReportError(const std::string& text) = 0;

  // Shows the class window modally with these classes (never empty), the
  // first one selected; returns the item selected when it was closed, -1
  // when none.
  virtual int ChooseClass(const std::vector<TClasseInfo>& classes) = 0;

  // Closes the main window; the launcher ends once its event loop returns.
  virtual void CloseWindow() = 0;
  virtual ScreenSize Screen() = 0;
};

}  // namespace qm::launcher
