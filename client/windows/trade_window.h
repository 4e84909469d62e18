// The trade window TEchange: the inventory on the left, the player's offer
// and the partner's offer side by side, the buttons "Accepter" and "Refuser"
// below; three lists each driven by its cursor (trade_controllers.h). The
// server negotiates: every change of the player's offer is sent, every change
// of the partner's arrives through the dispatcher.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "client/sprites/sprite_engine.h"
#include "client/state/trade_messages.h"

namespace qm {

// Inventory rows the window shows, the last first row, and the slots of the
// player's own offer (slot 5 of Offre stays empty).
inline constexpr int kTradeInvRows = 18;
inline constexpr int kTradeLastOffset = 87;
inline constexpr int kTradeOwnSlots = 5;

inline constexpr const char* kTradeLockedText = "Modification termin\xE9" "e. Valider?";

class TEchange : public TSprite {
 public:
  // The window for a trade with `partner`: nothing offered yet, InputLine
  // emptied, drawn from inventory position 0 with the inventory's cursor.
  explicit TEchange(const std::string& partner);

  // Adds the cursor of a list: 0 inventory, 1 own offer, 2 buttons.
  void ChoixListe(int list);
  // Rebuilds the whole picture with the inventory from `offset` (which
  // becomes Decalage) and an optional message line, and the scroll arrows.
  void Redessine(std::int32_t offset, const std::optional<std::string>& message = std::nullopt);
  // The partner gone, Escape or a cleared EchangeOpen close the window
  // ("119:" unless the server finished the trade); else the blit.
  void Draw() override;

  std::string Partenaire;
  std::int32_t Decalage = 0;
  std::array<std::int32_t, kTradeSlots> Offre{};            // inventory positions; -1 empty
  std::array<std::int32_t, kTradeSlots> OffrePartenaire{};  // object numbers; 0 empty
  bool FermeParServeur = false;
  std::int32_t Or = 0;
  std::int32_t OrPartenaire = 0;
  bool Accepte = false;
  bool Verrouille = false;

 protected:
  ~TEchange() override = default;
};

// The live trade window, or null.
TEchange* EchangeMenu();

// Digits in groups of three from the right, separated by blanks; a minus
// sign counts as a character ("-123456" gives "- 123 456").
std::string FormatMilliers(const std::string& text);

}  // namespace qm
