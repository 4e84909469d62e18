/*
 * Implements the launcher's abstract view over the main FLTK window. Each call reads or writes a
 * control of the TFrm_Principal it was given, or opens a standard FLTK dialog. Strings cross this
 * edge in Latin-1 and are shown in UTF-8. The class window is made and filled on the first
 * ChooseClass call and then reused.
 */
#include "launcher/ui/fltk_view.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include "launcher/core/launcher_texts.h"
#include "launcher/core/text_encoding.h"

namespace qm::launcher::ui {

FltkView::FltkView(TFrm_Principal& form) : form_(form) {}

FltkView::~FltkView() = default;

void FltkView::AddLog(const std::string& line) {
  form_.AddLog(line);
  // The start-up runs inside one event: draw each line as it comes.
  Fl::flush();
}

void FltkView::ShowControls() { form_.ShowControls(); }

void FltkView::SetOptions(const OptionControls& o) {
  TFrm_Principal::SetToggle(form_.CB_FullScreen, o.FullScreen);
  TFrm_Principal::SetToggle(form_.CB_Musique, o.Music);
  TFrm_Principal::SetToggle(form_.CB_Son, o.Sound);
  form_.CB_Zoom->value(o.Zoom);
  form_.Ed_Transparence->SetLatin1(o.Transparence);
  form_.CB_Joystick->value(o.Joystick);
}

OptionControls FltkView::Options() {
  OptionControls o;
  o.FullScreen = form_.CB_FullScreen->value() != 0;
  o.Music = form_.CB_Musique->value() != 0;
  o.Sound = form_.CB_Son->value() != 0;
  o.Zoom = form_.CB_Zoom->value();
  o.Joystick = form_.CB_Joystick->value();
  // A transparency text with no Latin-1 form comes back empty.
  o.Transparence = form_.Ed_Transparence->Latin1();
  return o;
}

std::string FltkView::Login() { return form_.Ed_Login->Latin1(); }
std::string FltkView::Password() { return form_.Ed_Password->Latin1(); }
void FltkView::ClearPassword() { form_.Ed_Password->SetLatin1(""); }

void FltkView::SetEnabled(Control control, bool enabled) {
  // Any control other than Login and Password maps to the launch button.
  Fl_Widget* w = control == Control::Login      ? static_cast<Fl_Widget*>(form_.Ed_Login)
                 : control == Control::Password ? static_cast<Fl_Widget*>(form_.Ed_Password)
                                                : static_cast<Fl_Widget*>(form_.Bt_Launch);
  if (enabled) {
    w->activate();
  } else {
    w->deactivate();
  }
  // Flushing draws the change at once, even while the caller keeps the event loop busy.
  Fl::flush();
}

void FltkView::FocusLogin() { form_.Ed_Login->take_focus(); }
void FltkView::FocusMemo() { form_.Memo1->take_focus(); }
// Fl::check handles pending events without waiting, so long work can keep the window responsive.
void FltkView::ProcessEvents() { Fl::check(); }

// Passing the text through "%s" keeps any percent sign in it from being read as a format code.
void FltkView::ShowMessage(const std::string& text) { fl_message("%s", Latin1ToUtf8(text).c_str()); }

bool FltkView::AskYesNo(const std::string& text) {
  // Button 1 is Yes; Escape or closing the box answers No.
  return fl_choice("%s", fl_no, fl_yes, nullptr, Latin1ToUtf8(text).c_str()) == 1;
}

void FltkView::ReportError(const std::string& text) { fl_alert("%s", Latin1ToUtf8(text).c_str()); }

int FltkView::ChooseClass(const std::vector<TClasseInfo>& classes) {
  // Filled only when first made: later calls show the same window with its earlier list and
  // selection, and ignore the classes passed.
  if (!classWindow_) {
    classWindow_ = std::make_unique<TFrm_ChooseClass>();
    classWindow_->Fill(classes);
  }
  classWindow_->ShowModal();
  // -1 when the window was closed with nothing selected.
  return classWindow_->Selected();
}

void FltkView::CloseWindow() { form_.hide(); }

ScreenSize FltkView::Screen() { return {Fl::w(), Fl::h()}; }

}  // namespace qm::launcher::ui
