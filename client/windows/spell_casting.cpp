#include "client/windows/spell_casting.h"

#include <algorithm>

#include "client/graphics/character_lookup.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/player_sprite.h"
#include "client/graphics/target_selection.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/windows/inventory.h"
#include "client/windows/message_log.h"
#include "client/windows/target_cursor.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

// Spell kinds (TMagie.Genre) the casting tells apart.
constexpr int kGenreLine = 1;       // needs a free line to the target
constexpr int kGenreGhosts = 4;     // aims at ghosts only
constexpr int kGenreLineBlock = 5;  // as 1, and refused while the server blocks the player
constexpr int kGenreNoTarget = 6;
// The channels the casting sound picks from.
constexpr int kCastChannels = 4;
// Target classes of the cast messages.
constexpr int kClassPlayer = 0, kClassMonster = 1, kClassSelf = 2;

bool Reading() { return Game.ParcheminEnCours >= 0; }

// The scroll's slot still holds the scroll the cursor was opened for.
bool ScrollStillThere() {
  const int slot = Game.ParcheminEnCours;
  if (slot < 0 || slot >= kInvSlots) return false;
  const int object = Game.Joueur.Inventaire[static_cast<std::size_t>(slot)];
  return object != 0 && object == Windows.ParcheminObjet;
}

void CloseCursor(TSelectMChar& t, std::int32_t& n) {
  Game.SelectionActive = false;
  t.Kill();
  n = -1;
}

// The scroll is spent: its slot emptied, the display and the event pages
// brought up to date.
void SpendScroll(bool bothFlasks) {
  Game.Joueur.Inventaire[static_cast<std::size_t>(Game.ParcheminEnCours)] = 0;
  WindowRefreshHealthFlask();
  if (bothFlasks) WindowRefreshManaFlask();
  WindowRefreshStatus();
  Game.ParcheminEnCours = -1;
  Windows.ParcheminObjet = 0;
  WindowRefreshEvents();
}

void CastPose(TPlayer& p, std::int32_t state, const TMagie& s) {
  p.EtatAnim = state;
  p.AnimSort = s.AnimLanceur;
  p.CompteurAction = 0;
}

// A spell without target: it casts (or is refused) at once.
void CastWithoutTarget(const TMagie& s, TPlayer& p) {
  PlayerRecord& j = Game.Joueur;
  if (World.ZoneType <= 0) {
    ShowServerMessage(kSortImpossible);
  } else if (s.CoutMana > j.CurrentMag) {
    ShowServerMessage(kSortManaManque);
  } else if (Reading()) {
    WindowSend(CastMessage(true, "", SortMessageNumber(), kClassPlayer));
    j.CurrentMag -= s.CoutMana;
    CastPose(p, kAnimHeld, s);
    SpendScroll(true);
  } else if (IndexSortConnu() < 0) {
    ShowServerMessage(kSortInconnu);
  } else {
    WindowSend(CastMessage(false, "", SortMessageNumber(), kClassPlayer));
    j.CurrentMag -= s.CoutMana;
    CastPose(p, kAnimHeld, s);
    WindowRefreshHealthFlask();
    WindowRefreshManaFlask();
  }
}

// What KQ changes the target kind to.
std::uint8_t NextKind(std::uint8_t kind, const TMagie& s) {
  const bool monstersOnly = s.ModeCible != 0 && World.ZoneType < 2;
  switch (kind) {
    case kSpritePlayer:
      return monstersOnly ? kSpriteMonster : kSpriteOtherPlayer;
    case kSpriteOtherPlayer:
      return kSpriteMonster;
    default:
      if (s.ModeCible == 0) return kSpritePlayer;
      return World.ZoneType < 2 ? kSpriteMonster : kSpriteOtherPlayer;
  }
}

