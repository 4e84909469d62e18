// The launcher's keys of Client/client.ini: read (or the file created) when
// the window is made, saved when the client or the key-binding program starts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/core/launcher_view.h"

namespace qm::launcher {

inline constexpr const char* kIniName = "client.ini";
// The launcher's own setting, set only by a deployment that signs its client
// program updates: the public key (64 hex digits) they must be signed with.
inline constexpr const char* kUpdateKeySetting = "UpdatePublicKey";

using PublicKey = std::array<std::uint8_t, 32>;

struct LauncherSettings {
  std::string Server;
  OptionControls Options;
  // None: updates are checked by their CRC only. A malformed setting is kept
  // as a key no signature matches, so a deployment that meant to set one
  // never installs an unsigned program.
  std::optional<PublicKey> UpdateKey;
};

// The defaults: the key file's server, full screen, music and sound on,
// transparency "100", no joystick, zoom item 1.
LauncherSettings DefaultSettings();

// Reads `iniPath`, or creates it with its seven default lines when it is
// missing. Zoom and Joystick values that are not an item index leave items
// 0 selected. Throws std::runtime_error when a missing file cannot be created
// or an existing one cannot be read (it is then left as it is).
LauncherSettings LoadOrCreateSettings(const std::string& iniPath);

// Sets FullScreen, Music, Sound, Zoom, Transparence and Joystick, in this
// order, and rewrites the file. With `strictTransparence` the Transparence
// text must be a whole number and is written in decimal; otherwise it is
// written unchanged. Throws std::runtime_error (a text for the player) when
// the value is not a whole number or the file cannot be read or written.
void SaveOptions(const std::string& iniPath, const OptionControls& options, bool strictTransparence);

// The Transparence text as a whole number, or nothing.
std::optional<int> TransparenceValue(std::string_view text);

// 64 hexadecimal digits to a key.
std::optional<PublicKey> ParsePublicKey(std::string_view hex);

}  // namespace qm::launcher
