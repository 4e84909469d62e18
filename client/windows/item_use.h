// Using an inventory item: a consumable's health, mana, lasting bonuses or
// spell scroll, or a special item the server applies.
#pragma once

namespace qm {

// Uses the item in inventory slot s (0 to 99): from the inventory window's
// "Utiliser" and from the quick keys (the effect picture, its sound and the
// player's item pose only for the quick keys, that is while the inventory
// window is not open). A slot or object number that names nothing does nothing.
void UtiliseObjet(int s);

}  // namespace qm