TMChar* Select(TSelectMChar& t, int d, bool ghosts, bool line) {
  if (!SpriteEngine) return nullptr;
  TSprite* next = SelectTarget(t.Cible.get(), t.TypeCible, d, ghosts, line, SpriteEngine->Sprites,
                               CurrentTargetScene(FightFilterApplies(Game.SortChoisi, World.ZoneType)));
  return dynamic_cast<TMChar*>(next);
}

// The cast end: mana, the pose after casting and the casting sound; only
// after a cast message went out.
void CastEnd(const TMagie& s, TPlayer& p) {
  Game.Joueur.CurrentMag -= s.CoutMana;
  WindowRefreshManaFlask();
  Game.SelectionActive = false;
  CastPose(p, kAnimSpell, s);
  if (!Game.Joueur.SonConcentration.empty())
    WindowSound(Game.Joueur.SonConcentration, GameClock(Game).Random(kCastChannels));
}

void Fire(TSelectMChar& t, const TMagie& s, TPlayer& p) {
  PlayerRecord& j = Game.Joueur;
  const bool zoneRefused = (s.ModeCible == 1 || s.ModeCible == 3) && World.ZoneType <= 0;
  if (zoneRefused || s.ModeCible < 0 || s.ModeCible > 3) {
    ShowServerMessage(kSortImpossible);
    return;
  }
  if (s.CoutMana > j.CurrentMag) {
    ShowServerMessage(kSortManaManque);
    return;
  }
  if (Game.PlayerBlocked && s.Genre == kGenreLineBlock) {
    ShowServerMessage(kSortBloque);
    return;
  }
  std::string target;
  int targetClass = kClassSelf;
  if (t.TypeCible == kSpritePlayer) {
    Game.DerniereCible.clear();
    target = Game.PlayerName;
  } else if (TMChar* c = t.Cible.get()) {
    Game.DerniereCible = c->Nom;
    target = c->Nom;
    targetClass = c->ID == kSpriteMonster ? kClassMonster : kClassPlayer;
  } else {
    return;  // no target: nothing goes out and nothing is taken
  }
  if (Reading()) {
    WindowSend(CastMessage(true, target, SortMessageNumber(), targetClass));
    SpendScroll(false);
  } else if (IndexSortConnu() >= 0) {
    WindowSend(CastMessage(false, target, SortMessageNumber(), targetClass));
  } else {
    ShowServerMessage(kSortInconnu);
    return;  // the server hears nothing: no mana taken, no cast shown
  }
  CastEnd(s, p);
}

}  // namespace

int IndexSortConnu() {
  const auto& known = Game.Joueur.SortsConnus;
  for (int i = 0; i < 100; ++i)
    if (known[static_cast<std::size_t>(i)] == Game.SortChoisi + 1) return i;
  return -1;
}

int SortMessageNumber() { return Reading() ? -Game.ParcheminEnCours : IndexSortConnu() + 1; }

std::string CastMessage(bool scroll, const std::string& target, int number, int targetClass) {
  const std::string n = std::to_string(number);
  if (target.empty()) return std::string(scroll ? "8:" : "1:") + Game.MsgPrefix + "," + n + ",0";
  const char* code = targetClass == kClassSelf ? (scroll ? "11:" : "14:") : (scroll ? "106:" : "107:");
  return code + Game.MsgPrefix + target + "," + n + "," + std::to_string(targetClass);
}

std::uint8_t FirstSpellTargetKind(int sortChoisi) {
  const TMagie* s = SpellByNumber(sortChoisi + 1);
  return s && s->ModeCible == 1 ? kSpriteMonster : kSpritePlayer;
}

void OpenSpellTarget(std::uint8_t firstKind) {
  const int slot = Game.ParcheminEnCours;
  Windows.ParcheminObjet =
      slot >= 0 && slot < kInvSlots ? Game.Joueur.Inventaire[static_cast<std::size_t>(slot)] : 0;
  AddToEngine(new TSelectMChar(CibleSort, firstKind));
}

