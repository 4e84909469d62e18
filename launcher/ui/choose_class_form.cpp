/*
 * Builds the modal window for choosing a class: class names in a list on the left, a painted
 * picture with six value labels beside it, and a button that closes the window. Fill copies the
 * class records, lists their names, selects the first and calls LB_ChooseClasseClick. That handler
 * asks ClassLabels for the selected record's six texts and puts them on the labels, and the list's
 * change callback runs it again on each new selection. ShowModal runs the event loop until the
 * window hides; Selected then gives the chosen index. Texts are kept in Latin-1 and converted to
 * UTF-8 only for display.
 */
#include "launcher/ui/choose_class_form.h"

#include <FL/Fl.H>

#include "launcher/core/launcher_texts.h"
#include "launcher/core/text_encoding.h"
#include "launcher/ui/background_pictures.h"

namespace qm::launcher::ui {
namespace {

constexpr int kWidth = 567;
constexpr int kHeight = 343;

// copy_label makes the box keep its own copy, so the temporary UTF-8 string may die at the end of
// the statement.
Fl_Box* ValueLabel(int x, int y, int w, int h, const char* latin1) {
  auto* box = new Fl_Box(x, y, w, h);
  box->copy_label(Latin1ToUtf8(latin1).c_str());
  box->box(FL_NO_BOX);
  box->labelcolor(FL_WHITE);
  box->labelfont(FL_HELVETICA_BOLD);
  box->labelsize(13);
  // The values outgrow the layout's widths: the text may run past the box.
  box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  return box;
}

}  // namespace

int ClassListBox::handle(int event) {
  // Returning 0 leaves Enter unused, so the window passes it on as a shortcut to Bt_Launch instead
  // of the browser eating it.
  if (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) return 0;
  return Fl_Hold_Browser::handle(event);
}

TFrm_ChooseClass* Frm_ChooseClass = nullptr;

TFrm_ChooseClass::TFrm_ChooseClass() : Fl_Double_Window(kWidth, kHeight) {
  // The destructor clears this pointer only while it still points at this window.
  Frm_ChooseClass = this;
  copy_label(Latin1ToUtf8(text::kClassCaption).c_str());
  labelsize(11);
  position((Fl::w() - kWidth) / 2, (Fl::h() - kHeight) / 2);

  // The panel is taller than the window, whose lower edge cuts it.
  Panel1 = new Fl_Group(0, 0, 567, 569);
  Panel1->box(FL_NO_BOX);
  // Fl_RGB_Image keeps a pointer to these bytes rather than a copy, so the vector must stay alive
  // and unchanged as long as picture_ does.
  picturePixels_ = ClassBackground();
  picture_ = std::make_unique<Fl_RGB_Image>(picturePixels_.data(), kClassPictureWidth, kClassPictureHeight, 3);
  Image1 = new Fl_Box(129, 0, 438, 569);
  Image1->box(FL_FLAT_BOX);
  Image1->color(FL_BLACK);
  Image1->image(picture_.get());
  Image1->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
  // Created in tab order: the list, then the button.
  LB_ChooseClasse = new ClassListBox(0, 0, 129, 569);
  LB_ChooseClasse->textsize(11);
  LB_ChooseClasse->callback([](Fl_Widget*, void* self) { static_cast<TFrm_ChooseClass*>(self)->LB_ChooseClasseClick(); },
                            this);
  // FL_WHEN_CHANGED fires on each new selection, by mouse or arrow keys, so the labels follow the
  // cursor.
  LB_ChooseClasse->when(FL_WHEN_CHANGED);
  Lbl_ForceIni = ValueLabel(144, 8, 113, 12, text::kClassLayoutLabels[0]);
  Lbl_DextIni = ValueLabel(144, 32, 141, 12, text::kClassLayoutLabels[1]);
  Lbl_ConstIni = ValueLabel(144, 56, 162, 12, text::kClassLayoutLabels[2]);
  Lbl_MagieIni = ValueLabel(144, 80, 113, 12, text::kClassLayoutLabels[3]);
  Lbl_lvlMax = ValueLabel(144, 112, 85, 12, text::kClassLayoutLabels[4]);
  Lbl_lvluppoint = ValueLabel(144, 136, 127, 12, text::kClassLayoutLabels[5]);
  Bt_Launch = new Fl_Button(248, 296, 193, 25);
  // Enter presses this button, whose callback only hides the window; the selection stays readable
  // through Selected afterwards.
  Bt_Launch->shortcut(FL_Enter);
  Bt_Launch->copy_label(Latin1ToUtf8(text::kButtonChooseClass).c_str());
  Bt_Launch->labelfont(FL_HELVETICA_BOLD);
  Bt_Launch->labelsize(16);
  Bt_Launch->callback([](Fl_Widget*, void* self) { static_cast<TFrm_ChooseClass*>(self)->hide(); }, this);
  Panel1->end();
  end();
}

TFrm_ChooseClass::~TFrm_ChooseClass() {
  if (Frm_ChooseClass == this) Frm_ChooseClass = nullptr;
}

std::array<Fl_Box*, 6> TFrm_ChooseClass::Labels() const {
  return {Lbl_ForceIni, Lbl_DextIni, Lbl_ConstIni, Lbl_MagieIni, Lbl_lvlMax, Lbl_lvluppoint};
}

void TFrm_ChooseClass::Fill(const std::vector<TClasseInfo>& classes) {
  classes_ = classes;
  LB_ChooseClasse->clear();
  for (const auto& c : classes_) {
    // "@" starts a format code in a browser line; "@." ends them.
    LB_ChooseClasse->add(("@." + Latin1ToUtf8(c.Name)).c_str());
  }
  if (!classes_.empty()) LB_ChooseClasse->select(1);
  LB_ChooseClasseClick();
}

int TFrm_ChooseClass::Selected() const { return LB_ChooseClasse->value() - 1; }

void TFrm_ChooseClass::LB_ChooseClasseClick() {
  const int i = Selected();
  if (i < 0 || i >= static_cast<int>(classes_.size())) return;
  const auto texts = ClassLabels(classes_[static_cast<std::size_t>(i)]);
  const auto labels = Labels();
  // Text k goes to the label at index k of Labels(), so both must keep the same order of six.
  for (std::size_t k = 0; k < labels.size(); ++k) labels[k]->copy_label(Latin1ToUtf8(texts[k]).c_str());
  // The labels have no box of their own: the picture behind them is drawn again.
  redraw();
}

void TFrm_ChooseClass::ShowModal() {
  // set_modal before show keeps other windows from getting events while this one is open. The loop
  // ends once the button, or the window manager, hides the window.
  set_modal();
  show();
  LB_ChooseClasse->take_focus();
  while (shown()) Fl::wait();
}

std::array<std::string, 6> TFrm_ChooseClass::LabelTexts() const {
  std::array<std::string, 6> out;
  const auto labels = Labels();
  for (std::size_t k = 0; k < labels.size(); ++k) {
    // A label whose text has no Latin-1 form comes back as an empty string.
    out[k] = Utf8ToLatin1(labels[k]->label() ? labels[k]->label() : "").value_or("");
  }
  return out;
}

}  // namespace qm::launcher::ui
