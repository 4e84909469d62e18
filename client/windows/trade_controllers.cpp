/*
 * Keyboard controllers for the trade: the yes/no answer to a request, the three cursor lists of
 * the trade window, the typed gold, and the hooks that server messages call. Each list controller
 * finds the window through EchangeMenu, places its cursor and reads keys against the shared repeat
 * counter Windows.CompteurListeEchange. To move to another list, a controller kills its own cursor
 * and lets ChoixListe create the next one. Own offers are kept in TEchange::Offre as inventory
 * positions (-1 for a free slot) and sent to the server as a slot with an object number. Each
 * partner-side hook clears Accepte, so the player must accept again after any change.
 */
#include "client/windows/trade_controllers.h"

#include <algorithm>
#include <limits>

#include "client/state/game_state.h"
#include "client/windows/chat_line.h"
#include "client/windows/trade_window.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/windows/yes_no_box.h"

namespace qm {
namespace {

constexpr std::uint32_t kAcceptPause = 100;
constexpr int kInvSlotCount = 100;

// The common start of the list controllers: false when the cursor is gone or
// the window closed (the cursor is then killed).
TEchange* OpenWindowOf(TCurseur& c, std::int32_t& n) {
  // A dead cursor resets the counter for the cursor that replaces it.
  if (c.IsDead) {
    n = 0;
    return nullptr;
  }
  TEchange* e = EchangeMenu();
  // A closed window takes its cursor with it; -1 makes the next cursor wait a full repeat delay.
  if (!Game.EchangeOpen || !e || e->IsDead) {
    c.Kill();
    n = -1;
    return nullptr;
  }
  return e;
}

// Hands the window's cursor to another list.
void ChangeList(TCurseur& c, TEchange& e, int list, std::int32_t& n) {
  // The old cursor is killed before the new one is created, so only one list takes keys.
  WindowSound(kCursorSound, 0);
  c.Kill();
  e.ChoixListe(list);
  n = -1;
}

// The most gold the player may offer: the gold held, within the offer's field.
std::int32_t GoldCap() {
  const std::int64_t gold = Game.Joueur.Gold;
  // Negative gold allows an offer of 0, and gold beyond the 32-bit range is capped at its maximum.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(gold, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void CurseurDemandeEchange(TCurseur& c) {
  std::int32_t& n = Windows.CompteurDemandeEchange;
  if (!YesNoCursorLive(c, n)) return;
  if (n >= kRepeatFrames && ConfirmDown()) {
    WindowSound(kConfirmSound, 1);
    auto* box = dynamic_cast<TInvSuppr*>(Windows.InvSuppr.get());
    // The window opens only for Colonne 0 ("Oui") with no dialogue running, the question box still
    // present and no trade window open already. Every other case refuses with "86:", even when
    // "Oui" was chosen. The box's Texte is used as the partner's name.
    if (c.Colonne == 0 && !Game.InDialogue && box && !EchangeMenu()) {
      WindowSend("85:" + Game.MsgPrefix + "1");
      OpenTradeWindow(box->Texte);
    } else {
      WindowSend("86:" + Game.MsgPrefix + "0");
    }
    Game.YesNoOpen = false;
    n = -1;
  }
  CountUp(n, kRepeatFrames);
}

void CurseurEchangeInventaire(TCurseur& c) {
  std::int32_t& n = Windows.CompteurListeEchange;
  TEchange* e = OpenWindowOf(c, n);
  if (!e) return;
  const int z = WindowZoom();
  c.X = 2 * z;
  // Rows are 13 units apart; at zoom 2, row 2 puts the cursor 58 pixels down.
  c.Y = (13 * c.Ligne + 3) * z;
  const ClientSettings& k = Game.Settings;
  if (n >= kRepeatFrames && KeyDown(k.KUP)) {
    // On the top row, up scrolls the list instead of moving the cursor.
    if (c.Ligne > 0)
      c.Ligne -= 1;
    else if (e->Decalage > 0)
      e->Decalage -= 1;
    WindowSound(kCursorSound, 0);
    n = 0;
    e->Redessine(e->Decalage);
  }
  if (n >= kRepeatFrames && KeyDown(k.KDOWN)) {
    // On the bottom row, down scrolls until the offset reaches kTradeLastOffset.
    if (c.Ligne < kTradeInvRows - 1)
      c.Ligne += 1;
    else if (e->Decalage < kTradeLastOffset)
      e->Decalage += 1;
    WindowSound(kCursorSound, 0);
    n = 0;
    e->Redessine(e->Decalage);
  }
  if (n >= kRepeatFrames && KeyDown(k.KRIGHT)) return ChangeList(c, *e, 1, n);
  if (n >= kRepeatFrames && ConfirmDown()) {
    if (e->Verrouille) {
      e->Redessine(e->Decalage, kTradeLockedText);
    } else {
      WindowSound(kConfirmSound, 1);
      const int p = c.Ligne + e->Decalage;
      // The inventory position is the row plus the scroll offset. A position past slot 99 reads as
      // 0 and offers nothing.
      const std::int32_t object = p < kInvSlotCount ? Game.Joueur.Inventaire[static_cast<std::size_t>(p)] : 0;
      if (object > 0) {
        // Duplicates are checked by inventory position, not by object number, so two stacks of one
        // object can both be offered. The slot index sent is the distance to the first free entry;
        // for example, slot 2 holding object 45 sends "131:" followed by the prefix and "2,45".
        auto own = e->Offre.begin(), ownEnd = e->Offre.begin() + kTradeOwnSlots;
        auto free = std::find(own, ownEnd, -1);
        if (std::find(own, ownEnd, p) != ownEnd) {
          e->Redessine(e->Decalage, "Cet objet est d\xE9j\xE0 propos\xE9");
        } else if (free == ownEnd) {
          e->Redessine(e->Decalage, "Vous ne pouvez proposer plus de 5 objets.");
        } else {
          *free = p;
          WindowSend("131:" + Game.MsgPrefix + std::to_string(free - own) + "," + std::to_string(object));
          e->Redessine(e->Decalage);
        }
      }
    }
    // The counter restarts after every confirm, even when nothing was offered.
    n = -1;
  }
  CountUp(n, kRepeatFrames);
}

void CurseurEchangeOffre(TCurseur& c) {
  std::int32_t& n = Windows.CompteurListeEchange;
  TEchange* e = OpenWindowOf(c, n);
  if (!e) return;
  const int z = WindowZoom();
  c.X = 112 * z;
  c.Y = (13 * c.Ligne + 59) * z;
  const ClientSettings& k = Game.Settings;
  if (n >= kRepeatFrames && KeyDown(k.KUP) && c.Ligne > 0) {
    c.Ligne -= 1;
    WindowSound(kCursorSound, 0);
    n = 0;
    e->Redessine(e->Decalage);
  }
  if (n >= kRepeatFrames && KeyDown(k.KDOWN) && c.Ligne < kTradeOwnSlots - 1) {
    c.Ligne += 1;
    WindowSound(kCursorSound, 0);
    n = 0;
    e->Redessine(e->Decalage);
  }
  if (n >= kRepeatFrames && KeyDown(k.KLEFT)) return ChangeList(c, *e, 0, n);
  if (n >= kRepeatFrames && KeyDown(k.KRIGHT)) return ChangeList(c, *e, 2, n);
  if (n >= kRepeatFrames && ConfirmDown()) {
    if (e->Verrouille) {
      e->Redessine(e->Decalage, kTradeLockedText);
    } else {
      WindowSound(kConfirmSound, 1);
      // The clamp keeps the index inside the own slots whatever Ligne holds.
      const int row = std::clamp(c.Ligne, 0, kTradeOwnSlots - 1);
      std::int32_t& slot = e->Offre[static_cast<std::size_t>(row)];
      if (slot != -1) {
        slot = -1;
        // The slot is freed locally first, then the server is told to empty that row.
        WindowSend("129:" + Game.MsgPrefix + std::to_string(row) + ",0");
        e->Redessine(e->Decalage);
      }
    }
    n = -1;
  }
  CountUp(n, kRepeatFrames);
}

void CurseurEchangeValider(TCurseur& c) {
  std::int32_t& n = Windows.CompteurListeEchange;
  TEchange* e = OpenWindowOf(c, n);
  if (!e) return;
  const int z = WindowZoom();
  // Column 0 ("Accepter") is at x 147 units and column 1 ("Refuser") at 227.
  c.X = (147 + 80 * c.Colonne) * z;
  c.Y = 156 * z;
  const ClientSettings& k = Game.Settings;
  if (n >= kRepeatFrames && KeyDown(k.KLEFT)) {
    // The cursor leaves the buttons only while nothing is accepted or locked, so the offer cannot
    // be edited then.
    if (c.Colonne == 0 && !e->Accepte && !e->Verrouille) return ChangeList(c, *e, 1, n);
    if (c.Colonne == 1) {
      c.Colonne = 0;
      WindowSound(kCursorSound, 0);
      n = -1;
    }
  }
  // After a left move the counter is -1, so this check fails in the same frame and the cursor
  // cannot bounce straight back.
  if (n >= kRepeatFrames && KeyDown(k.KRIGHT) && c.Colonne == 0) {
    c.Colonne = 1;
    WindowSound(kCursorSound, 0);
    n = -1;
  }
  // Only one accept is allowed. "Refuser" clears EchangeOpen, and the window's next Draw closes it
  // and tells the server.
  if (n >= kRepeatFrames && ConfirmDown() && !e->Accepte) {
    WindowSound(kConfirmSound, 1);
    if (c.Colonne == 0) {
      // The lock is read before the poll. A lock that the poll brings in clears Accepte, so
      // nothing is sent for it.
      const bool locked = e->Verrouille;
      e->Accepte = true;
      SpriteRef<TEchange> window = e;
      WindowPollServer();
      // What the poll brought in may have closed the window or changed the
      // partner's offer (which clears the accept): the player must see the
      // new offer before accepting it.
      TEchange* still = window.get();
      if (still && !still->IsDead && Game.EchangeOpen && still->Accepte) {
        if (locked) {
          WindowSend("136:" + Game.NameMap);
        } else {
          std::string offer;
          for (int s = 0; s < kTradeOwnSlots; ++s)
            offer += (s ? "," : "") + std::to_string(still->Offre[static_cast<std::size_t>(s)]);
          // The own offer goes as inventory positions, free slots included: {3,-1,-1,-1,-1} sends
          // "3,-1,-1,-1,-1".
          WindowSend("193:" + Game.MsgPrefix + offer);
        }
        still->Redessine(still->Decalage);
        WindowDelay(kAcceptPause);
      }
    } else {
      Game.EchangeOpen = false;
    }
    n = -1;
  }
  CountUp(n, kRepeatFrames);
}

void TradeGoldKey(const SDL_Event& event) {
  TEchange* e = EchangeMenu();
  if (!Game.EchangeOpen || !e || e->IsDead || e->Accepte) return;
  const std::optional<std::int64_t> typed = TypeGold(Game, event, e->Or);
  // While locked, the typed key is read but changes nothing.
  if (!typed || e->Verrouille) return;
  const std::int64_t amount = *typed;
  if (amount != e->Or) {
    const std::int32_t cap = GoldCap();
    // Above the cap, the offer is set to the cap and "161:" is sent only when it changes. For
    // example, with 500 gold, typing 800 gives an offer of 500 and the line "500". Amounts within
    // the cap go with "209:".
    if (amount > cap) {
      if (e->Or != cap) {
        e->Or = cap;
        WindowSend("161:" + Game.MsgPrefix + std::to_string(e->Or));
      }
    } else {
      e->Or = static_cast<std::int32_t>(amount);
      WindowSend("209:" + Game.MsgPrefix + std::to_string(e->Or));
    }
    // The input line is rewritten to the amount kept, so the next digit is typed onto the clamped
    // value.
    Game.InputLine = std::to_string(e->Or);
  }
  e->Redessine(e->Decalage);
}

void OpenTradeRequest(const std::string& name) {
  OpenYesNo(-1, CurseurDemandeEchange, "Voulez-vous \xE9" "changer des objets avec " + name + "?", name);
}

void OpenTradeWindow(const std::string& name) {
  // The flag is set before the window exists so that its first cursor finds it open, and it is
  // cleared again if the engine refuses the window.
  Game.EchangeOpen = true;
  if (!AddToEngine(new TEchange(name))) Game.EchangeOpen = false;
}

bool TradeWindowExists() {
  const TEchange* e = EchangeMenu();
  return e && !e->IsDead;
}

void TradePartnerGold(std::int32_t amount) {
  TEchange* e = EchangeMenu();
  if (!e) return;
  e->Accepte = false;
  e->OrPartenaire = amount;
  e->Redessine(e->Decalage);
}

void TradePartnerObject(int slot, std::int32_t object) {
  TEchange* e = EchangeMenu();
  // A slot outside the partner's range is ignored and the accept is kept.
  if (!e || slot < 0 || slot >= kTradeSlots) return;
  e->Accepte = false;
  e->OffrePartenaire[static_cast<std::size_t>(slot)] = object;
  e->Redessine(e->Decalage);
}

void TradeLock() {
  TEchange* e = EchangeMenu();
  if (!e) return;
  e->Accepte = false;
  // A lock also withdraws the player's accept, which must be given again for the locked offers.
  e->Verrouille = true;
  e->Redessine(e->Decalage, kTradeLockedText);
}

void TradeFinishedByServer() {
  // This marks the window so that its closing does not send "119:" back to the server.
  if (TEchange* e = EchangeMenu()) e->FermeParServeur = true;
}

}  // namespace qm
