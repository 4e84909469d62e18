/*
 * Builds the launcher's main window and the small widget classes it uses. The constructor lays out
 * a background picture, labels, edit boxes, choices, buttons, toggles and a message pane. It then
 * links widget callbacks to the public On... hooks, which may stay empty and are tested before
 * each call. EditBox keeps the last text that converts to Latin-1 and restores it when an edit
 * yields text that does not, then calls OnRefused. All controls but the picture and message pane
 * start hidden until ShowControls. AddLog appends lines to the pane's buffer, which the window
 * owns and frees.
 */
#include "launcher/ui/main_form.h"

#include <FL/Fl.H>

#include "launcher/core/launcher_texts.h"
#include "launcher/core/text_encoding.h"
#include "launcher/ui/background_pictures.h"

namespace qm::launcher::ui {
namespace {

constexpr int kWidth = 762;
constexpr int kHeight = 600;

// White text on the picture, left-aligned in its box.
void StyleLabel(Fl_Box* box, int size) {
  box->box(FL_NO_BOX);
  box->labelcolor(FL_WHITE);
  box->labelsize(size);
  box->labelfont(FL_HELVETICA);
  box->align(FL_ALIGN_LEFT  | FL_ALIGN_INSIDE);
}

template <class T>
T* Label(int x, int y, int w, int h, const char* latin1, int size) {
  // Built with no label, then given copy_label, so the box holds its own copy of the converted
  // text rather than a pointer into a temporary.
  auto* box = new T(x, y, w, h, nullptr);
  box->copy_label(Latin1ToUtf8(latin1).c_str());
  StyleLabel(box, size);
  return box;
}

Fl_Toggle_Button* Toggle(int x, int y, int w, int h) {
  auto* box = new Fl_Toggle_Button(x, y, w, h);
  box->labelsize(11);
  // Each toggle's click runs the shared handler, which sets the caption from the box's new state.
  box->callback([](Fl_Widget* w, void*) { TFrm_Principal::CB_FullScreenChange(static_cast<Fl_Toggle_Button*>(w)); });
  return box;
}

void AddItem(Fl_Choice* choice, const std::string& latin1) {
  // Items are added by index so that no character of the text is taken for
  // a menu path or a shortcut.
  const int i = choice->add("x");
  choice->replace(i, Latin1ToUtf8(latin1).c_str());
}

}  // namespace

ClickLabel::ClickLabel(int x, int y, int w, int h, const char* text) : Fl_Box(x, y, w, h, text) {}

int ClickLabel::handle(int event) {
  // Taking FL_PUSH is what lets the box receive FL_RELEASE. The click counts only when the release
  // is inside the label, so dragging off cancels it.
  if (event == FL_PUSH) return 1;
  if (event == FL_RELEASE) {
    if (OnClick && Fl::event_inside(this)) OnClick();
    return 1;
  }
  return Fl_Box::handle(event);
}

template <class Base>
EditBox<Base>::EditBox(int x, int y, int w, int h) : Base(x, y, w, h) {
  // Changed then runs after every edit, typed or pasted.
  this->when(FL_WHEN_CHANGED);
  this->callback(&EditBox::Changed);
}

template <class Base>
int EditBox<Base>::handle(int event) {
  if (event == FL_KEYBOARD) {
    const int key = Fl::event_key();
    // Only Enter reaches OnKeyDown, always as 13. When the hook returns true the key is used up;
    // otherwise the base input handles it.
    if ((key == FL_Enter || key == FL_KP_Enter) && OnKeyDown && OnKeyDown(13)) return 1;
  }
  return Base::handle(event);
}

template <class Base>
void EditBox<Base>::Changed(Fl_Widget* w, void*) {
  auto* self = static_cast<EditBox*>(w);
  const char* now = self->value();
  // An empty optional means the text holds a character outside Latin-1; the last accepted text is
  // then put back.
  if (Utf8ToLatin1(now ? now : "")) {
    self->lastGood_ = now ? now : "";
    return;
  }
  const int pos = self->position();
  self->value(self->lastGood_.c_str());
  // The cursor is clamped to the restored text's byte length, so it cannot point past its end:
  // cursor 7 in a 5-byte text goes to 5.
  self->position(std::min(pos, static_cast<int>(self->lastGood_.size())));
  if (self->OnRefused) self->OnRefused();
}

template <class Base>
void EditBox<Base>::SetLatin1(const std::string& text) {
  // Also sets lastGood_, so a later refused edit falls back to this text.
  lastGood_ = Latin1ToUtf8(text);
  this->value(lastGood_.c_str());
}

template <class Base>
std::string EditBox<Base>::Latin1() const {
  const char* v = this->value();
  return Utf8ToLatin1(v ? v : "").value_or(std::string());
}

// The member definitions live only in this file, so these two bases are the only ones that link.
template class EditBox<Fl_Input>;
template class EditBox<Fl_Secret_Input>;

TFrm_Principal* Frm_Principal = nullptr;

TFrm_Principal::TFrm_Principal() : Fl_Double_Window(kWidth, kHeight) {
  Frm_Principal = this;
  copy_label(Latin1ToUtf8(text::kMainCaption).c_str());
  labelsize(11);
  position((Fl::w() - kWidth) / 2, (Fl::h() - kHeight) / 2);

  // The picture keeps a pointer to these bytes, so the vector must outlive picture_ and stay
  // unchanged.
  picturePixels_ = MainBackground();
  picture_ = std::make_unique<Fl_RGB_Image>(picturePixels_.data(), kMainPictureWidth, kMainPictureHeight, 3);
  Image1 = new Fl_Box(0, 0, 762, 600);
  Image1->box(FL_FLAT_BOX);
  Image1->color(FL_BLACK);
  Image1->image(picture_.get());
  Image1->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);

