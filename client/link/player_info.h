// The player-info request "playerinfo:" and the block that replaces the player
// record: a big-endian status word, a text frame of eight fields and 1,838 raw
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/state/game_state.h"
#include "client/state/player_record.h"

namespace qm {

inline constexpr std::size_t kPlayerInfoBytes = 252;  // Bool[0..250] and Position
inline constexpr std::size_t kPlayerInfoWords = 769;  // W0..W768
inline constexpr std::size_t kPlayerInfoLongs = 12;   // D0..D11
inline constexpr std::size_t kPlayerInfoBlockSize =
    kPlayerInfoBytes + 2 * kPlayerInfoWords + 4 * kPlayerInfoLongs;  // 1,838

// The status word before the block: its first byte is the high byte.
inline std::int16_t PlayerInfoStatus(const std::uint8_t (&b)[2]) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((b[0] << 8) | b[1]));
}

// Stores the eight text fields ("|"-separated, the last takes the rest).
void StorePlayerInfoText(PlayerRecord& p, const std::string& text);
// Stores the 1,838-byte block in the order of its layout (the overlapping
// arrays share their words), then sets the block flags whose bit is 1.
void StorePlayerInfoBlock(PlayerRecord& p, const std::uint8_t* block);

// Lets an outstanding poll answer in, sends "playerinfo:" + PlayerName + ","
// + MapNumber and replaces the player record with the answer, then shifts the
// wire table by the low byte of Gold. A refusal (status 0 or less) logs, sets
// Quitter and leaves the record as it was. Raises NetError when the
// connection fails.
void ReadPlayerInfo(GameState& g);
void ReadPlayerInfo();

}  // namespace qm
