// The fixed-size little-endian records of the data tables and of the class
// record, as they lie on disk and on the wire, and their in-memory forms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

inline constexpr std::size_t kCarteRecordSize = 160;
inline constexpr std::size_t kFondRecordSize = 56;
inline constexpr std::size_t kObjetRecordSize = 148;
inline constexpr std::size_t kMonstreRecordSize = 544;
inline constexpr std::size_t kMagieRecordSize = 656;
inline constexpr std::size_t kClasseRecordSize = 872;

struct TCarte {
  std::string Nom;      // at most 50
  std::uint8_t Zone = 0;    // becomes ZoneType when the map is loaded
  std::uint8_t Effect = 0;  // map ambience 0..6
  std::string Fond;     // background picture, from "SDL_Static.dll"
  std::string Musique;  // empty = none
  std::string Chipset;  // tile-set picture
  std::int16_t Largeur = 0, Hauteur = 0;  // in cells
  std::int32_t SommeCrc = -1;             // cached sum of the map files' CRC-32, -1 = unknown
};

// A background record: map number and its picture file name.
struct TFond {
  std::int32_t Carte = 0;
  std::string Fond;
};

struct TObjet {
  std::string Nom;          // at most 50
  std::string Description;  // at most 50
  std::int16_t Classe = 0;  // 0 any class, else ClassId + 1 of the class that may use it
  std::int16_t Type = 0;    // 0 consumable, 1 one-handed, 2 two-handed, 3 helmet, 4 armour, 5 shield, 7 special
  std::int16_t Sort = 0;    // spell number cast on use, 0 none
  std::int32_t Prix = 0;
  std::int16_t Force = 0, Dext = 0, Constit = 0, Magie = 0;
  std::int16_t Inutilise = 0;  // carried for the server, not used by the client
  std::int16_t Dommages = 0, Defense = 0;
  std::int32_t Vie = 0, Mag = 0;
  std::int16_t ReqForce = 0, ReqDext = 0, ReqConstit = 0, ReqMagie = 0, ReqLvl = 0;
};

// The fields of a monster record the client uses; the rest belongs to the server.
struct TMonstre {
  std::string Nom;               // at most 50
  std::string Chipset;           // sprite sheet, at most 100
  std::string SonAttaque;        // at most 100
  std::string SonBlessure;       // at most 100, played when the monster is hit
  std::string SonConcentration;  // at most 100
  std::int16_t LargeurFrame = 0, HauteurFrame = 0;  // sprite frame size in pixels
  bool Bloquant = false;  // blocks the player's walking
};

struct TMagie {
  std::string Nom;          // at most 50
  std::string Description;  // at most 50
  std::string Animation;    // at most 255; empty = no animation
  std::string Son;          // at most 255
  std::int32_t AnimDX = 0, AnimDY = 0, AnimW = 0, AnimH = 0, AnimAlpha = 0;
  std::int16_t AnimCouche = 0, AnimDuree = 0;
  std::int16_t Genre = 0;
  std::int32_t CoutMana = 0;
  std::int16_t ModeCible = 0;    // 0..3
  std::int16_t AnimLanceur = 0;  // frames of the caster's casting pose
};

struct TClasse {
  std::string Nom;  // the class name (a length byte and at most 255 characters)
  std::int32_t MaxForce = -1, MaxDext = -1, MaxConstit = -1;  // negative = no cap
  std::array<std::int32_t, 7> Autres{};  // not used by the client
  std::int16_t CoefAttaque = 0, CoefDefense = 0, CoefDommages = 0, CoefVieMax = 0, CoefMagMax = 0;
};

// A text field: a length byte and the characters in a field `width` bytes
// wide (the length byte included); the length is cut to the field's capacity.
std::string ReadShortString(const std::uint8_t* field, std::size_t width);

// Each decoder reads exactly one record of its size from `p`.
TCarte DecodeCarte(const std::uint8_t* p);
TFond DecodeFond(const std::uint8_t* p);
TObjet DecodeObjet(const std::uint8_t* p);
TMonstre DecodeMonstre(const std::uint8_t* p);
TMagie DecodeMagie(const std::uint8_t* p);
TClasse DecodeClasse(const std::uint8_t* p);

}  // namespace qm
