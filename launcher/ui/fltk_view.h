// The launcher's window layer: LauncherView over the FLTK forms and dialogs.
// Texts arrive in Latin-1 and are shown in UTF-8; dialog texts are always
// passed as data, never as a format.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "launcher/core/launcher_view.h"
#include "launcher/ui/choose_class_form.h"
#include "launcher/ui/main_form.h"

namespace qm::launcher::ui {

class FltkView : public LauncherView {
 public:
  explicit FltkView(TFrm_Principal& form);
  ~FltkView() override;

  void AddLog(const std::string& line) override;
  void ShowControls() override;
  void SetOptions(const OptionControls& options) override;
  OptionControls Options() override;
  std::string Login() override;
  std::string Password() override;
  void ClearPassword() override;
  void SetEnabled(Control control, bool enabled) override;
  void FocusLogin() override;
  void FocusMemo() override;
  void ProcessEvents() override;
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  void ReportError(const std::string& text) override;
  int ChooseClass(const std::vector<TClasseInfo>& classes) override;
  void CloseWindow() override;
  ScreenSize Screen() override;

  // The class window once made (it lives until the launcher ends).
  TFrm_ChooseClass* ClassWindow() { return classWindow_.get(); }

 private:
  TFrm_Principal& form_;
  std::unique_ptr<TFrm_ChooseClass> classWindow_;
};

}  // namespace qm::launcher::ui
