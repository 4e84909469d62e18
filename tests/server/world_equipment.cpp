// The character's equipment and attribute points on the world's side: what
// "15:", "151:" and "220:" change in the character the world keeps.
#include "tests/server/world_game.h"

namespace qm::test {
namespace {

// Number of inventory slots that Equip, Unequip and FirstEmpty look at.
constexpr int kSlots = 100;

// -1 when every slot holds something.
int FirstEmpty(const PlayerInfoFixture& p) {
  for (int s = 0; s < kSlots; ++s)
    if (p.Inventaire[static_cast<std::size_t>(s)] == 0) return s;
  return -1;
}

// Object numbers count from 1, so number 1 is objects[0]; 0, negatives and numbers past the table
// give null.
const ObjectStats* Stats(const std::vector<ObjectStats>& objects, int number) {
  return number > 0 && static_cast<std::size_t>(number) <= objects.size() ? &objects[static_cast<std::size_t>(number - 1)]
                                                                           : nullptr;
}

// The positive bonuses of a piece, put on (1) or taken off (-1).
void Bonuses(PlayerInfoFixture& p, const ObjectStats* o, int sign) {
  if (!o) return;
  // Only positive bonuses move attributes, so a negative one changes nothing when the piece goes
  // on or comes off.
  auto one = [sign](std::int16_t& v, std::int16_t bonus) {
    if (bonus > 0) v = static_cast<std::int16_t>(v + sign * bonus);
  };
  one(p.Force, o->Force);
  one(p.Dext, o->Dext);
  one(p.Constit, o->Constit);
  one(p.Magie, o->Magie);
}

}  // namespace

bool World::Equip(int session, int slot) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session) || slot < 0 || slot >= kSlots) return false;
  PlayerInfoFixture& p = hero_.Info;
  const int number = p.Inventaire[static_cast<std::size_t>(slot)];
  const ObjectStats* item = Stats(objects_, number);
  // Only types 1 to 5 can be worn: 1 and 2 go in the weapon hand, 2 also freeing the shield, 3 is
  // the helmet, 4 the armour, 5 the shield, which also frees a type-2 weapon.
  if (!item || item->Type < 1 || item->Type > 5) return false;
  int first = 0, second = 0;
  switch (item->Type) {
    case 1: first = p.Arme; break;
    case 2: first = p.Arme; second = p.Bouclier; break;
    case 3: first = p.Casque; break;
    case 4: first = p.Armure; break;
    default:
      first = p.Bouclier;
      if (const ObjectStats* weapon = Stats(objects_, p.Arme); weapon && weapon->Type == 2) second = p.Arme;
      break;
  }
  // The first piece takes the item's slot; the second one of its own.
  int free = -1;
  // A type-2 piece always claims a free slot. Example: equipping a shield with no shield on while
  // wielding a type-2 weapon puts the weapon into the shield's own slot.
  if (item->Type == 2 || (second > 0 && first > 0)) {
    free = FirstEmpty(p);
    if (free < 0) return false;
  } else if (second > 0) {
    free = slot;
  }
  Bonuses(p, Stats(objects_, first), -1);
  Bonuses(p, Stats(objects_, second), -1);
  // The item's slot receives the first displaced piece, or 0 when nothing was worn there.
  p.Inventaire[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(first);
  if (second > 0) p.Inventaire[static_cast<std::size_t>(free)] = static_cast<std::int16_t>(second);
  Bonuses(p, item, 1);
  const auto n = static_cast<std::int16_t>(number);
  switch (item->Type) {
    case 1: p.Arme = n; break;
    case 2: p.Arme = n; p.Bouclier = 0; break;
    case 3: p.Casque = n; break;
    case 4: p.Armure = n; break;
    default:
      p.Bouclier = n;
      if (second > 0) p.Arme = 0;
      break;
  }
  return true;
}

// Piece 0 to 3 is weapon, shield, helmet or armour; the call is refused when the inventory is
// full.
bool World::Unequip(int session, int piece) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session) || piece < 0 || piece > 3) return false;
  PlayerInfoFixture& p = hero_.Info;
  const int free = FirstEmpty(p);
  if (free < 0) return false;
  std::int16_t* pieces[4] = {&p.Arme, &p.Bouclier, &p.Casque, &p.Armure};
  std::int16_t& worn = *pieces[piece];
  // The piece goes to the first empty slot before its bonuses come off.
  p.Inventaire[static_cast<std::size_t>(free)] = worn;
  Bonuses(p, Stats(objects_, worn), -1);
  worn = 0;
  return true;
}

bool World::SpendPoint(int session, int row, std::int16_t& force) {
  std::lock_guard<std::mutex> lock(mu_);
  PlayerInfoFixture& p = hero_.Info;
  force = p.Force;
  // Only rows 0 to 2 (Force, Dext, Constit), and only while points remain.
  if (!Find(session) || row < 0 || row > 2 || p.LvlPoint <= 0) return false;
  std::int16_t* rows[3] = {&p.Force, &p.Dext, &p.Constit};
  *rows[row] = static_cast<std::int16_t>(*rows[row] + 1);
  p.LvlPoint = static_cast<std::int16_t>(p.LvlPoint - 1);
  force = p.Force;
  return true;
}

}  // namespace qm::test
