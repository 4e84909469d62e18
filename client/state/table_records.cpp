/*
 * Decodes the fixed-size little-endian records of the data tables and the class record from raw
 * bytes into their in-memory structs. Each decoder reads its fields at fixed byte offsets through
 * I16, I32 and ReadShortString. None of them checks bounds, so the caller must pass a pointer to a
 * whole record of the matching size. Bytes lying between the offsets read here are skipped.
 */
#include "client/state/table_records.h"

#include <algorithm>

#include "shared/byte_order.h"

namespace qm {
namespace {

// Read a signed little-endian value at byte offset `at` of the record.
std::int16_t I16(const std::uint8_t* p, std::size_t at) { return ReadLE16(p + at); }
std::int32_t I32(const std::uint8_t* p, std::size_t at) { return ReadLE32(p + at); }

}  // namespace

std::string ReadShortString(const std::uint8_t* field, std::size_t width) {
  if (width == 0) return {};
  // The length byte is capped at the field's capacity. In a 51-byte field, a length byte of 200
  // yields 50 characters, taken from the bytes after it. A zero width returns an empty string
  // without touching the field.
  const std::size_t n = std::min<std::size_t>(field[0], width - 1);
  return std::string(reinterpret_cast<const char*>(field + 1), n);
}

TCarte DecodeCarte(const std::uint8_t* p) {
  TCarte c;
  c.Nom = ReadShortString(p + 0, 51);
  c.Zone = p[51];
  c.Effect = p[52];
  c.Musique = ReadShortString(p + 53, 51);
  c.Chipset = ReadShortString(p + 104, 51);
  c.Largeur = I16(p, 156);
  c.Hauteur = I16(p, 158);
  // Fond is not part of this record and stays empty; -1 marks the CRC sum of the map files as not
  // yet known.
  c.SommeCrc = -1;
  return c;
}

TFond DecodeFond(const std::uint8_t* p) {
  TFond f;
  f.Carte = I32(p, 0);
  f.Fond = ReadShortString(p + 4, 51);
  return f;
}

TObjet DecodeObjet(const std::uint8_t* p) {
  TObjet o;
  o.Nom = ReadShortString(p + 0, 51);
  o.Description = ReadShortString(p + 51, 51);
  o.Classe = I16(p, 102);
  o.Type = I16(p, 104);
  o.Sort = I16(p, 106);
  o.Prix = I32(p, 108);
  o.Force = I16(p, 112);
  o.Dext = I16(p, 114);
  o.Constit = I16(p, 116);
  o.Magie = I16(p, 118);
  o.Inutilise = I16(p, 120);
  o.Dommages = I16(p, 122);
  o.Defense = I16(p, 124);
  // Bytes 126 and 127 are not read; Vie starts at 128.
  o.Vie = I32(p, 128);
  o.Mag = I32(p, 132);
  o.ReqForce = I16(p, 136);
  o.ReqDext = I16(p, 138);
  o.ReqConstit = I16(p, 140);
  o.ReqMagie = I16(p, 142);
  o.ReqLvl = I16(p, 144);
  return o;
}

TMonstre DecodeMonstre(const std::uint8_t* p) {
  TMonstre m;
  m.Nom = ReadShortString(p + 0, 51);
  // Bytes 51 and 52, between the name field and Chipset, are not read.
  m.Chipset = ReadShortString(p + 53, 101);
  m.SonAttaque = ReadShortString(p + 154, 101);
  m.SonBlessure = ReadShortString(p + 255, 101);
  m.SonConcentration = ReadShortString(p + 356, 101);
  m.LargeurFrame = I16(p, 460);
  m.HauteurFrame = I16(p, 462);
  m.Bloquant = p[540] != 0;
  return m;
}

TMagie DecodeMagie(const std::uint8_t* p) {
  TMagie m;
  m.Nom = ReadShortString(p + 0, 51);
  m.Description = ReadShortString(p + 51, 51);
  m.Animation = ReadShortString(p + 102, 256);
  m.Son = ReadShortString(p + 358, 256);
  m.AnimDX = I32(p, 616);
  m.AnimDY = I32(p, 620);
  m.AnimW = I32(p, 624);
  m.AnimH = I32(p, 628);
  m.AnimAlpha = I32(p, 632);
  m.AnimCouche = I16(p, 636);
  m.AnimDuree = I16(p, 638);
  m.Genre = I16(p, 642);
  m.CoutMana = I32(p, 644);
  m.ModeCible = I16(p, 650);
  m.AnimLanceur = I16(p, 652);
  return m;
}

TClasse DecodeClasse(const std::uint8_t* p) {
  TClasse c;
  // The name field spans 820 bytes, but its single length byte limits the name to 255 characters.
  c.Nom = ReadShortString(p + 0, 820);
  c.MaxForce = I32(p, 820);
  c.MaxDext = I32(p, 824);
  c.MaxConstit = I32(p, 828);
  // Seven 32-bit values at 832, 836 … 856, ending just before the coefficients at 860.
  for (std::size_t i = 0; i < c.Autres.size(); ++i) c.Autres[i] = I32(p, 832 + 4 * i);
  c.CoefAttaque = I16(p, 860);
  c.CoefDefense = I16(p, 862);
  c.CoefDommages = I16(p, 864);
  c.CoefVieMax = I16(p, 866);
  c.CoefMagMax = I16(p, 868);
  return c;
}

}  // namespace qm
