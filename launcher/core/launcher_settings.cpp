/*
 * Reads and writes the launcher's keys in the client's ini file. LoadOrCreateSettings turns the
 * file into a LauncherSettings and creates the file first only when it is missing. SaveOptions
 * later loads that same file again and overwrites only the six option keys, so Server and the
 * update key set at start-up stay as they were. Values that are missing or malformed fall back to
 * safe defaults and are never rejected, except an update key, which becomes an unmatched key
 * rather than nothing.
 */
#include "launcher/core/launcher_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

#include "launcher/core/launcher_texts.h"
#include "qm_keys.h"
#include "shared/ini_file.h"

namespace qm::launcher {
namespace {

// Only the exact text "1" is true; a missing key, "true" or " 1" all read as false.
bool IsOne(const IniFile& ini, std::string_view key) { return ini.Get(key).value_or("") == "1"; }

// A value outside 0..items-1 gives the fallback, as does a missing one: Zoom "7" with 5 items
// gives 0.
int ItemIndex(const IniFile& ini, std::string_view key, int items, int fallback) {
  const auto value = ParseDecimal(ini.Get(key).value_or(""));
  return (value && *value >= 0 && *value < items) ? *value : fallback;
}

// A missing or empty key means no key at all, but a non-empty text that does not parse still gives
// a value-initialised key, so UpdateKey is set either way.
std::optional<PublicKey> UpdateKeySetting(const IniFile& ini) {
  const auto value = ini.Get(kUpdateKeySetting);
  if (!value || value->empty()) return std::nullopt;
  return ParsePublicKey(*value).value_or(PublicKey{});
}

}  // namespace

// Unlike a loaded file, these defaults never carry an update key.
LauncherSettings DefaultSettings() {
  LauncherSettings s;
  s.Server = keys::LauncherDefaultServer;
  s.Options.FullScreen = true;
  s.Options.Music = true;
  s.Options.Sound = true;
  s.Options.Zoom = 1;
  s.Options.Joystick = 0;
  s.Options.Transparence = "100";
  return s;
}

LauncherSettings LoadOrCreateSettings(const std::string& iniPath) {
  IniFile ini;
  if (!ini.Load(iniPath)) {
    // Only a missing file is created: one that is there but cannot be read
    // keeps the player's server, keys and quick slots.
    struct stat st {};
    // errno is read only when lstat has failed; any failure other than ENOENT, like an existing
    // but unreadable file, throws here before anything is written.
    if (::lstat(iniPath.c_str(), &st) == 0 || errno != ENOENT) {
      throw std::runtime_error(std::string(text::kCannotReadSettings) + iniPath);
    }
    ini.Set("Server", keys::LauncherDefaultServer);
    ini.Set("FullScreen", "1");
    ini.Set("Transparence", "100");
    ini.Set("Joystick", "0");
    ini.Set("Music", "1");
    ini.Set("Sound", "1");
    ini.Set("Zoom", "1");
    if (!ini.Save(iniPath)) throw std::runtime_error(std::string(text::kCannotSaveSettings) + iniPath);
  }
  LauncherSettings s;
  // A file without Server gives an empty server name, not the default.
  s.Server = ini.Get("Server").value_or("");
  s.Options.FullScreen = IsOne(ini, "FullScreen");
  s.Options.Music = IsOne(ini, "Music");
  s.Options.Sound = IsOne(ini, "Sound");
  s.Options.Zoom = ItemIndex(ini, "Zoom", kZoomItems, 0);
  s.Options.Joystick = ItemIndex(ini, "Joystick", kJoystickItems, 0);
  s.Options.Transparence = ini.Get("Transparence").value_or("");
  s.UpdateKey = UpdateKeySetting(ini);
  return s;
}

std::optional<int> TransparenceValue(std::string_view text) { return ParseDecimal(text); }

void SaveOptions(const std::string& iniPath, const OptionControls& o, bool strictTransparence) {
  // Without strict checking the typed text is stored exactly as the player typed it.
  std::string transparence = o.Transparence;
  if (strictTransparence) {
    const auto value = TransparenceValue(o.Transparence);
    if (!value) throw std::runtime_error("\"" + o.Transparence + "\" " + text::kNotWholeNumber);
    // The value is written back through to_string, so the file always gets plain decimal.
    transparence = std::to_string(*value);
  }
  IniFile ini;
  // The file must already exist and load; keys other than the six set below are kept when it is
  // saved.
  if (!ini.Load(iniPath)) throw std::runtime_error(std::string(text::kCannotSaveSettings) + iniPath);
  ini.Set("FullScreen", o.FullScreen ? "1" : "0");
  ini.Set("Music", o.Music ? "1" : "0");
  ini.Set("Sound", o.Sound ? "1" : "0");
  ini.Set("Zoom", std::to_string(o.Zoom));
  ini.Set("Transparence", transparence);
  ini.Set("Joystick", std::to_string(o.Joystick));
  if (!ini.Save(iniPath)) throw std::runtime_error(std::string(text::kCannotSaveSettings) + iniPath);
}

// Exactly 64 characters, read two per byte with the high digit first, so "1f" gives 31; case is
// ignored and any other character returns nothing.
std::optional<PublicKey> ParsePublicKey(std::string_view hex) {
  if (hex.size() != 64) return std::nullopt;
  PublicKey key{};
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int hi = digit(hex[2 * i]);
    const int lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return key;
}

}  // namespace qm::launcher
