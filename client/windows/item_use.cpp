/*
 * Applies an inventory item to the player. UtiliseObjet checks the slot and the object, then hands
 * type 0 items to UseConsumable and type 7 items to the server. UseConsumable applies each effect
 * in turn to Game.Joueur and tracks whether any took. Only then is the slot emptied and reported.
 * A spell scroll instead opens spell targeting through ControlHooks and records its slot in
 * ParcheminEnCours.
 */
#include "client/windows/item_use.h"

#include <algorithm>
#include <string>

#include "client/graphics/damage_numbers.h"
#include "client/graphics/effects.h"
#include "client/graphics/player_sprite.h"
#include "client/play/player_controls.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/windows/inventory.h"
#include "client/windows/message_log.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

constexpr std::uint32_t kRefusalPause = 100;
constexpr const char* kItemSound = "Sound\\Holy2.wav";

bool FightZone() { return World.ZoneType == 2 || World.ZoneType == 4; }

// The floating amount over the player and, from a quick key, the effect
// picture, its sound and the item pose.
void ShowGain(std::int32_t amount, SDL_Color colour, const char* picture) {
  TPlayer* p = Player.get();
  if (!p) return;
  AddToEngine(new TDegat(std::to_string(amount), p, colour));
  // With the inventory or magic window open, only the floating number is shown.
  if (Game.InvOrMagicOpen) return;
  AddToEngine(new TAnimation(p, picture, 0, 0, 0, 0, 48, 56, 0, 42, 255));
  WindowSound(kItemSound, 1);
  p->EtatAnim = kAnimItem;
  p->CompteurAction = 0;
}

void UseConsumable(int s, const TObjet& o) {
  PlayerRecord& j = Game.Joueur;
  // Cleared first, so an earlier scroll's slot is not left pending when this item reads no spell.
  Game.ParcheminEnCours = -1;
  bool used = false;

  if (o.Vie > 0) {
    // A health item is refused at alignment 20 or below, or in a fight zone. The refusal sets
    // nothing, so the item is not spent unless another effect takes.
    if (j.Alignement <= 20 || FightZone()) {
      ShowServerMessage(j.Alignement <= 20 ? "Votre alignement est trop bas" : "Impossible en zone pvp...");
      WindowDelay(kRefusalPause);
    } else {
      used = true;
      // Summed in 64 bits and capped at VieMax, e.g. Vie 90 plus 30 with VieMax 100 gives 100,
      // with no int32 overflow on the way.
      j.Vie = static_cast<std::int32_t>(std::min<long long>(static_cast<long long>(j.Vie) + o.Vie, j.VieMax));
      ShowGain(o.Vie, DegatGreen, "heal.png");
    }
  }
  if (o.Mag > 0) {
    used = true;
    j.CurrentMag =
        static_cast<std::int32_t>(std::min<long long>(static_cast<long long>(j.CurrentMag) + o.Mag, j.MagMax));
    ShowGain(o.Mag, DegatBlue, "mana.png");
  }
  // Only positive gains apply; each adds permanently to the attribute and counts as a use.
  auto bonus = [&](std::int16_t& attribute, std::int16_t gain) {
    if (gain <= 0) return;
    attribute = static_cast<std::int16_t>(attribute + gain);
    used = true;
  };
  bonus(j.Force, o.Force);
  bonus(j.Dext, o.Dext);
  bonus(j.Constit, o.Constit);
  bonus(j.Magie, o.Magie);

  // A scroll whose spell number names no spell reads nothing.
  if (const TMagie* spell = o.Sort > 0 ? SpellByNumber(o.Sort) : nullptr) {
    if (j.BloqueMagie) {
      ShowServerMessage("Impossible d'utiliser cet objet ici...");
    } else {
      // A scroll alone leaves used false: its slot is remembered for the spell instead of being
      // emptied here.
      Game.ParcheminEnCours = s;
      Game.SortChoisi = o.Sort - 1;
      // Target mode 1 aims at monsters; any other mode aims at players.
      const std::uint8_t kind = spell->ModeCible == 1 ? kSpriteMonster : kSpritePlayer;
      if (ControlHooks.OpenSpellTarget) ControlHooks.OpenSpellTarget(kind);
      Game.InvOrMagicOpen = false;
      Game.MenuOpen = false;
    }
  }

  if (used) {
    // The server is told which slot was used before the local slot is cleared and the flasks,
    // status and events are redrawn.
    WindowSend("90:" + Game.MsgPrefix + std::to_string(s));
    j.Inventaire[static_cast<std::size_t>(s)] = 0;
    WindowRefreshHealthFlask();
    WindowRefreshManaFlask();
    WindowRefreshStatus();
    WindowRefreshEvents();
  }
}

}  // namespace

void UtiliseObjet(int s) {
  if (s < 0 || s >= kInvSlots) return;
  const TObjet* o = ObjectByNumber(Game.Joueur.Inventaire[static_cast<std::size_t>(s)]);
  if (!o) return;
  if (o->Type == 0) {
    UseConsumable(s, *o);
  } else if (o->Type == 7) {
    // Polls before sending and reads the player data after, so the client takes the server's
    // result for a special item rather than applying it itself.
    WindowPollServer();
    WindowSend("96:" + Game.MsgPrefix + std::to_string(s));
    WindowReadPlayerInfo();
    WindowRefreshEvents();
  }
}

}  // namespace qm
