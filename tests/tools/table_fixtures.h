// Writes the data tables, the class record and the player-info answer from
// plain structs, byte by byte as the server's files and answers hold them.
// Shared by the tests, the test server and the demo world; it does not use the
// client's own readers, so a reader fault cannot hide in both.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qm::test {

// Unused and padding bytes are filled with this, so a reader that takes them
// for a field shows it.
inline constexpr char kPadByte = static_cast<char>(0xCC);

struct MapFixture {
  std::string Nom;
  std::uint8_t Zone = 1;
  std::uint8_t Effect = 0;
  std::string Musique{};
  std::string Chipset{};
  std::int16_t Largeur = 20, Hauteur = 15;
};

struct FondFixture {
  std::int32_t Carte = 0;
  std::string Fond;
};

struct ObjectFixture {
  std::string Nom{}, Description{};
  std::int16_t Classe = 0, Type = 0, Sort = 0;
  std::int32_t Prix = 0;
  std::int16_t Force = 0, Dext = 0, Constit = 0, Magie = 0, Inutilise = 0, Dommages = 0, Defense = 0;
  std::int32_t Vie = 0, Mag = 0;
  std::int16_t ReqForce = 0, ReqDext = 0, ReqConstit = 0, ReqMagie = 0, ReqLvl = 0;
};

struct MonsterFixture {
  std::string Nom{}, Chipset{}, SonAttaque{}, SonBlessure{}, SonConcentration{};
  std::int16_t LargeurFrame = 24, HauteurFrame = 32;
  bool Bloquant = false;
};

struct SpellFixture {
  std::string Nom{}, Description{}, Animation{}, Son{};
  std::int32_t AnimDX = 0, AnimDY = 0, AnimW = 0, AnimH = 0, AnimAlpha = 255;
  std::int16_t AnimCouche = 0, AnimDuree = 0, Genre = 0;
  std::int32_t CoutMana = 0;
  std::int16_t ModeCible = 0, AnimLanceur = 0;
};

struct ClassFixture {
  std::string Nom;
  std::int32_t MaxForce = -1, MaxDext = -1, MaxConstit = -1;
  std::array<std::int32_t, 7> Autres{};
  std::int16_t CoefAttaque = 1, CoefDefense = 1, CoefDommages = 1, CoefVieMax = 1, CoefMagMax = 1;
};

// A text field `width` bytes wide: length byte (the text's length, at most
// 255), the characters that fit, padding.
std::string ShortString(const std::string& text, std::size_t width);

std::string MapRecord(const MapFixture& m);          // 160 bytes
std::string FondRecord(const FondFixture& f);        // 56 bytes
std::string ObjectRecord(const ObjectFixture& o);    // 148 bytes
std::string MonsterRecord(const MonsterFixture& m);  // 544 bytes
std::string SpellRecord(const SpellFixture& s);      // 656 bytes
std::string ClassRecord(const ClassFixture& c);      // 872 bytes

struct TablesFixture {
  std::vector<MapFixture> Maps;
  std::vector<FondFixture> Fonds;
  std::vector<ObjectFixture> Objects;
  std::vector<MonsterFixture> Monsters;
  std::vector<SpellFixture> Spells;
};

// The five table files' contents, by their names in the client folder
// ("SDL_Project.dll", "SDL_Static.dll", "SDL_Object.dll", "SDL_Mn.dll",
// "SDL_Magic.dll").
std::vector<std::pair<std::string, std::string>> TableFiles(const TablesFixture& t);
// The same under the server's names: prefix + ".prjc", ".prjs", ".obj", ".mon", ".magc".
std::vector<std::pair<std::string, std::string>> ServerTableFiles(const TablesFixture& t, const std::string& prefix);
// Writes the five files into `dir` (ending with "/").
void WriteTables(const std::string& dir, const TablesFixture& t);

// The player-info answer. Arrays are written in the order of the block's
// layout, so where two arrays share a word the later one's value stands.
struct PlayerInfoFixture {
  std::string MapName = "Depart", Skin = "Chipset\\heros.png", SonAttaque, SonBlessure, SonConcentration;
  std::string String1, String2, String3;
  std::array<std::uint8_t, 251> Bool{};
  std::uint8_t Position = 0;
  std::array<std::int16_t, 101> Inventaire{};
  std::array<std::int16_t, 501> Variable{};
  std::array<std::int16_t, 101> SortsConnus{};
  std::array<std::int16_t, 51> Coffre{};
  std::int16_t Force = 5, Dext = 5, Constit = 5, Magie = 5, Attaque = 0, Defense = 0;
  std::int16_t Arme = 0, Bouclier = 0, Armure = 0, Casque = 0, Alignement = 0, Lvl = 1, LvlPoint = 0;
  std::int16_t CaseX = 10, CaseY = 10, ClassId = 0, CentreX = 0, CentreY = 0;
  std::uint8_t BloqueBits = 0;
  std::uint8_t BloqueHigh = 0;  // the unused high byte of the flags word
  std::int32_t Reputation = 0;
  std::int64_t Gold = 0, Banque = 0;
  std::int32_t Vie = 30, VieMax = 30, CurrentMag = 10, MagMax = 10, LevelXP = 0, CurrentXP = 0, NextXP = 100;
};

// The eight text fields joined with "|" (no "|" after the last).
std::string PlayerInfoText(const PlayerInfoFixture& p);
// The 1,838 raw bytes.
std::string PlayerInfoBlock(const PlayerInfoFixture& p);

}  // namespace qm::test
