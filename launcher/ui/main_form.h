// TFrm_Principal: the launcher's main window with its controls. Only the
// layout and the widgets' own reactions live here; every handler calls out
// through the On... hooks, which the launcher's logic fills.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Secret_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Toggle_Button.H>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm::launcher::ui {

// A label that reacts to a click (the word beside a toggle box).
class ClickLabel : public Fl_Box {
 public:
  ClickLabel(int x, int y, int w, int h, const char* text);
  int handle(int event) override;
  std::function<void()> OnClick;
};

// A one-line edit box whose key-down handler sees Enter first, and which
// refuses text that Latin-1 cannot hold.
template <class Base>
class EditBox : public Base {
 public:
  EditBox(int x, int y, int w, int h);
  int handle(int event) override;
  // Key-down: true when the handler used the key (Enter launches).
  std::function<bool(int)> OnKeyDown;
  // Told when typed or pasted text was refused.
  std::function<void()> OnRefused;
  void SetLatin1(const std::string& text);
  std::string Latin1() const;

 private:
  static void Changed(Fl_Widget* w, void*);
  std::string lastGood_;
};

using EditLine = EditBox<Fl_Input>;
using EditSecret = EditBox<Fl_Secret_Input>;

class TFrm_Principal : public Fl_Double_Window {
 public:
  TFrm_Principal();
  ~TFrm_Principal() override;

  // The message pane.
  void AddLog(const std::string& latin1);
  std::string MemoText() const;  // UTF-8, for tests
  // Shows every control that starts hidden.
  void ShowControls();

  // The change handler of the three toggle boxes: the caption of a box
  // follows its state.
  static void CB_FullScreenChange(Fl_Toggle_Button* box);
  // Clicking the word beside a toggle box switches the box.
  void Label1Click();
  void Label2Click();
  void Label3Click();
  static void SetToggle(Fl_Toggle_Button* box, bool on);

  Fl_Box* Image1 = nullptr;
  Fl_Text_Display* Memo1 = nullptr;
  ClickLabel* Label1 = nullptr;
  ClickLabel* Label2 = nullptr;
  ClickLabel* Label3 = nullptr;
  Fl_Box* Label4 = nullptr;
  Fl_Box* Label5 = nullptr;
  Fl_Box* Label6 = nullptr;
  Fl_Box* Label7 = nullptr;
  Fl_Box* Label8 = nullptr;
  EditLine* Ed_Login = nullptr;
  EditSecret* Ed_Password = nullptr;
  EditLine* Ed_Transparence = nullptr;
  Fl_Toggle_Button* CB_FullScreen = nullptr;
  Fl_Toggle_Button* CB_Musique = nullptr;
  Fl_Toggle_Button* CB_Son = nullptr;
  Fl_Choice* CB_Joystick = nullptr;
  Fl_Choice* CB_Zoom = nullptr;
  Fl_Button* Bt_Launch = nullptr;
  Fl_Button* Bt_RedefineKeys = nullptr;
  Fl_Button* Bt_SupprPersonnage = nullptr;

  // The focusable controls in tab order.
  std::vector<Fl_Widget*> TabOrder() const;

  std::function<void()> OnLaunch;
  std::function<void()> OnRedefineKeys;
  std::function<void()> OnDeleteCharacter;
  std::function<bool(int)> OnLoginKeyDown;     // Ed_LoginKeyDown
  std::function<bool(int)> OnPasswordKeyDown;  // Ed_PasswordKeyDown
  std::function<void()> OnRefusedInput;

 private:
  std::vector<unsigned char> picturePixels_;
  std::unique_ptr<Fl_RGB_Image> picture_;
  Fl_Text_Buffer* memoBuffer_ = nullptr;
  bool memoEmpty_ = true;
};

// The one main window while it exists (set by its constructor).
extern TFrm_Principal* Frm_Principal;

}  // namespace qm::launcher::ui
