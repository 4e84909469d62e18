/*
 * Fetches the player's record from the server and replaces the local copy with it. ReadPlayerInfo
 * first lets PollServer take in any outstanding poll answer, then sends the request and reads a
 * big-endian status word. On success it reads a text frame and then the binary block in three
 * parts. Only after every read has succeeded does it store the text and the block through the two
 * Store functions. The status hook and the wire-table shift come last, because the shift uses the
 * Gold value that was just stored.
 */
#include "client/link/player_info.h"

#include <array>

#include "client/link/poll_step.h"
#include "client/link/reply_text.h"
#include "shared/byte_order.h"
#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {

void StorePlayerInfoText(PlayerRecord& p, const std::string& text) {
  std::string rest = text;
  // The first seven fields each take the text up to the next "|". String3 takes whatever is left.
  // For "A|B|C|D|E|F|G|H|I", String2 is "G" and String3 is "H|I". If the text has no separator,
  // all seven fields are empty and String3 gets the whole text.
  std::string* fields[7] = {&p.MapName, &p.Skin, &p.SonAttaque, &p.SonBlessure, &p.SonConcentration,
                            &p.String1, &p.String2};
  for (int i = 0; i < 7; ++i) {
    *fields[i] = CutTo(TextBefore(rest, "|"), i == 0 ? 50 : 255);
    rest = DropThrough(rest, "|");
  }
  p.String3 = CutTo(rest, 255);
}

void StorePlayerInfoBlock(PlayerRecord& p, const std::uint8_t* block) {
  for (int i = 0; i < kBoolCount; ++i) p.Bool[i] = block[i];
  // Position is the last of the 252 bytes; the Bool array is stored from the bytes before it.
  p.Position = block[251];

  const std::uint8_t* words = block + kPlayerInfoBytes;
  // The words are little-endian and start at byte 252; w(i) reads the word at byte offset 2*i
  // within them.
  auto w = [words](int i) { return ReadLE16(words + 2 * i); };
  // One word array under all of them: the last entry of each array is the
  // first entry of the next.
  for (int i = 0; i < kInventaireCount; ++i) p.Inventaire[i] = w(i);
  for (int i = 0; i < kVariableCount; ++i) p.Variable[i] = w(100 + i);
  for (int i = 0; i < kSortsConnusCount; ++i) p.SortsConnus[i] = w(600 + i);
  for (int i = 0; i < kCoffreCount; ++i) p.Coffre[i] = w(700 + i);
  std::int16_t* named[] = {&p.Force,    &p.Dext,       &p.Constit, &p.Magie,    &p.Attaque, &p.Defense,
                           &p.Arme,     &p.Bouclier,   &p.Armure,  &p.Casque,   &p.Alignement,
                           &p.Lvl,      &p.LvlPoint,   &p.CaseX,   &p.CaseY,    &p.ClassId,
                           &p.CentreX,  &p.CentreY};
  // Words 750 to 767 fill the eighteen named fields in the order of the list.
  for (int i = 0; i < 18; ++i) *named[i] = w(750 + i);
  // This is byte 1788 of the block, the low byte of word 768.
  p.BloqueBits = words[2 * 768];  // the low byte comes first on the wire

  // The longs start at byte 252 + 1538 = 1790.
  const std::uint8_t* longs = words + 2 * kPlayerInfoWords;
  auto d = [longs](int i) { return ReadLE32(longs + 4 * i); };
  auto d64 = [&d](int lo) {
    // D[lo] is the low half and D[lo+1] the high half. The low half goes through uint32 so that a
    // negative D[lo] is not sign-extended over the high half: d(1) = -1 with d(2) = 0 gives a Gold
    // of 4294967295.
    const std::uint64_t v = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(d(lo + 1))) << 32) |
                            static_cast<std::uint32_t>(d(lo));
    return static_cast<std::int64_t>(v);
  };
  p.Reputation = d(0);
  p.Gold = d64(1);
  p.Banque = d64(3);
  p.Vie = d(5);
  p.VieMax = d(6);
  p.CurrentMag = d(7);
  p.MagMax = d(8);
  p.LevelXP = d(9);
  p.CurrentXP = d(10);
  p.NextXP = d(11);

  // A bit that is 0 leaves its flag as it was.
  const std::uint8_t b = p.BloqueBits;
  // These flags are only ever set here. A flag that is already true stays true.
  if (b & 0x01) p.BloqueChangeSkin = true;
  if (b & 0x02) p.BloqueAttaque = true;
  if (b & 0x04) p.BloqueMagie = true;
  if (b & 0x08) p.BloqueDialogue = true;
  if (b & 0x10) p.BloqueDefense = true;
  if (b & 0x20) p.BloqueChevauchement = true;
}

void ReadPlayerInfo(GameState& g) {
  // This must run before the request, so that an outstanding "66:" answer is not read as the
  // player-info reply.
  PollServer(g);
  if (!g.Link) throw NetError("connection closed");
  Connection& conn = *g.Link;
  Clock& clock = GameClock(g);
  PlayerRecord& p = g.Joueur;
  // A MapNumber of -1 is sent, and kept, as 0.
  if (p.MapNumber == -1) p.MapNumber = 0;
  conn.SendMsg("playerinfo:" + g.PlayerName + "," + std::to_string(p.MapNumber));

  std::uint8_t status[2];
  conn.ReadExact(status, 2);
  // On a refusal the function returns before reading the text or the block, so the record is left
  // unchanged.
  if (PlayerInfoStatus(status) <= 0) {
    LogError("ReadPlayerInfo", "Impossible de lire les infos player");
    g.Quitter = true;
    return;
  }
  const std::string text = conn.ReadMsg();
  // The whole block is read before anything is stored, so a broken read
  // leaves the record as it was.
  std::array<std::uint8_t, kPlayerInfoBlockSize> block;
  // Each part of the block is read after a wait on the game clock.
  clock.Delay(100);
  conn.ReadExact(block.data(), kPlayerInfoBytes);
  clock.Delay(100);
  conn.ReadExact(block.data() + kPlayerInfoBytes, 2 * kPlayerInfoWords);
  clock.Delay(100);
  conn.ReadExact(block.data() + kPlayerInfoBytes + 2 * kPlayerInfoWords, 4 * kPlayerInfoLongs);

  StorePlayerInfoText(p, text);
  StorePlayerInfoBlock(p, block.data());
  if (g.Hooks.RefreshStatus) g.Hooks.RefreshStatus();
  // The shift uses the low byte of the Gold value just stored: a Gold of 0x1234 shifts the table
  // by 0x34.
  conn.ShiftKeyTable(static_cast<std::uint8_t>(p.Gold & 0xFF));
}

void ReadPlayerInfo() { ReadPlayerInfo(Game); }

}  // namespace qm
