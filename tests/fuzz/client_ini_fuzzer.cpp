// client.ini as both programs read and rewrite it: the client's options and
// quick slots, the launcher's settings and options.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "client/state/client_settings.h"
#include "launcher/core/launcher_settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/tools/temp_dir.h"

// Each input is written as client.ini and read by the client, then gets the client's quick slots
// written into it, then is read and saved by the launcher. The launcher therefore meets both the
// fuzzed text and the client's rewrite of it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = qm::fuzz::FreshFolder() + "client.ini";
  qm::test::WriteFile(path, qm::fuzz::AsText(data, size));
  try {
    const qm::ClientSettings s = qm::LoadClientSettings(path);
    // Any load that does not throw must give Transparence within 0..255 and a Zoom that is not
    // negative; anything else traps as a finding.
    if (s.Transparence < 0 || s.Transparence > 255 || s.Zoom < 0) __builtin_trap();
  } catch (const qm::SettingsError&) {
  }
  (void)qm::WriteQuickSlots(path, qm::TRaccourci{1, 2, 3, 4, 5, 6});
  try {
    const qm::launcher::LauncherSettings l = qm::launcher::LoadOrCreateSettings(path);
    // The launcher's Zoom and Joystick are indexes into its item lists, so each must lie in
    // 0..count-1.
    if (l.Options.Zoom < 0 || l.Options.Zoom >= qm::launcher::kZoomItems || l.Options.Joystick < 0 ||
        l.Options.Joystick >= qm::launcher::kJoystickItems)
      __builtin_trap();
    qm::launcher::SaveOptions(path, l.Options, false);
  } catch (const std::exception&) {
  }
  return 0;
}
