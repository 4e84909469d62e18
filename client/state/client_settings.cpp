/*
 * Turns a parsed client.ini into ClientSettings and writes the quick slots back into the same
 * file. Required keys pass their text, missing ones as the empty text, to ParseDecimal and throw
 * SettingsError when it yields no value. Optional keys keep their default when empty and throw
 * when present but not a decimal. Key codes additionally keep their default when outside
 * 0..kMaxKeyCode.
 */
#include "client/state/client_settings.h"

#include <algorithm>
#include <optional>

namespace qm {
namespace {

int Required(const IniFile& ini, const char* key) {
  const auto value = ParseDecimal(ini.Get(key).value_or(""));
  if (!value) throw SettingsError(std::string("bad value for ") + key);
  return *value;
}

// Converted only when not empty; the default otherwise.
int Optional(const IniFile& ini, const char* key, int fallback) {
  const std::string text = ini.Get(key).value_or("");
  if (text.empty()) return fallback;
  const auto value = ParseDecimal(text);
  if (!value) throw SettingsError(std::string("bad value for ") + key);
  return *value;
}

void KeyCode(const IniFile& ini, const char* key, int& code) {
  const int value = Optional(ini, key, code);
  // A text that is not a number still throws through Optional; an in-range-failing value such as
  // 400 or -1 leaves the default, so KUP stays 273.
  if (value >= 0 && value <= kMaxKeyCode) code = value;
}

}  // namespace

ClientSettings ReadClientSettings(const IniFile& ini) {
  ClientSettings s;
  s.Server = ini.Get("Server").value_or("");
  s.FullScreen = Required(ini, "FullScreen");
  s.Music = Required(ini, "Music") != 0;
  s.Sound = Required(ini, "Sound") != 0;
  s.Joystick = Optional(ini, "Joystick", 0);
  s.AO = Optional(ini, "AO", 0);
  // AM is read only when AO is 0, so a file with AO=5 and AM=3 yields AM 0; ZM and EM follow ZO
  // and EO the same way.
  if (s.AO == 0) s.AM = Optional(ini, "AM", 0);
  s.ZO = Optional(ini, "ZO", 0);
  if (s.ZO == 0) s.ZM = Optional(ini, "ZM", 0);
  s.EO = Optional(ini, "EO", 0);
  if (s.EO == 0) s.EM = Optional(ini, "EM", 0);
  s.Zoom = Optional(ini, "Zoom", 1);
  if (s.Zoom < 0) throw SettingsError("bad value for Zoom");
  // Values beyond 0..100 are clamped before scaling: 150 counts as 100, and -20 counts as 0.
  const int percent = std::clamp(Optional(ini, "Transparence", 100), 0, 100);
  // Worked values: 50 gives (12750 + 50) / 100 = 128, 100 gives 255, and 0 gives 0.
  s.Transparence = (percent * 255 + 50) / 100;  // nearest, halves upward
  // The joystick entries are not range-checked, so a file may set any integer, such as -1.
  s.JOYS = Optional(ini, "JOYS", s.JOYS);
  s.JOYD = Optional(ini, "JOYD", s.JOYD);
  s.JOYSPACE = Optional(ini, "JOYSPACE", s.JOYSPACE);
  s.JOYESCAPE = Optional(ini, "JOYESCAPE", s.JOYESCAPE);
  s.JOYQ = Optional(ini, "JOYQ", s.JOYQ);
  s.JOYA = Optional(ini, "JOYA", s.JOYA);
  s.JOYZ = Optional(ini, "JOYZ", s.JOYZ);
  s.JOYE = Optional(ini, "JOYE", s.JOYE);
  s.JOYUP = Optional(ini, "JOYUP", s.JOYUP);
  s.JOYDOWN = Optional(ini, "JOYDOWN", s.JOYDOWN);
  s.JOYLEFT = Optional(ini, "JOYLEFT", s.JOYLEFT);
  s.JOYRIGHT = Optional(ini, "JOYRIGHT", s.JOYRIGHT);
  KeyCode(ini, "KUP", s.KUP);
  KeyCode(ini, "KDOWN", s.KDOWN);
  KeyCode(ini, "KRIGHT", s.KRIGHT);
  KeyCode(ini, "KLEFT", s.KLEFT);
  KeyCode(ini, "KSPACE", s.KSPACE);
  KeyCode(ini, "KRETURN", s.KRETURN);
  KeyCode(ini, "KESCAPE", s.KESCAPE);
  KeyCode(ini, "KS", s.KS);
  KeyCode(ini, "KD", s.KD);
  KeyCode(ini, "KA", s.KA);
  KeyCode(ini, "KZ", s.KZ);
  KeyCode(ini, "KE", s.KE);
  KeyCode(ini, "KQ", s.KQ);
  return s;
}

ClientSettings LoadClientSettings(const std::string& path) {
  IniFile ini;
  if (!ini.Load(path)) throw SettingsError("cannot read " + path);
  return ReadClientSettings(ini);
}

bool WriteQuickSlots(const std::string& path, const TRaccourci& slots) {
  IniFile ini;
  // When the file cannot be loaded nothing is written; otherwise every other key keeps its loaded
  // value and only the six slots change.
  if (!ini.Load(path)) return false;
  ini.Set("AM", std::to_string(slots.AM));
  ini.Set("AO", std::to_string(slots.AO));
  ini.Set("ZM", std::to_string(slots.ZM));
  ini.Set("ZO", std::to_string(slots.ZO));
  ini.Set("EM", std::to_string(slots.EM));
  ini.Set("EO", std::to_string(slots.EO));
  return ini.Save(path);
}

}  // namespace qm
