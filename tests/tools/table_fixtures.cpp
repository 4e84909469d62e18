/*
 * Builds byte images of the table records and the player-info block: each starts as a full-size
 * string of filler and gets its fields written at fixed offsets. Text goes through PutText and
 * ShortString, integers through Put16 and Put32 in little-endian order. Concat joins one table's
 * records, and TableFiles fixes the order of the five tables, which ServerTableFiles reuses to
 * rename them. Gaps between fields keep kPadByte, except in the player-info block, which starts
 * zeroed.
 */
#include "tests/tools/table_fixtures.h"

#include "tests/tools/record_bytes.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {
namespace {

// Overwrites exactly `width` bytes, so the record keeps its size; at + width must not pass its
// end.
void PutText(std::string& rec, std::size_t at, const std::string& text, std::size_t width) {
  rec.replace(at, width, ShortString(text, width));
}

}  // namespace

// The length byte keeps the full text length even when characters are cut: a 60-character name in
// a 51-byte field gets length 60 and only its first 50 characters.
std::string ShortString(const std::string& text, std::size_t width) {
  std::string out(width, kPadByte);
  out[0] = static_cast<char>(text.size() > 255 ? 255 : text.size());
  for (std::size_t i = 0; i < text.size() && i + 1 < width; ++i) out[i + 1] = text[i];
  return out;
}

// Byte 155, between the chipset text and the width, stays padding.
std::string MapRecord(const MapFixture& m) {
  std::string r(160, kPadByte);
  PutText(r, 0, m.Nom, 51);
  r[51] = static_cast<char>(m.Zone);
  r[52] = static_cast<char>(m.Effect);
  PutText(r, 53, m.Musique, 51);
  PutText(r, 104, m.Chipset, 51);
  Put16(r, 156, m.Largeur);
  Put16(r, 158, m.Hauteur);
  return r;
}

std::string FondRecord(const FondFixture& f) {
  std::string r(56, kPadByte);
  Put32(r, 0, f.Carte);
  PutText(r, 4, f.Fond, 51);
  return r;
}

// Bytes 126-127 and 146-147 stay padding.
std::string ObjectRecord(const ObjectFixture& o) {
  std::string r(148, kPadByte);
  PutText(r, 0, o.Nom, 51);
  PutText(r, 51, o.Description, 51);
  Put16(r, 102, o.Classe);
  Put16(r, 104, o.Type);
  Put16(r, 106, o.Sort);
  Put32(r, 108, o.Prix);
  Put16(r, 112, o.Force);
  Put16(r, 114, o.Dext);
  Put16(r, 116, o.Constit);
  Put16(r, 118, o.Magie);
  Put16(r, 120, o.Inutilise);
  Put16(r, 122, o.Dommages);
  Put16(r, 124, o.Defense);
  Put32(r, 128, o.Vie);
  Put32(r, 132, o.Mag);
  Put16(r, 136, o.ReqForce);
  Put16(r, 138, o.ReqDext);
  Put16(r, 140, o.ReqConstit);
  Put16(r, 142, o.ReqMagie);
  Put16(r, 144, o.ReqLvl);
  return r;
}

// Bytes 51-52, 457-459, 464-539 and 541-543 stay padding; only Bloquant is written between the
// frame size and the end.
std::string MonsterRecord(const MonsterFixture& m) {
  std::string r(544, kPadByte);
  PutText(r, 0, m.Nom, 51);
  PutText(r, 53, m.Chipset, 101);
  PutText(r, 154, m.SonAttaque, 101);
  PutText(r, 255, m.SonBlessure, 101);
  PutText(r, 356, m.SonConcentration, 101);
  Put16(r, 460, m.LargeurFrame);
  Put16(r, 462, m.HauteurFrame);
  r[540] = m.Bloquant ? 1 : 0;
  return r;
}

std::string SpellRecord(const SpellFixture& s) {
  std::string r(656, kPadByte);
  PutText(r, 0, s.Nom, 51);
  PutText(r, 51, s.Description, 51);
  PutText(r, 102, s.Animation, 256);
  PutText(r, 358, s.Son, 256);
  Put32(r, 616, s.AnimDX);
  Put32(r, 620, s.AnimDY);
  Put32(r, 624, s.AnimW);
  Put32(r, 628, s.AnimH);
  Put32(r, 632, s.AnimAlpha);
  Put16(r, 636, s.AnimCouche);
  Put16(r, 638, s.AnimDuree);
  Put16(r, 642, s.Genre);
  Put32(r, 644, s.CoutMana);
  Put16(r, 650, s.ModeCible);
  Put16(r, 652, s.AnimLanceur);
  return r;
}

