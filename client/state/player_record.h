// The player record: what the login reply and the player-info block give the
// client about its character, and the position fields the map load and the
// controls keep beside them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qm {

// Sizes of the arrays of the player-info block (last index + 1).
inline constexpr int kBoolCount = 251;
inline constexpr int kInventaireCount = 101;
inline constexpr int kVariableCount = 501;
inline constexpr int kSortsConnusCount = 101;
inline constexpr int kCoffreCount = 51;

struct PlayerRecord {
  // Login reply.
  std::string Guilde;  // at most 100 characters
  std::int16_t Grade = 0;
  std::string Rang;    // at most 100 characters

  // Position: MapNumber is 0 after a login reply, -1 after a refusal, then
  // set by the map load. Direction is not in the block: 0 up, 1 right, 2 down,
  // 3 left.
  std::int32_t MapNumber = 0;
  std::int32_t Direction = 2;

  // Text fields of the player-info answer.
  std::string MapName;           // at most 50
  std::string Skin;              // at most 255: the sprite sheet file
  std::string SonAttaque;        // at most 255
  std::string SonBlessure;       // at most 255
  std::string SonConcentration;  // at most 255
  std::string String1, String2, String3;  // at most 255 each

  // Raw block. The arrays overlap on the wire: the last entry of each holds
  // the same value as the first entry of the next (and Coffre[50] as Force).
  std::array<std::uint8_t, kBoolCount> Bool{};
  std::uint8_t Position = 0;
  std::array<std::int16_t, kInventaireCount> Inventaire{};
  std::array<std::int16_t, kVariableCount> Variable{};
  std::array<std::int16_t, kSortsConnusCount> SortsConnus{};
  std::array<std::int16_t, kCoffreCount> Coffre{};
  std::int16_t Force = 0, Dext = 0, Constit = 0, Magie = 0;
  std::int16_t Attaque = 0, Defense = 0;
  std::int16_t Arme = 0, Bouclier = 0, Armure = 0, Casque = 0;  // object numbers, 0 = none
  std::int16_t Alignement = 0, Lvl = 0, LvlPoint = 0;
  std::int16_t CaseX = 0, CaseY = 0;  // half-cells
  std::int16_t ClassId = 0;
  std::int16_t CentreX = 0, CentreY = 0;
  std::uint8_t BloqueBits = 0;
  std::int32_t Reputation = 0;
  std::int64_t Gold = 0, Banque = 0;
  std::int32_t Vie = 0, VieMax = 0, CurrentMag = 0, MagMax = 0;
  std::int32_t LevelXP = 0, CurrentXP = 0, NextXP = 0;

  // Block flags, bit by bit from the lowest in BloqueBits.
  bool BloqueChangeSkin = false;
  bool BloqueAttaque = false;
  bool BloqueMagie = false;
  bool BloqueDialogue = false;
  bool BloqueDefense = false;
  bool BloqueChevauchement = false;
};

// The six block flags packed as in BloqueBits (bit 0 BloqueChangeSkin ...
// bit 5 BloqueChevauchement).
inline std::uint8_t PackBloqueBits(const PlayerRecord& p) {
  return static_cast<std::uint8_t>((p.BloqueChangeSkin ? 1 : 0) | (p.BloqueAttaque ? 2 : 0) |
                                   (p.BloqueMagie ? 4 : 0) | (p.BloqueDialogue ? 8 : 0) |
                                   (p.BloqueDefense ? 16 : 0) | (p.BloqueChevauchement ? 32 : 0));
}

}  // namespace qm
