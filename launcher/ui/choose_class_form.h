// TFrm_ChooseClass: the modal window in which a player without a character
// picks a class; the list on the left, the chosen class's values beside it.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Button.H>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "launcher/core/class_list.h"

namespace qm::launcher::ui {

// The class list leaves Enter to the window's default button.
class ClassListBox : public Fl_Hold_Browser {
 public:
  using Fl_Hold_Browser::Fl_Hold_Browser;
  int handle(int event) override;
};

class TFrm_ChooseClass : public Fl_Double_Window {
 public:
  TFrm_ChooseClass();
  ~TFrm_ChooseClass() override;

  // FormCreate's filling: one item per class, the first selected and shown.
  void Fill(const std::vector<TClasseInfo>& classes);
  // The labels of the selected class; nothing when
  // none is selected.
  void LB_ChooseClasseClick();
  // The selected item from 0, -1 when none.
  int Selected() const;
  // Shows the window modally; returns when it is closed, whichever way.
  void ShowModal();
  // The six value labels' texts, in Latin-1 (tests).
  std::array<std::string, 6> LabelTexts() const;

  Fl_Group* Panel1 = nullptr;
  ClassListBox* LB_ChooseClasse = nullptr;
  Fl_Box* Image1 = nullptr;
  Fl_Box* Lbl_ForceIni = nullptr;
  Fl_Box* Lbl_DextIni = nullptr;
  Fl_Box* Lbl_ConstIni = nullptr;
  Fl_Box* Lbl_MagieIni = nullptr;
  Fl_Box* Lbl_lvlMax = nullptr;
  Fl_Box* Lbl_lvluppoint = nullptr;
  Fl_Button* Bt_Launch = nullptr;  // the default button: Enter presses it

 private:
  std::array<Fl_Box*, 6> Labels() const;
  std::vector<TClasseInfo> classes_;
  std::vector<unsigned char> picturePixels_;
  std::unique_ptr<Fl_RGB_Image> picture_;
};

// The class window once made, until it is destroyed; empty before.
extern TFrm_ChooseClass* Frm_ChooseClass;

}  // namespace qm::launcher::ui
