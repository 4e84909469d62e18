// The trade with the other players of the world: they buy any object for a
// fixed price and accept as soon as the player does.
#include <algorithm>

#include "tests/server/world_game.h"

namespace qm::test {
namespace {

constexpr std::int64_t kPricePerObject = 20;
constexpr int kInventory = 100;

}  // namespace

// Takes no lock, because its callers already hold mu_. Each positive slot counts once, so offering
// three objects gives 60.
std::int64_t World::TradePrice() const {
  if (!trade_) return 0;
  const auto n = std::count_if(trade_->Objects.begin(), trade_->Objects.end(), [](int o) { return o > 0; });
  return kPricePerObject * n;
}

// Opens a trade with the first bot of that name on the hero's map and tells the client with an 18
// message. Only one trade may be open at a time, so a second request gets a refusal from the bot
// instead.
void World::TradeRequest(int session, const std::string& partner) {
  std::lock_guard<std::mutex> lock(mu_);
  Session* s = Find(session);
  if (!s || hero_.Dead) return;
  for (std::size_t i = 0; i < bots_.size(); ++i) {
    Bot& b = bots_[i];
    if (config_.Players[b.Config].Name != partner || b.Map != HeroMap()) continue;
    if (trade_) {
      b.Replies.emplace_back(2, "Un \xE9" "change \xE0 la fois, s'il te pla\xEEt !");
      return;
    }
    trade_ = Trade{i, {}, 0};
    s->Outbox.push_back("18:" + partner + "|");
    b.Replies.emplace_back(2, "Montre-moi ce que tu vends, je paie " + std::to_string(kPricePerObject) +
                                  " pi\xE8" "ces par objet.");
    return;
  }
}

void World::TradeOffer(int session, int slot, int object) {
  std::lock_guard<std::mutex> lock(mu_);
  Session* s = Find(session);
  if (!s || !trade_ || slot < 0 || slot >= static_cast<int>(trade_->Objects.size())) return;
  // A negative object number is stored as 0, an empty slot. Each change sends the new price in a
  // 76 message.
  trade_->Objects[static_cast<std::size_t>(slot)] = std::max(object, 0);
  s->Outbox.push_back("76:" + std::to_string(TradePrice()) + "|");
}

void World::TradeGold(int session, std::int64_t amount) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Find(session) || !trade_) return;
  trade_->Gold = std::clamp<std::int64_t>(amount, 0, hero_.Info.Gold);
}

// positions[k] is the inventory slot of offered slot k. Every slot is checked before any is
// cleared, so a mismatch cancels the trade with a 121 message and changes nothing. Offering
// nothing leaves the trade open.
void World::TradeAccept(int session, const std::vector<int>& positions) {
  std::lock_guard<std::mutex> lock(mu_);
  Session* s = Find(session);
  if (!s || !trade_) return;
  Bot& b = bots_[trade_->Bot];
  PlayerInfoFixture& p = hero_.Info;
  // Every offered slot must name an inventory position that holds its object.
  bool any = false;
  for (std::size_t k = 0; k < trade_->Objects.size(); ++k) {
    const int object = trade_->Objects[k];
    const int at = k < positions.size() ? positions[k] : -1;
    if (object <= 0) continue;
    if (at < 0 || at >= kInventory || p.Inventaire[static_cast<std::size_t>(at)] != object) {
      trade_.reset();
      s->Outbox.push_back("121:|");
      b.Replies.emplace_back(2, "Tu n'as pas ce que tu me proposes !");
      return;
    }
    any = true;
  }
  if (!any) {
    b.Replies.emplace_back(2, "Propose-moi au moins un objet.");
    return;
  }
  for (std::size_t k = 0; k < trade_->Objects.size(); ++k)
    if (trade_->Objects[k] > 0) p.Inventaire[static_cast<std::size_t>(positions[k])] = 0;
  // The player gets the price less the gold they offered: two objects and 15 gold give 40 - 15 =
  // 25.
  p.Gold += TradePrice() - trade_->Gold;
  trade_.reset();
  s->Outbox.push_back("102:|");
  b.Replies.emplace_back(2, "Merci, march\xE9 conclu !");
}

void World::TradeCancel(int session) {
  std::lock_guard<std::mutex> lock(mu_);
  if (Find(session)) trade_.reset();
}

// Empty when no trade is open.
std::string World::TradePartner() const {
  std::lock_guard<std::mutex> lock(mu_);
  return trade_ ? config_.Players[bots_[trade_->Bot].Config].Name : "";
}

}  // namespace qm::test
