/*
 * Launcher drives the launcher window. FormCreate loads the settings. The first Timer1Timer tick
 * connects to the server, checks the version, and runs the file inventory and the client update,
 * and only then shows the login controls. The buttons verify the account through
 * WithCheckedAccount before they start the client, delete a character or start the key-binding
 * program, all over the one connection sock_. A chosen class is only stored until FormDestroy
 * sends it.
 */
#include "launcher/core/launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

#include "launcher/core/account_check.h"
#include "launcher/core/client_folder.h"
#include "launcher/core/client_update.h"
#include "launcher/core/file_download.h"
#include "launcher/core/file_inventory.h"
#include "launcher/core/launcher_texts.h"
#include "qm_keys.h"
#include "shared/handoff_file.h"

namespace qm::launcher {
namespace {

// Server texts shown in an error box are cut to a readable length.
std::string Excerpt(const std::string& s) { return s.size() > 100 ? s.substr(0, 100) + "..." : s; }

}  // namespace

LauncherPaths PathsFromProgram(const std::string& programPath) {
  LauncherPaths p;
  p.ProgramPath = programPath;
  const auto slash = programPath.rfind('/');
  // For example, "a/b/launcher" gives the folder "a/b/", and a bare "launcher" gives an empty
  // folder, so paths stay relative to the working folder.
  p.Folder = slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
  return p;
}

Launcher::Launcher(LauncherView& view, NetStarter& net, ProcessStarter& processes, Clock& clock,
                   LauncherPaths paths)
    : view_(view), net_(net), processes_(processes), clock_(clock), paths_(std::move(paths)),
      settings_(DefaultSettings()) {}

Launcher::~Launcher() = default;

std::string Launcher::ClientFile(const std::string& name) const { return ClientPath(paths_.Folder, name); }

void Launcher::FormCreate() {
  try {
    settings_ = LoadOrCreateSettings(ClientFile(kIniName));
  } catch (const std::exception& e) {
    // A broken settings file does not stop the window: the defaults are used and the error is
    // shown.
    settings_ = DefaultSettings();
    view_.ReportError(e.what());
  }
  view_.SetOptions(settings_.Options);
}

void Launcher::RemoveStaleHandOff() {
  // A hand-off file holds the password; one the client never took is not
  // left lying in the folder.
  const std::string path = ClientFile(kHandOffFileName);
  struct stat st {};
  // The age is judged from the modification time; lstat and unlink act on a link itself, not on
  // its target.
  if (::lstat(path.c_str(), &st) == 0 && st.st_mtime + kHandOffMaxAgeSeconds < std::time(nullptr)) {
    ::unlink(path.c_str());
  }
}

void Launcher::Timer1Timer() {
  // started_ makes the start-up run on the first tick only.
  if (started_) return;
  started_ = true;

  // A leftover copy of the program with a trailing "_" is removed after clock_.Delay(1000).
  const std::string oldProgram = paths_.ProgramPath + "_";
  if (PathExists(oldProgram)) {
    clock_.Delay(1000);
    ::unlink(oldProgram.c_str());
  }
  RemoveStaleHandOff();

  try {
    if (!net_.InitSdl()) {
      view_.AddLog(text::kSdlFailed);
      return;
    }
    // sdlUp_ and netUp_ record what is up, so each failure path and FormClose quit only what was
    // started.
    sdlUp_ = true;
    if (!net_.InitNet()) {
      view_.ShowMessage(text::kSdlNetFailed);
      net_.QuitSdl();
      sdlUp_ = false;
      return;
    }
    netUp_ = true;
    if (!net_.Resolve(settings_.Server, kServerPort)) {
      view_.AddLog(text::kResolveFailed);
      net_.QuitNet();
      net_.QuitSdl();
      netUp_ = sdlUp_ = false;
      return;
    }
    sock_ = std::make_unique<Connection>(net_.Open(), clock_);
    sock_->SetReceiveTimeout(receiveTimeoutMs_);

    sock_->SendMsg("version:" + std::to_string(kLauncherVersion));
    const std::int32_t revision = sock_->ReadInt32();
    // -2 and -1 are the server's refusals. Any other value is the revision that the file inventory
    // compares with its cache.
    if (revision == -2) {
      sock_->Close();
      view_.AddLog(text::kServerFull);
      return;
    }
    if (revision == -1) {
      const std::string line = text::kOutOfDate + std::string(keys::LauncherWebAddress);
      view_.AddLog(line);
      view_.ShowMessage(line);
      view_.CloseWindow();
      return;
    }
    news_ = CheckFiles(*sock_, view_, ClientFile(""), revision);
  } catch (const std::exception&) {
    view_.AddLog(text::kConnectionFailed);
    return;
  }

  try {
    StartUpSteps();
  } catch (const std::exception& e) {
    view_.ReportError(e.what());
  }
}

void Launcher::StartUpSteps() {
  view_.AddLog(text::kWelcome);
  view_.AddLog(keys::LauncherWebAddress);
  // The update result only reaches the message pane, and start-up goes on with whichever program
  // is present.
  UpdateClientProgram(*sock_, view_, paths_.Folder, settings_.UpdateKey);
  // Made executable at every start, whether or not it was just replaced.
  ::chmod((paths_.Folder + kClientLocalName).c_str(), 0755);
  view_.AddLog(text::kReady);
  if (!news_.empty()) view_.AddLog(news_);
  view_.ShowControls();
  ready_ = true;
  view_.FocusLogin();
  view_.ProcessEvents();
}

Connection& Launcher::Link() {
  // A missing or broken connection throws, and the button handlers turn that into an error box.
  if (!sock_ || sock_->Broken()) throw std::runtime_error(text::kConnectionFailed);
  return *sock_;
}

void Launcher::Enable(bool login, bool password, bool launch) {
  if (login) view_.SetEnabled(Control::Login, true);
  if (password) view_.SetEnabled(Control::Password, true);
  if (launch) view_.SetEnabled(Control::Launch, true);
}

Launcher::Account Launcher::CheckAccount(const std::string& login, const std::string& password) {
  Connection& link = Link();
  link.SendMsg("checkpassword:" + LoginForCheck(login) + "," + password);
  const std::string reply = link.ReadMsg();
  const auto answer = ParseAccountAnswer(reply);
  // A reply without "||" or with a non-numeric flag throws, quoting at most 100 characters of it.
  if (!answer) throw std::runtime_error(text::kBadAnswer + Excerpt(reply));
  return {answer->Name, answer->NoCharacter};
}

bool Launcher::ChooseClass(const std::string& loginTyped) {
  // The class list is asked for once and kept, so a second launch attempt reuses it.
  if (!classes_) {
    Connection& link = Link();
    link.SendMsg("classe:");
    const std::string reply = link.ReadMsg();
    auto list = ParseClassList(reply);
    if (!list) throw std::runtime_error(text::kBadAnswer + Excerpt(reply));
    if (list->empty()) {
      view_.ShowMessage(text::kNoClass);
      return false;
    }
    classes_ = std::move(*list);
  }
  classIndex_ = view_.ChooseClass(*classes_);
  // Nothing is sent yet: the login as typed and the chosen index wait for FormDestroy.
  classLogin_ = loginTyped;
  return true;
}

void Launcher::WriteLoginFile(const std::string& account, const std::string& password) {
  const ScreenSize screen = view_.Screen();
  // The records are, in order: account, password, LauncherModeMarker, screen width, screen height.
  const HandOffRecords records = {account, password, LauncherModeMarker(), std::to_string(screen.Width),
                                  std::to_string(screen.Height)};
  if (!WriteHandOffFile(ClientFile(kHandOffFileName), records)) throw std::runtime_error(text::kCannotWriteHandOff);
}

bool Launcher::RunProcess(const std::string& relativePath) {
  std::string error;
  if (processes_.Start(paths_.Folder + relativePath, error)) return true;
  ::unlink(ClientFile(kHandOffFileName).c_str());
  view_.ShowMessage(text::kCannotStart + relativePath + " : " + error);
  return false;
}

void Launcher::WithCheckedAccount(
    bool launch,
    const std::function<void(const std::string& loginTyped, const std::string& password, const Account& account)>&
        then) {
  view_.AddLog(text::kCheckingPassword);
  // Login and password stay disabled while the check runs. A refusal or an exception enables them
  // again, plus the launch button when `launch` is set. On success, `then` decides what to enable.
  view_.SetEnabled(Control::Login, false);
  view_.SetEnabled(Control::Password, false);
  try {
    const std::string loginTyped = view_.Login();
    const std::string password = view_.Password();
    const Account account = CheckAccount(loginTyped, password);
    if (account.Name.empty()) {
      view_.AddLog(text::kAccountRefused);
      view_.ClearPassword();
      Enable(true, true, launch);
      return;
    }
    then(loginTyped, password, account);
  } catch (const std::exception& e) {
    view_.ReportError(e.what());
    Enable(true, true, launch);
  }
}

void Launcher::Bt_LaunchClick() {
  const OptionControls options = view_.Options();
  // The transparency value is checked before any control is disabled or anything is sent.
  if (!TransparenceValue(options.Transparence)) {
    view_.ReportError("\"" + options.Transparence + "\" " + text::kNotWholeNumber);
    return;
  }
  view_.SetEnabled(Control::Launch, false);
  WithCheckedAccount(true, [&](const std::string& loginTyped, const std::string& password, const Account& account) {
    // An account without a character must choose a class first. When the server offers none, the
    // controls are enabled again for another try.
    if (account.NoCharacter && !ChooseClass(loginTyped)) {
      Enable(true, true, true);
      return;
    }
    SaveOptions(ClientFile(kIniName), options, true);
    WriteLoginFile(AccountName(account.Name), password);
    if (!RunProcess(kClientLocalName)) {
      Enable(true, true, true);
      return;
    }
    view_.CloseWindow();
  });
}

void Launcher::Bt_SupprPersonnageClick() {
  WithCheckedAccount(false, [&](const std::string& loginTyped, const std::string& password, const Account& account) {
    if (account.NoCharacter) {
      view_.ShowMessage(text::kNoCharacter);
      return;
    }
    if (view_.AskYesNo(text::kConfirmDelete)) {
      Link().SendMsg("delchar:" + loginTyped + "," + password);
      view_.AddLog(text::kCharacterDeleted);
    }
  });
}

void Launcher::Bt_RedefineKeysClick() {
  try {
    SaveOptions(ClientFile(kIniName), view_.Options(), false);
    // The key-binding program needs no account: it gets neither name nor
    // password.
    WriteLoginFile("", "");
    // A failure to start already shows a message, so the result is not needed here.
    RunProcess(kKeyBindingLocalName);
    view_.FocusMemo();
  } catch (const std::exception& e) {
    view_.ReportError(e.what());
  }
}

bool Launcher::Ed_LoginKeyDown(int key) {
  // 13 is the carriage-return code sent by the Enter key.
  if (key != 13) return false;
  Bt_LaunchClick();
  return true;
}

bool Launcher::Ed_PasswordKeyDown(int key) { return Ed_LoginKeyDown(key); }

void Launcher::FormDestroy() {
  // classSent_ lets FormDestroy act only once, whether it is reached directly or through
  // FormClose.
  if (classSent_) return;
  classSent_ = true;
  // The choice goes out only when a class was picked and the connection still works.
  if (classLogin_ && sock_ && !sock_->Broken()) {
    try {
      sock_->SendMsg("chooseclasse:" + *classLogin_ + "," + std::to_string(classIndex_));
    } catch (const std::exception&) {
      // The server is gone; the launcher ends all the same.
    }
  }
  classes_.reset();
}

void Launcher::FormClose() {
  // finished_ makes repeated close events harmless: the steps below run only once.
  if (finished_) return;
  finished_ = true;
  // The class choice goes out before the connection and the network library
  // end.
  FormDestroy();
  if (sock_) sock_->Close();
  if (netUp_) net_.QuitNet();
  if (sdlUp_) net_.QuitSdl();
  netUp_ = sdlUp_ = false;
  processes_.Reap();
}

}  // namespace qm::launcher
