// The demo world's shop and chest: what the server does with the messages
// of the shop and chest windows, on the character's own record.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "tests/server/world_game.h"

namespace qm::test {
namespace {

constexpr int kInventorySlots = 100;
constexpr int kChestSlots = 50;

// Returns the index of the first zero slot among the first count slots, or -1 when there is none.
template <class Slots>
int FirstEmpty(const Slots& slots, int count) {
  for (int i = 0; i < count; ++i)
    if (slots[static_cast<std::size_t>(i)] == 0) return i;
  return -1;
}

}  // namespace

// Objects are 0-based here but stored 1-based in Inventaire, where 0 marks an empty slot; bad
// input is ignored. Nothing changes unless both the gold and the empty slots suffice: Prix 15 with
// quantity 3 costs 45, needs three empty slots, and leaves 55 of 100 gold.
void World::Buy(int session, int objectIndex, int quantity) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session) || objectIndex < 0 || static_cast<std::size_t>(objectIndex) >= objects_.size() ||
      quantity <= 0 || quantity > kInventorySlots)
    return;
  PlayerInfoFixture& p = hero_.Info;
  // A negative price counts as 0, and the 64-bit product of an int price and at most 100 pieces
  // cannot overflow.
  const std::int64_t cost = static_cast<std::int64_t>(quantity) * std::max(0, objects_[static_cast<std::size_t>(objectIndex)].Prix);
  int free = 0;
  for (int i = 0; i < kInventorySlots; ++i) free += p.Inventaire[static_cast<std::size_t>(i)] == 0;
  if (cost > p.Gold || quantity > free) return;
  p.Gold -= cost;
  for (int i = 0, left = quantity; i < kInventorySlots && left > 0; ++i) {
    auto& slot = p.Inventaire[static_cast<std::size_t>(i)];
    if (slot != 0) continue;
    slot = static_cast<std::int16_t>(objectIndex + 1);
    --left;
  }
}

void World::Sell(int session, int slot) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session) || slot < 0 || slot >= kInventorySlots) return;
  PlayerInfoFixture& p = hero_.Info;
  auto& object = p.Inventaire[static_cast<std::size_t>(slot)];
  if (object <= 0 || static_cast<std::size_t>(object) > objects_.size()) return;
  // Sells for a tenth of the price, rounded down: Prix 25 gives 2.
  p.Gold += objects_[static_cast<std::size_t>(object - 1)].Prix / 10;
  object = 0;
}

void World::MoveChestGold(int session, std::int64_t amount) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session)) return;
  PlayerInfoFixture& p = hero_.Info;
  if (amount >= 0) {
    // A positive amount is a deposit, limited to the gold held: asking for 50 while holding 30
    // moves 30.
    const std::int64_t moved = std::clamp<std::int64_t>(amount, 0, std::max<std::int64_t>(0, p.Gold));
    p.Gold -= moved;
    p.Banque += moved;
  } else {
    // Negating the smallest int64 would overflow, so that value asks for the largest instead.
    const std::int64_t wanted = amount == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -amount;
    const std::int64_t moved = std::clamp<std::int64_t>(wanted, 0, std::max<std::int64_t>(0, p.Banque));
    p.Banque -= moved;
    p.Gold += moved;
  }
}

void World::MoveChestItem(int session, bool intoChest, int slot) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session)) return;
  PlayerInfoFixture& p = hero_.Info;
  std::int16_t* source = intoChest ? p.Inventaire.data() : p.Coffre.data();
  std::int16_t* target = intoChest ? p.Coffre.data() : p.Inventaire.data();
  const int sourceCount = intoChest ? kInventorySlots : kChestSlots;
  const int targetCount = intoChest ? kChestSlots : kInventorySlots;
  if (slot < 0 || slot >= sourceCount || source[slot] <= 0) return;
  // The item goes to the first empty slot on the other side; when that side is full, nothing
  // moves.
  const int empty = FirstEmpty(target, targetCount);
  if (empty < 0) return;
  target[empty] = source[slot];
  source[slot] = 0;
}

}  // namespace qm::test