  // Labels do not take the focus; their place among the children only sets
  // the drawing order.
  Label7 = Label<Fl_Box>(216, 285, 34, 19, text::kLabelLogin, 15);
  Label8 = Label<Fl_Box>(216, 336, 72, 19, text::kLabelPassword, 15);
  Label1 = Label<ClickLabel>(216, 392, 64, 19, text::kLabelFullScreen, 15);
  Label2 = Label<ClickLabel>(392, 392, 54, 19, text::kLabelMusic, 15);
  Label3 = Label<ClickLabel>(552, 392, 25, 19, text::kLabelSound, 15);
  Label4 = Label<Fl_Box>(160, 440, 158, 19, text::kLabelTransparence, 15);
  Label5 = Label<Fl_Box>(506, 440, 61, 19, text::kLabelJoystick, 15);
  Label6 = Label<Fl_Box>(248, 504, 76, 19, text::kLabelResolution, 15);

  // The focusable controls, created in tab order.
  Ed_Login = new EditLine(304, 285, 271, 29);
  Ed_Login->textsize(15);
  Ed_Password = new EditSecret(304, 336, 271, 32);
  Ed_Password->textsize(15);
  Bt_Launch = new Fl_Button(120, 544, 137, 25);
  Bt_Launch->copy_label(Latin1ToUtf8(text::kButtonLaunch).c_str());
  Bt_Launch->labelfont(FL_HELVETICA_BOLD);
  Bt_Launch->labelsize(15);
  Bt_RedefineKeys = new Fl_Button(352, 544, 137, 25);
  Bt_RedefineKeys->copy_label(Latin1ToUtf8(text::kButtonRedefineKeys).c_str());
  Bt_RedefineKeys->labelsize(12);
  Bt_SupprPersonnage = new Fl_Button(544, 544, 153, 25);
  Bt_SupprPersonnage->copy_label(Latin1ToUtf8(text::kButtonDelete).c_str());
  Bt_SupprPersonnage->labelsize(12);
  Ed_Transparence = new EditLine(352, 437, 52, 23);
  Ed_Transparence->textsize(12);
  CB_Joystick = new Fl_Choice(584, 438, 104, 22);
  CB_Joystick->textsize(12);
  AddItem(CB_Joystick, text::kNoJoystick);
  // Item 0 is the no-joystick entry and items 1 to 9 are numbered joysticks. Item 10 is blank and
  // is the one selected at start.
  for (int i = 1; i <= 9; ++i) AddItem(CB_Joystick, text::kJoystickItem + std::to_string(i));
  AddItem(CB_Joystick, "");
  CB_Joystick->value(10);
  CB_Zoom = new Fl_Choice(350, 500, 168, 24);
  CB_Zoom->textsize(13);
  for (const char* item : text::kZoomItemTexts) AddItem(CB_Zoom, item);
  CB_Zoom->value(0);