void CibleSort(TSelectMChar& t) {
  std::int32_t& n = Windows.CompteurSort;
  const TMagie* spell = SpellByNumber(Game.SortChoisi + 1);
  if (Game.Joueur.BloqueMagie) {
    ShowServerMessage(kSortImpossible);
    CloseCursor(t, n);
    return;
  }
  // A scroll that left its slot (used, dropped, or replaced by another
  // object) ends the cursor silently.
  if (Reading() && !ScrollStillThere()) {
    Game.ParcheminEnCours = -1;
    Windows.ParcheminObjet = 0;
    CloseCursor(t, n);
    return;
  }
  // Nothing to cast with: a spell that is no longer in the table, or no
  // player sprite while a script's double stands in for the player.
  TPlayer* p = Player.get();
  if (!spell || !p) {
    CloseCursor(t, n);
    return;
  }
  const TMagie& s = *spell;
  if (s.Genre == kGenreNoTarget) {
    Game.SelectionActive = false;
    t.Kill();
    CastWithoutTarget(s, *p);
    return;
  }
  if (t.IsDead) {
    n = 0;
    return;
  }
  if (!Game.SelectionActive) {
    t.Kill();
    n = -1;
    return;
  }

  const bool line = s.Genre == kGenreLine || s.Genre == kGenreLineBlock;
  const bool ghosts = s.Genre == kGenreGhosts;
  // The last target is taken up again while it is still there.
  if (!Game.DerniereCible.empty() && t.TypeCible != kSpritePlayer) {
    TMChar* c = FindCharByName(Game.DerniereCible, kSpriteOtherPlayer);
    if (!c) c = FindCharByName(Game.DerniereCible, kSpriteMonster);
    if (c && !c->IsDead) {
      t.Cible = c;
      t.TypeCible = c->ID;
    }
    Game.DerniereCible.clear();
  }
  if (ghosts) t.TypeCible = kSpriteOtherPlayer;

  const ClientSettings& k = Game.Settings;
  const int d = TargetStepKey(n);
  if (n >= kRepeatFrames && KeyDown(k.KQ)) {
    t.TypeCible = NextKind(t.TypeCible, s);
    n = 0;
  }

  if (t.TypeCible != kSpritePlayer) {
    TMChar* c = Select(t, d, ghosts, line);
    if (!c && t.TypeCible == kSpriteMonster) {
      t.TypeCible = s.ModeCible != 0 && World.ZoneType < 2 ? kSpriteMonster : kSpriteOtherPlayer;
      c = Select(t, d, ghosts, line);
    } else if (!c && t.TypeCible == kSpriteOtherPlayer) {
      t.TypeCible = kSpriteMonster;
      c = Select(t, d, ghosts, line);
    }
    t.Cible = c;
  }

  const int z = WindowZoom();
  TMChar* c = t.Cible.get();
  if (!c && t.TypeCible != kSpritePlayer) {
    ShowServerMessage(kSortSansCible);
    Game.SelectionActive = false;
  } else if (t.TypeCible == kSpritePlayer) {
    t.X = p->X + (p->W - 24 * z) / 2 - z;
    t.Y = p->Y + (p->H - 32 * z) / 2 - 4 * z;
  } else {
    t.X = c->X + (c->W - 24 * z) / 2;
    t.Y = c->Y + (c->H - 32 * z) / 2;
    // A target that died or turned ghost is dropped; the next step looks again.
    if (!ghosts && (c->IsDead || c->Fantome)) t.Cible = nullptr;
  }

  const bool atOnce = s.ModeCible == 2 || s.ModeCible == 3;
  if ((ConfirmDown() && n >= kRepeatFrames) || atOnce) {
    Fire(t, s, *p);
    if (atOnce) Game.SelectionActive = false;
    n = -1;
  }
  CountUp(n, kRepeatFrames);
}

}  // namespace qm
