// A quiet launcher window for the launcher's fuzz targets: it records
// nothing, answers the questions from a set of bits and picks a class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launcher/core/launcher_view.h"
#include "launcher/core/net_starter.h"
#include "launcher/core/process_start.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/tools/memory_transport.h"

namespace qm::fuzz {

// Every output call does nothing. Login is always "demo", and Password is "demo" until
// ClearPassword. SetOptions keeps the controls that Options returns.
class QuietView final : public launcher::LauncherView {
 public:
  explicit QuietView(std::uint8_t answers = 0) : answers_(answers) {}
  void AddLog(const std::string&) override {}
  void ShowControls() override {}
  void SetOptions(const launcher::OptionControls& o) override { options_ = o; }
  launcher::OptionControls Options() override { return options_; }
  std::string Login() override { return "demo"; }
  std::string Password() override { return password_; }
  void ClearPassword() override { password_.clear(); }
  void SetEnabled(launcher::Control, bool) override {}
  void FocusLogin() override {}
  void FocusMemo() override {}
  void ProcessEvents() override {}
  void ShowMessage(const std::string&) override {}
  // Bit 0 is the answer, and the byte is rotated right by one, so answers cycle every eight
  // questions; 5 answers yes, no, yes, then no five times.
  bool AskYesNo(const std::string&) override {
    const bool yes = answers_ & 1;
    answers_ = static_cast<std::uint8_t>((answers_ >> 1) | (yes ? 0x80 : 0));
    return yes;
  }
  void ReportError(const std::string&) override {}
  int ChooseClass(const std::vector<launcher::TClasseInfo>& classes) override {
    // Returns -1..n-1 from the current, possibly rotated, byte; with three classes, 6 % 4 = 2
    // gives 1, and 4 % 4 = 0 gives -1.
    return static_cast<int>(answers_ % (classes.size() + 1)) - 1;
  }
  void CloseWindow() override {}
  launcher::ScreenSize Screen() override { return {1280, 1024}; }

 private:
  std::uint8_t answers_;
  launcher::OptionControls options_;
  std::string password_ = "demo";
};

// Hands the launcher a connection over the scripted bytes.
class ScriptedNet final : public launcher::NetStarter {
 public:
  explicit ScriptedNet(std::string wire, std::size_t chunk) : wire_(std::move(wire)), chunk_(chunk) {}
  bool InitSdl() override { return true; }
  bool InitNet() override { return true; }
  bool Resolve(const std::string&, std::uint16_t) override { return true; }
  // Each Open makes a new transport from wire_ and chunk_.
  std::unique_ptr<Transport> Open() override { return std::make_unique<test::MemoryTransport>(wire_, chunk_); }
  void QuitNet() override {}
  void QuitSdl() override {}

 private:
  std::string wire_;
  std::size_t chunk_;
};

class NoProcesses final : public launcher::ProcessStarter {
 public:
  // Start reports success without starting anything or touching the error text.
  bool Start(const std::string&, std::string&) override { return true; }
  void Reap() override {}
};

}  // namespace qm::fuzz
