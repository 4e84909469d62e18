// The shop window TMagasin, opened by a script: a small menu (buy, sell,
// leave), the buy list of the goods the shop definition names with a
// quantity per entry, and the sell list of the player's inventory, which
// pays a tenth of each object's price. Both lists scroll through 100 entries,
// 13 rows at a time. The script waits until MagasinOpen clears.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TCurseur;

// Entries of a list, rows on screen, and the last first entry.
inline constexpr int kShopEntries = 100;
inline constexpr int kShopRows = 13;
inline constexpr int kShopLastFirst = kShopEntries - kShopRows;

// A shop definition read: the title (the text before the first "',", empty
// without one) and the object names in order, at most kShopEntries (the
// list holds no more).
struct ShopDefinition {
  std::string Title;
  std::vector<std::string> Names;
};
ShopDefinition ParseShopDefinition(const std::string& definition);

class TMagasin : public TSprite {
 public:
  // The window in its menu, with the menu's cursor added to the engine; the
  // script adds the window and sets MagasinOpen. Windows.MagasinMenu := it.
  explicit TMagasin(const std::string& definition);

  // Rebuilds the picture for the mode: the menu box with its cursor (mode
  // 0), the goods and the free slots counted (1), the inventory (2).
  void Prepare();
  // Prepare, then the 13 rows from entry `first`, the arrows and the gold.
  void DessineListe(int first);
  // A text at (x, y) units over the picture.
  void Write(const std::string& text, int x, int y);
  // Blit; Escape or a cleared MagasinOpen closes it with its arrows.
  void Draw() override;

  std::string Definition;
  std::int32_t Mode = 0;  // 0 menu, 1 buy list, 2 sell list
  std::int32_t PlacesLibres = 0;
  std::array<std::int32_t, kShopEntries + 1> Objets{};
  std::array<std::int32_t, kShopEntries + 1> Quantites{};

 protected:
  ~TMagasin() override = default;
};

// The controllers of the menu and the two lists.
void CurseurMenuMagasin(TCurseur& c);
void CurseurAchat(TCurseur& c);
void CurseurVente(TCurseur& c);

// The purchase of the buy list's entry e and the sale of inventory slot e;
// each returns the message to show (empty: none).
std::string AchatMagasin(TMagasin& shop, int e);
std::string VenteMagasin(TMagasin& shop, int e);

// The texts under the lists for an object (number): what it costs in the
// given quantity, and what the shop pays for it.
std::string BuyInformation(int number, std::int32_t quantity);
std::string SellInformation(int number);
// What the shop pays for one object of that price: a tenth, truncated.
std::int64_t SalePrice(std::int32_t price);

}  // namespace qm