std::string ClassRecord(const ClassFixture& c) {
  std::string r(872, kPadByte);
  // Nom gets an 820-byte field, but its length byte still stops at 255.
  PutText(r, 0, c.Nom, 820);
  Put32(r, 820, c.MaxForce);
  Put32(r, 824, c.MaxDext);
  Put32(r, 828, c.MaxConstit);
  for (std::size_t i = 0; i < c.Autres.size(); ++i) Put32(r, 832 + 4 * i, c.Autres[i]);
  Put16(r, 860, c.CoefAttaque);
  Put16(r, 862, c.CoefDefense);
  Put16(r, 864, c.CoefDommages);
  Put16(r, 866, c.CoefVieMax);
  Put16(r, 868, c.CoefMagMax);
  return r;
}

namespace {
// Records go back to back with no count or header; an empty list gives an empty file.
template <typename T, typename F>
std::string Concat(const std::vector<T>& items, F record) {
  std::string out;
  for (const auto& i : items) out += record(i);
  return out;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> TableFiles(const TablesFixture& t) {
  return {
      {"SDL_Project.dll", Concat(t.Maps, MapRecord)},     {"SDL_Static.dll", Concat(t.Fonds, FondRecord)},
      {"SDL_Object.dll", Concat(t.Objects, ObjectRecord)}, {"SDL_Mn.dll", Concat(t.Monsters, MonsterRecord)},
      {"SDL_Magic.dll", Concat(t.Spells, SpellRecord)},
  };
}

// Relies on TableFiles returning its five files in the same order as `ext`.
std::vector<std::pair<std::string, std::string>> ServerTableFiles(const TablesFixture& t, const std::string& prefix) {
  const char* ext[] = {".prjc", ".prjs", ".obj", ".mon", ".magc"};
  auto files = TableFiles(t);
  for (std::size_t i = 0; i < files.size(); ++i) files[i].first = prefix + ext[i];
  return files;
}

// `dir` is joined to each name as it is, so it needs its trailing slash.
void WriteTables(const std::string& dir, const TablesFixture& t) {
  for (const auto& [name, bytes] : TableFiles(t)) WriteFile(dir + name, bytes);
}

std::string PlayerInfoText(const PlayerInfoFixture& p) {
  return p.MapName + "|" + p.Skin + "|" + p.SonAttaque + "|" + p.SonBlessure + "|" + p.SonConcentration + "|" +
         p.String1 + "|" + p.String2 + "|" + p.String3;
}

std::string PlayerInfoBlock(const PlayerInfoFixture& p) {
  // Bools take bytes 0-250, Position byte 251, 16-bit words start at byte 252 and 32-bit words at
  // byte 1790, the last ending at byte 1837.
  std::string r(1838, '\0');
  for (int i = 0; i < 251; ++i) r[i] = static_cast<char>(p.Bool[i]);
  r[251] = static_cast<char>(p.Position);
  auto word = [&r](int w, std::int16_t v) { Put16(r, 252 + 2 * w, v); };
  // The word ranges share their end words: Inventaire[100] is word 100 (bytes 452-453) and is then
  // overwritten by Variable[0]; Variable[500], SortsConnus[100] and Coffre[50] likewise give way
  // to the next array.
  for (int i = 0; i <= 100; ++i) word(i, p.Inventaire[i]);
  for (int i = 0; i <= 500; ++i) word(100 + i, p.Variable[i]);
  for (int i = 0; i <= 100; ++i) word(600 + i, p.SortsConnus[i]);
  for (int i = 0; i <= 50; ++i) word(700 + i, p.Coffre[i]);
  const std::int16_t named[] = {p.Force, p.Dext,  p.Constit,  p.Magie,    p.Attaque, p.Defense,
                                p.Arme,  p.Bouclier, p.Armure, p.Casque,  p.Alignement, p.Lvl,
                                p.LvlPoint, p.CaseX, p.CaseY,  p.ClassId, p.CentreX, p.CentreY};
  for (int i = 0; i < 18; ++i) word(750 + i, named[i]);
  r[1788] = static_cast<char>(p.BloqueBits);
  r[1789] = static_cast<char>(p.BloqueHigh);
  auto dword = [&r](int d, std::int32_t v) { Put32(r, 1790 + 4 * d, v); };
  // A 64-bit value takes two dwords, low half first: Gold 0x100000002 writes 2 at dword 1 and 1 at
  // dword 2.
  auto qword = [&dword](int d, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    dword(d, static_cast<std::int32_t>(static_cast<std::uint32_t>(u & 0xFFFFFFFFu)));
    dword(d + 1, static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32)));
  };
  dword(0, p.Reputation);
  qword(1, p.Gold);
  qword(3, p.Banque);
  const std::int32_t rest[] = {p.Vie, p.VieMax, p.CurrentMag, p.MagMax, p.LevelXP, p.CurrentXP, p.NextXP};
  for (int i = 0; i < 7; ++i) dword(5 + i, rest[i]);
  return r;
}

}  // namespace qm::test
