// The server messages of a trade between two players ("13", "18", "76",
// "22", "121", "156", "102"): their handlers are declared with the others in
// dispatch_handlers.h; here is what they reach in the windows room, the yes/no
// box of a request and the trade window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qm {

// Slots of the partner's offer the trade window keeps ("22" names one).
inline constexpr int kTradeSlots = 6;

struct TradeServices {
  // Whether the trade window exists (EchangeMenu); empty: none.
  std::function<bool()> WindowOpen;
  // The yes/no box asking whether to trade with the player; YesNoOpen is set
  // by the handler.
  std::function<void(const std::string& name)> OpenRequest;
  // A new trade window with that partner, added to the engine; EchangeOpen is
  // set by the handler.
  std::function<void(const std::string& name)> OpenWindow;
  // The partner changed the offer: the player's accept is cleared and the
  // window redrawn without a message.
  std::function<void(std::int32_t amount)> PartnerGold;
  std::function<void(int slot, std::int32_t object)> PartnerObject;
  // The partner accepted first: the offers are locked.
  std::function<void()> Lock;
  // The server finished the trade: closing the window sends nothing.
  std::function<void()> FinishedByServer;
};

extern TradeServices TradeHooks;

// The gold amount of "76": a whole number, clamped to the 32-bit field; 0
// when it is not a number.
std::int32_t ParseTradeGold(const std::string& text);

}  // namespace qm
