// The shop and chest windows over outside data. The first byte picks the
// rows, quantities and slots acted on; the first line after it is a shop
// definition, the second a chest title typed into the chest's amount as keys;
// the rest is what the server sends while the windows trade (the poll answer
// they let in and the player data the purchase reads again), scripted as in
// fuzz_support. The same byte picks the shop's mode (buy or sell) and the
// chest's mode (one of its four controllers); the picked mode draws and acts.
// One mode per input, not all of them: drawing a window is most of the cost.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/game/dispatcher.h"
#include "client/graphics/pictures.h"
#include "client/state/game_state.h"
#include "client/state/key_state.h"
#include "client/windows/chest.h"
#include "client/windows/shop.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/quiet_hooks.h"
#include "tests/server/in_process_client.h"
#include "tests/tools/picture_fixtures.h"

namespace {

struct Skin {
  SDL_Surface* System = nullptr;
  TTF_Font* Font = nullptr;
  Skin() {
    using namespace qm::test;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) __builtin_trap();
    const std::string dir = qm::fuzz::FreshFolder();
    WritePng(dir + "System.png", SystemSkin());
    System = qm::LoadImage(dir + "System.png", true);
    Font = TTF_OpenFont(FreeSansFontPath().c_str(), 10);
    if (!System || !Font) __builtin_trap();
  }
};

qm::DataTables Goods() {
  qm::DataTables t;
  const char* names[] = {"Potion", "Ether", "Epee", "Bouclier"};
  const std::int32_t prices[] = {15, 9, 2000000000, -100};
  for (int i = 0; i < 4; ++i) {
    qm::TObjet o;
    o.Nom = names[i];
    o.Prix = prices[i];
    o.Type = static_cast<std::int16_t>(i);
    t.ObjectList.push_back(o);
  }
  return t;
}

void QuietHooks() {
  qm::WindowHooks.PlaySound = [](const std::string&, int) {};
  qm::WindowHooks.RefreshEvents = [] {};
  qm::fuzz::Quiet(qm::DispatchHooks);
}

// One controller call with confirm held and its counter ready.
void Confirm(qm::CursorController controller, std::int32_t& counter, int row, int column) {
  auto* cursor = new qm::TCurseur(controller, 20, 0);
  cursor->Ligne = row;
  cursor->Colonne = column;
  counter = qm::kRepeatFrames;
  qm::SetKey(qm::Game, qm::Game.Settings.KRETURN, 1);
  controller(*cursor);
  qm::Game.KeyState.fill(0);
  cursor->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static Skin skin;
  static const qm::DataTables goods = Goods();
  qm::test::ResetClientGlobals();
  qm::Game.AppDir = qm::fuzz::FreshFolder();
  qm::Game.Clk = &qm::fuzz::FuzzClock();
  qm::Game.SystemSurface = skin.System;
  qm::Game.Font = skin.Font;
  qm::Game.Tables = goods;
  qm::Game.PlayerName = "Arthur";
  qm::Game.MsgPrefix = "Arthur,1,";
  qm::Game.NameMap = "Arthur,1";
  qm::Game.Joueur.Gold = 5000;
  qm::Game.Joueur.Banque = 70;
  qm::Game.Joueur.Inventaire[0] = 1;
  qm::Game.Joueur.Coffre[0] = 2;
  QuietHooks();

  const std::uint8_t pick = data[0];
  const std::string text = qm::fuzz::AsText(data + 1, size - 1);
  const auto first = text.find('\n');
  const std::string definition = text.substr(0, first);
  std::string title, script;
  if (first != std::string::npos) {
    const auto second = text.find('\n', first + 1);
    title = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) script = text.substr(second + 1);
  }
  qm::Game.Link = qm::fuzz::MemoryConnection(qm::fuzz::ServerBytes(script), 1 + pick % 5);
  qm::Game.Poll.PollPending = (pick & 0x80) != 0;

  auto* shop = new qm::TMagasin(definition);
  qm::Game.MagasinOpen = true;
  const int entry = pick % qm::kShopEntries;
  const int shopMode = 1 + ((pick >> 4) & 1);
  shop->Mode = shopMode;
  shop->Quantites[static_cast<std::size_t>(entry)] = pick % 7;
  shop->DessineListe(entry % (qm::kShopLastFirst + 1));
  const std::string said = shopMode == 1 ? qm::AchatMagasin(*shop, entry) : qm::VenteMagasin(*shop, entry);
  shop->Write(said, 1, 184);
  shop->Write(qm::BuyInformation(shop->Objets[static_cast<std::size_t>(entry)], pick), 1, 184);
  qm::KillArrows();
  shop->Release();

  auto* chest = new qm::TCoffre(title);
  qm::Game.CoffreOpen = true;
  for (char c : title) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = static_cast<SDLKey>(static_cast<unsigned char>(c));
    key.key.keysym.unicode = static_cast<unsigned char>(c);
    qm::ChestAmountKey(key);
  }
  const qm::CursorController controllers[] = {qm::CurseurOrJoueur, qm::CurseurCoffreOr, qm::CurseurCoffreInventaire,
                                              qm::CurseurCoffreGrille};
  std::int32_t* counters[] = {&qm::Windows.CompteurOrJoueur, &qm::Windows.CompteurCoffreOr,
                              &qm::Windows.CompteurCoffreInventaire, &qm::Windows.CompteurCoffreGrille};
  const int chestMode = (pick >> 5) & 3;
  chest->Mode = chestMode;
  chest->PremiereLigneInv = pick % (qm::kChestInvLastFirst + 1);
  chest->PremiereLigneCoffre = pick % (qm::kChestLastFirst + 1);
  chest->Redessine();
  Confirm(controllers[chestMode], *counters[chestMode], pick % qm::kChestRows, pick & 1);
  qm::KillArrows();
  chest->Release();

  qm::Game.Link.reset();
  qm::Game.SystemSurface = nullptr;
  qm::Game.Font = nullptr;
  qm::test::ResetClientGlobals();
  return 0;
}