  memoBuffer_ = new Fl_Text_Buffer();
  Memo1 = new Fl_Text_Display(8, 8, 744, 210);
  Memo1->buffer(memoBuffer_);
  Memo1->textsize(12);
  // Long lines wrap at the pane's width instead of scrolling sideways.
  Memo1->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);

  CB_FullScreen = Toggle(185, 391, 15, 13);
  CB_Musique = Toggle(366, 392, 15, 13);
  CB_Son = Toggle(523, 392, 15, 13);
  end();

  // Closing the window ends the launcher; Escape alone does not.
  callback([](Fl_Widget* w, void*) {
    // Escape reaches the window as FL_SHORTCUT, and returning without hide keeps it open. Closing
    // from the window manager still hides it, which ends Fl::run.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    w->hide();
  });

  Label1->OnClick = [this] { Label1Click(); };
  Label2->OnClick = [this] { Label2Click(); };
  Label3->OnClick = [this] { Label3Click(); };
  Bt_Launch->callback([](Fl_Widget*, void* self) {
    auto* form = static_cast<TFrm_Principal*>(self);
    if (form->OnLaunch) form->OnLaunch();
  }, this);
  Bt_RedefineKeys->callback([](Fl_Widget*, void* self) {
    auto* form = static_cast<TFrm_Principal*>(self);
    if (form->OnRedefineKeys) form->OnRedefineKeys();
  }, this);
  Bt_SupprPersonnage->callback([](Fl_Widget*, void* self) {
    auto* form = static_cast<TFrm_Principal*>(self);
    if (form->OnDeleteCharacter) form->OnDeleteCharacter();
  }, this);
  for (auto* edit : {Ed_Login, Ed_Transparence}) {
    edit->OnRefused = [this] {
      if (OnRefusedInput) OnRefusedInput();
    };
  }
  Ed_Password->OnRefused = [this] {
    if (OnRefusedInput) OnRefusedInput();
  };
  // With no hook set, the lambda returns false, so Enter falls through to the base input.
  Ed_Login->OnKeyDown = [this](int key) { return OnLoginKeyDown && OnLoginKeyDown(key); };
  Ed_Password->OnKeyDown = [this](int key) { return OnPasswordKeyDown && OnPasswordKeyDown(key); };

  // Only the picture and the message pane show until the start-up is done.
  for (Fl_Widget* w : {static_cast<Fl_Widget*>(Label1), static_cast<Fl_Widget*>(Label2),
                       static_cast<Fl_Widget*>(Label3), static_cast<Fl_Widget*>(Label4),
                       static_cast<Fl_Widget*>(Label5), static_cast<Fl_Widget*>(Label6),
                       static_cast<Fl_Widget*>(Label7), static_cast<Fl_Widget*>(Label8)}) {
    w->hide();
  }
  for (Fl_Widget* w : TabOrder()) {
    // TabOrder includes Memo1, which is skipped here so the message pane stays visible.
    if (w != Memo1) w->hide();
  }
}

TFrm_Principal::~TFrm_Principal() {
  if (Frm_Principal == this) Frm_Principal = nullptr;
  // The display does not own its buffer.
  Memo1->buffer(nullptr);
  delete memoBuffer_;
}

std::vector<Fl_Widget*> TFrm_Principal::TabOrder() const {
  return {Ed_Login,    Ed_Password, Bt_Launch, Bt_RedefineKeys, Bt_SupprPersonnage, Ed_Transparence,
          CB_Joystick, CB_Zoom,     Memo1,     CB_FullScreen,   CB_Musique,         CB_Son};
}

void TFrm_Principal::AddLog(const std::string& latin1) {
  // Line breaks go only between lines. An empty first line still clears memoEmpty_, so the next
  // line starts with a break.
  if (!memoEmpty_) memoBuffer_->append("\n");
  memoBuffer_->append(Latin1ToUtf8(latin1).c_str());
  memoEmpty_ = false;
  // Moving the insert point to the end and showing it scrolls the pane to the newest line.
  Memo1->insert_position(memoBuffer_->length());
  Memo1->show_insert_position();
}

std::string TFrm_Principal::MemoText() const {
  // Fl_Text_Buffer::text returns a malloc'd copy, which the caller must free.
  char* t = memoBuffer_->text();
  std::string out = t ? t : "";
  free(t);
  return out;
}

void TFrm_Principal::ShowControls() {
  // Loops over every child, including Image1 and Memo1, which are already visible.
  for (int i = 0; i < children(); ++i) child(i)->show();
  redraw();
}

void TFrm_Principal::CB_FullScreenChange(Fl_Toggle_Button* box) {
  box->label(box->value() ? text::kToggleOn : "");
  box->redraw();
}

// Goes through SetToggle, so the caption changes just as when the box itself is clicked.
void TFrm_Principal::Label1Click() { SetToggle(CB_FullScreen, !CB_FullScreen->value()); }
void TFrm_Principal::Label2Click() { SetToggle(CB_Musique, !CB_Musique->value()); }
void TFrm_Principal::Label3Click() { SetToggle(CB_Son, !CB_Son->value()); }

void TFrm_Principal::SetToggle(Fl_Toggle_Button* box, bool on) {
  box->value(on ? 1 : 0);
  // Setting value() does not run the widget's callback, so the caption is updated here directly.
  CB_FullScreenChange(box);
}

}  // namespace qm::launcher::ui
