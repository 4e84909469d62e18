// What the game windows keep for the whole run: the message history, the
// live windows the other windows and the frame loop refer to, the scroll
// arrows of the list window on screen, and each controller's key-repeat
// counter (kept between calls and between openings of its window).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TFleche;

struct WindowState {
  // The message log's lines, oldest first (each may begin with a "[n]" tag).
  std::vector<std::string> ChatHistory;

  // Live windows: references only, nil once the engine released them.
  SpriteRef<TSprite> MenuWindow;
  SpriteRef<TSprite> InvMenu, InvSelect, InvSuppr;
  SpriteRef<TSprite> EchangeMenu;  // the trade window
  // The scroll arrows of the one list window that shows them.
  SpriteRef<TFleche> FlecheHaut, FlecheBas;

  // First visible row of the inventory grid, 0 to 17.
  std::int32_t PremiereLigneInv = 0;

  // The shop and the chest: their live windows, the first visible entries
  // of the shop's buy and sell lists, and the counters of their controllers.
  SpriteRef<TSprite> MagasinMenu, CoffreMenu;
  std::int32_t PremiereLigneAchat = 0, PremiereLigneVente = 0;
  std::int32_t CompteurMenuMagasin = 0, CompteurAchat = 0, CompteurVente = 0;
  std::int32_t CompteurOrJoueur = 0, CompteurCoffreOr = 0;
  std::int32_t CompteurCoffreInventaire = 0, CompteurCoffreGrille = 0;
  // The spell list, its first visible row (0 to 33) and its controller's
  // counter; the spell target cursor's counter, and the object the scroll
  // being read was when its cursor opened (0: a known spell).
  SpriteRef<TSprite> MagieMenu;
  std::int32_t PremiereLigneMagie = 0;
  std::int32_t CompteurMagie = 0;
  std::int32_t CompteurSort = 0;
  std::int32_t ParcheminObjet = 0;

  // Key-repeat counters, one per controller.
  std::int32_t CompteurMenu = 0;
  std::int32_t CompteurQuestion = 0;
  std::int32_t CompteurEchange = 0;
  // The trade request box, and the trade window's three lists (one counter,
  // so that a key held over a change of list does not act on the new one).
  std::int32_t CompteurDemandeEchange = 0;
  std::int32_t CompteurListeEchange = 0;
  std::int32_t CompteurInventaire = 0;
  std::int32_t CompteurInvSelect = 0;
  std::int32_t CompteurSupprimer = 0;

  // The equip comparison window and the character sheet, with their
  // controllers' counters.
  SpriteRef<TSprite> InvEquip, StatsMenu;
  std::int32_t CompteurEquiper = 0;
  std::int32_t CompteurDesequiper = 0;
  std::int32_t CompteurStatsPoints = 0;
  std::int32_t CompteurStatsEquipement = 0;
};

extern WindowState Windows;

}  // namespace qm
