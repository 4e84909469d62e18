// The client's options from client.ini, and the quick slots it writes back.
#pragma once

#include <stdexcept>
#include <string>

#include "shared/ini_file.h"

namespace qm {

// Key symbols the client can hold: SDL 1.2's range.
inline constexpr int kMaxKeyCode = 322;

struct ClientSettings {
  std::string Server;
  int FullScreen = 0;
  bool Music = false;
  bool Sound = false;
  int Joystick = 0;
  int AO = 0, AM = 0, ZO = 0, ZM = 0, EO = 0, EM = 0;
  int Zoom = 1;
  int Transparence = 255;  // 0..255, from a percentage
  int JOYS = 0, JOYD = 1, JOYSPACE = 2, JOYESCAPE = 3, JOYQ = 4, JOYA = 5, JOYZ = 6, JOYE = 7;
  int JOYUP = -1, JOYDOWN = -1, JOYLEFT = -1, JOYRIGHT = -1;
  int KUP = 273, KDOWN = 274, KRIGHT = 275, KLEFT = 276;
  int KSPACE = 32, KRETURN = 13, KESCAPE = 27;
  int KS = 115, KD = 100, KA = 97, KZ = 122, KE = 101, KQ = 113;
};

// A value that must be a number and is not, or a negative zoom.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads every key in the file's documented order. Throws SettingsError.
// A key code outside 0..kMaxKeyCode keeps its default; a transparency outside
// 0..100 is clamped.
ClientSettings ReadClientSettings(const IniFile& ini);
// Loads the file first; a missing file is a SettingsError.
ClientSettings LoadClientSettings(const std::string& path);

// The three quick slots A, Z and E: an object number and a spell number each.
struct TRaccourci {
  int AM = 0, AO = 0, ZM = 0, ZO = 0, EM = 0, EO = 0;
};

// Reloads the file (it may have changed), sets AM, AO, ZM, ZO, EM, EO in this
// order and rewrites it. False when it cannot be read or written.
bool WriteQuickSlots(const std::string& path, const TRaccourci& slots);

}  // namespace qm
