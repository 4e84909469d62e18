/*
 * Provides a self-drawn modal message window with an icon letter, wrapped text and one or two
 * buttons, sized to fit its text. The constructor measures the text, lays out the widgets and
 * gives each button a callback that stores its index and hides the window. Run shows the box,
 * focuses the last button and waits until the box hides. It returns that index, or -1 when the box
 * was closed another way. ShowNotice, AskWarningYesNo and ShowError each build a box on the stack
 * and run it.
 */
#include "launcher/ui/message_boxes.h"

#include <FL/Fl.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdint>

#include "launcher/core/launcher_texts.h"
#include "launcher/core/text_encoding.h"

namespace qm::launcher::ui {
namespace {

constexpr int kMargin = 10;
constexpr int kIconSize = 50;
constexpr int kTextWidth = 360;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kFontSize = 14;

const char* IconLetter(MessageBox::Kind kind) {
  switch (kind) {
    case MessageBox::Kind::Notice:
      return "i";
    case MessageBox::Kind::Question:
    case MessageBox::Kind::Error:
      break;
  }
  // Questions and errors both show "!".
  return "!";
}

std::vector<const char*> ButtonTexts(MessageBox::Kind kind) {
  // No comes first and Yes last, so Yes has index 1 and becomes the Return button.
  if (kind == MessageBox::Kind::Question) return {text::kButtonNo, text::kButtonYes};
  return {text::kButtonOk};
}

}  // namespace

MessageBox::MessageBox(Kind kind, const std::string& latin1Text) : Fl_Double_Window(100, 100) {
  copy_label(Latin1ToUtf8(text::kMainCaption).c_str());
  const std::string utf8 = Latin1ToUtf8(latin1Text);

  // The text's size, wrapped at a readable width.
  fl_font(FL_HELVETICA, kFontSize);
  int textW = kTextWidth;
  int textH = 0;
  // The font is set first because fl_measure measures with the current font. It wraps at the width
  // passed in textW and writes back the width and height used.
  fl_measure(utf8.c_str(), textW, textH, 0);
  // At least 200 wide and as tall as the icon, so even a short text gives a usable box.
  textW = std::max(textW, 200);
  textH = std::max(textH, kIconSize);

  const std::vector<const char*> texts = ButtonTexts(kind);
  // Three margins: left of the icon, between icon and text, and at the right. A text 360 wide
  // gives 30 + 50 + 360 = 440.
  const int width = kMargin * 3 + kIconSize + textW;
  const int height = kMargin * 3 + textH + kButtonHeight;
  size(width, height);

  Icon = new Fl_Box(kMargin, kMargin, kIconSize, kIconSize, IconLetter(kind));
  Icon->box(FL_THIN_UP_BOX);
  Icon->labelfont(FL_TIMES_BOLD);
  Icon->labelsize(34);
  Icon->color(FL_WHITE);
  Icon->labelcolor(kind == Kind::Notice ? FL_BLUE : FL_RED);

  Text = new Fl_Box(kMargin * 2 + kIconSize, kMargin, textW, textH);
  Text->copy_label(utf8.c_str());
  Text->labelsize(kFontSize);
  Text->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);

  // Right-aligns the button row, so the first button starts at width - n*100. For two buttons in a
  // 440-wide box that is 240, and the last button ends 10 pixels from the edge.
  int x = width - kMargin - static_cast<int>(texts.size()) * (kButtonWidth + kMargin) + kMargin;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool last = i + 1 == texts.size();
    // The last button is a Return button, so Enter presses it: OK, or Yes for a question.
    Fl_Button* b = last ? new Fl_Return_Button(x, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight)
                        : new Fl_Button(x, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
    b->copy_label(texts[i]);
    b->callback(
        [](Fl_Widget* w, void* index) {
          auto* box = static_cast<MessageBox*>(w->window());
          // The index travels in the callback's data pointer, cast through intptr_t both ways.
          box->pressed_ = static_cast<int>(reinterpret_cast<std::intptr_t>(index));
          box->hide();
        },
        reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    Buttons.push_back(b);
    x += kButtonWidth + kMargin;
  }
  end();
  set_modal();
  position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
}

int MessageBox::Run() {
  // Stays -1 if the window is closed without pressing a button.
  pressed_ = -1;
  show();
  Buttons.back()->take_focus();
  while (shown()) Fl::wait();
  return pressed_;
}

void ShowNotice(const std::string& latin1Text) {
  MessageBox box(MessageBox::Kind::Notice, latin1Text);
  box.Run();
}

bool AskWarningYesNo(const std::string& latin1Text) {
  MessageBox box(MessageBox::Kind::Question, latin1Text);
  // Only Yes (index 1) gives true; No or closing the box gives false.
  return box.Run() == 1;
}

void ShowError(const std::string& latin1Text) {
  MessageBox box(MessageBox::Kind::Error, latin1Text);
  box.Run();
}

}  // namespace qm::launcher::ui
