// What the item windows (inventory, shop, trade, chest) say about an object
// for the player: the colour of its name, the requirements it fails, and
// whether the player may use it.
#pragma once

#include <SDL.h>

#include <string>

namespace qm {

struct TObjet;
struct PlayerRecord;
struct TClasse;

inline constexpr SDL_Color ItemPaleYellow{255, 255, 192, 0};

// Colour of an object's name (object index = number - 1): black when the
// object is for another class, red when the player lacks an attribute or
// the level, pale yellow when it gives an attribute bonus, else white. An
// index that names no object gives white.
SDL_Color CouleurObjet(int objectIndex);
SDL_Color CouleurObjet(const TObjet& o, const PlayerRecord& p);

// The requirements the player fails: "ne convient pas aux " + the player's
// class name, or "nécessite " followed by "+n Force ", "+n Dext ", "+n Const ",
// "+n Magie ", "+n Lvl" for each attribute below its requirement; '' when the
// object suits the player (and for an index that names no object).
std::string TexteConditionObjet(int objectIndex);
std::string TexteConditionObjet(const TObjet& o, const PlayerRecord& p, const TClasse& classe);

// The line under an item grid for an object (number): its name with the
// requirements it fails, else with its description, else alone; '' for a
// number that names no object.
std::string TexteInformationObjet(int objectNumber);

// The object suits the player's class and every requirement is met.
bool ObjetUtilisable(const TObjet& o, const PlayerRecord& p);

}  // namespace qm
