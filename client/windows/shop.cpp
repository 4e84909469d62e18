/*
 * Runs the shop window TMagasin through three modes: 0 is the Acheter/Vendre/Quitter menu, 1 the
 * buy list, 2 the sell list. The menu cursor's controller sets Mode and opens a list cursor driven
 * by CurseurAchat or CurseurVente. Both go through ListController, which ends once the shop closes
 * or its mode differs, and calls AchatMagasin or VenteMagasin on confirm. Prepare rebuilds the
 * picture and fills Objets per mode. DessineListe draws rows over it. A sale or purchase messages
 * the server and updates local gold and inventory at once.
 */
#include "client/windows/shop.h"

#include <algorithm>
#include <cmath>

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/windows/gold_sums.h"
#include "client/windows/item_rules.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"

namespace qm {
namespace {

constexpr const char* kSeparator = "',";

// Null when no shop window is registered or the registered window is not a TMagasin.
TMagasin* Shop() { return dynamic_cast<TMagasin*>(Windows.MagasinMenu.get()); }

void DrawText(SDL_Surface* image, const std::string& text, SDL_Color colour, int x, int y) {
  if (!image || text.empty()) return;
  SDL_Surface* s = RenderText(Game.Font, text, colour);
  BlitText(s, image, x, y);
  if (s) SDL_FreeSurface(s);
}

void BlitPanel(SDL_Surface* image, int w, int h, int x, int y) {
  SDL_Surface* panel = BuildWindowSurface(w, h);
  if (!panel) return;
  SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
  SDL_BlitSurface(panel, nullptr, image, &at);
  SDL_FreeSurface(panel);
}

int FreeSlots() {
  int n = 0;
  // Counts empty slots among the first kShopEntries inventory slots only.
  for (int i = 0; i < kShopEntries; ++i) n += Game.Joueur.Inventaire[static_cast<std::size_t>(i)] == 0;
  return n;
}

// The number of the first object of that name, 0 for none.
int ObjectNamed(const std::string& name) {
  const auto& list = Game.Tables.ObjectList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Nom == name) return static_cast<int>(i) + 1;
  return 0;
}

std::int32_t PriceOf(int number) {
  const TObjet* o = number > 0 ? ObjectByNumber(number) : nullptr;
  return o ? o->Prix : 0;
}

// The entry under a list cursor.
int CursorEntry(const TCurseur& c, std::int32_t first) { return first + c.Ligne; }

// Opens the list of the mode with its cursor, drawn from its first entry.
void OpenList(TMagasin& shop, std::int32_t& first, CursorController controller) {
  first = 0;
  AddToEngine(new TCurseur(std::move(controller), 316, shop.Z + 1));
  shop.DessineListe(0);
}

// The common start of a shop controller: false when the cursor is dead or
// its mode is over (the cursor is then killed).
bool ControllerLive(TCurseur& c, std::int32_t& n, int mode) {
  if (c.IsDead) {
    n = 0;
    return false;
  }
  TMagasin* shop = Shop();
  // Choosing a list changes Mode, so the menu cursor dies on its next frame, and a list cursor
  // dies whenever its mode is left.
  if (!Game.MagasinOpen || !shop || shop->Mode != mode) {
    c.Kill();
    n = -1;
    return false;
  }
  return true;
}

// The two lists share everything but the quantity, the confirm and the
// information text.
void ListController(TCurseur& c, std::int32_t& n, std::int32_t& first, int mode) {
  if (!ControllerLive(c, n, mode)) return;
  TMagasin& shop = *Shop();
  const int z = WindowZoom();
  c.X = 2 * z;
  // Cursor rows are 13 units apart from y 3, one unit below each row's text.
  c.Y = (13 * c.Ligne + 3) * z;

  const ClientSettings& k = Game.Settings;
  auto moved = [&] {
    WindowSound(kCursorSound, 1);
    n = 0;
    shop.DessineListe(first);
  };
  // On the top and bottom rows a key scrolls the list when it can; it is a
  // move all the same when the list is at its end.
  if (n >= kRepeatFrames && KeyDown(k.KUP)) {
    if (c.Ligne > 0)
      c.Ligne -= 1;
    else if (first > 0)
      first -= 1;
    // moved redraws from first, so a scroll shows in the same frame.
    moved();
  }
  if (n >= kRepeatFrames && KeyDown(k.KDOWN)) {
    if (c.Ligne < kShopRows - 1)
      c.Ligne += 1;
    else if (first < kShopLastFirst)
      first += 1;
    moved();
  }

  const int e = CursorEntry(c, first);
  const bool listed = e >= 0 && e < kShopEntries && shop.Objets[static_cast<std::size_t>(e)] > 0;
  // Quantities exist only in buy mode on a listed entry; they wrap between 0 and PlacesLibres,
  // e.g. with 3 free slots Left from 0 gives 3 and Right from 3 gives 0.
  if (mode == 1 && listed && n >= kRepeatFrames) {
    std::int32_t& q = shop.Quantites[static_cast<std::size_t>(e)];
    const bool less = KeyDown(k.KLEFT) || KeyDown(SDLK_KP_MINUS);
    const bool more = KeyDown(k.KRIGHT) || KeyDown(SDLK_KP_PLUS);
    if (less || more) {
      if (less)
        q = q > 0 ? q - 1 : shop.PlacesLibres;
      else
        q = q < shop.PlacesLibres ? q + 1 : 0;
      WindowSound(kCursorSound, 0);
      n = 0;
      shop.DessineListe(first);
    }
  }

  if (n >= kRepeatFrames && ConfirmDown()) {
    WindowSound(kConfirmSound, 1);
    std::string message;
    // An unlisted entry trades nothing and gives no message.
    if (listed) message = mode == 1 ? AchatMagasin(shop, e) : VenteMagasin(shop, e);
    // n is set to 1 rather than 0, so the information lines below do not overwrite the result
    // message in this frame.
    n = 1;
    if (!message.empty() && Shop()) {
      shop.DessineListe(first);
      shop.Write(message, 1, 184);
    }
  }

  // n is 0 only right after a move or a quantity change, so the information lines are written once
  // per action.
  if (n == 0 && listed) {
    const int number = shop.Objets[static_cast<std::size_t>(e)];
    if (mode == 1) {
      shop.Write(BuyInformation(number, shop.Quantites[static_cast<std::size_t>(e)]), 1, 184);
      // The requirement text takes the 0-based index, hence number minus one.
      shop.Write(TexteConditionObjet(number - 1), 1, 210);
    } else {
      shop.Write(SellInformation(number), 1, 184);
    }
  }
  CountUp(n, kRepeatFrames);
}

}  // namespace

// Traced: "Title','Sword','Shield'" gives the title "Title" and the names "Sword" and "Shield". A
// definition without a separator gives no title and no names, and names beyond kShopEntries are
// dropped.
ShopDefinition ParseShopDefinition(const std::string& definition) {
  ShopDefinition d;
  const auto head = definition.find(kSeparator);
  if (head == std::string::npos) return d;
  d.Title = definition.substr(0, head);
  std::string rest = definition.substr(head + 2);
  while (!rest.empty() && d.Names.size() < static_cast<std::size_t>(kShopEntries)) {
    rest.erase(0, 1);  // the opening quote
    const auto end = rest.find(kSeparator);
    if (end == std::string::npos) {
      if (!rest.empty()) rest.pop_back();  // the closing quote
      d.Names.push_back(rest);
      break;
    }
    d.Names.push_back(rest.substr(0, end));
    rest.erase(0, end + 2);
  }
  return d;
}

TMagasin::TMagasin(const std::string& definition) : TSprite("", 0, 0), Definition(definition) {
  const int z = WindowZoom();
  PlaceWindow(*this, 0, 0, 320, 240, kZMainWindow, z);
  Mode = 0;
  // Registered here so the controllers' Shop() lookup finds this window.
  Windows.MagasinMenu = this;
  Prepare();
}

void TMagasin::Prepare() {
  const int z = WindowZoom();
  if (Image) SDL_FreeSurface(Image);
  Image = BuildWindowSurface(W, H);
  // Bottom panel, 60 units high at y 180, for the gold line and the messages.
  if (Image) BlitPanel(Image, W, 60 * z, 0, 180 * z);

  // The definition is parsed again on every Prepare; nothing of it is stored.
  const ShopDefinition d = ParseShopDefinition(Definition);
  if (Mode == 0) {
    const std::string& title = d.Title;
    // The box is as wide as the title when the title has more than 7 characters, else as wide as
    // "Acheter".
    const int w = TextWidth(Game.Font, title.size() > 7 ? title : "Acheter");
    if (SDL_Surface* box = BuildWindowSurface(w + 10 * z, 57 * z)) {
      DrawText(box, title, TextWhite, 5 * z, 2 * z);
      DrawText(box, "Acheter", TextWhite, 5 * z, 15 * z);
      DrawText(box, "Vendre", TextWhite, 5 * z, 28 * z);
      DrawText(box, "Quitter", TextWhite, 5 * z, 41 * z);
      if (Image) {
        SDL_Rect at{static_cast<Sint16>(160 * z - (w + 10) / 2), static_cast<Sint16>(160 * z), 0, 0};
        SDL_BlitSurface(box, nullptr, Image, &at);
      }
      SDL_FreeSurface(box);
    }
    // Cursor width in units: the box text width plus 6 units.
    AddToEngine(new TCurseur(CurseurMenuMagasin, (w + 6 * z) / z, Z + 1));
  } else if (Mode == 1) {
    // Free slots are recounted whenever the buy list is prepared; they bound the quantities
    // chosen.
    PlacesLibres = FreeSlots();
    for (std::size_t k = 0; k < d.Names.size(); ++k) {
      const int number = ObjectNamed(d.Names[k]);
      // A name with no matching object leaves its entry as it was.
      if (number > 0) Objets[k] = number;
    }
  } else if (Mode == 2) {
    // In sell mode entry e is inventory slot e, which VenteMagasin relies on when it sends e.
    for (int i = 0; i < kShopEntries; ++i)
      Objets[static_cast<std::size_t>(i)] = Game.Joueur.Inventaire[static_cast<std::size_t>(i)];
  }
}

void TMagasin::DessineListe(int first) {
  // Prepare rebuilds the picture first, so the rows land on a clean image.
  Prepare();
  for (int r = 0; r < kShopRows; ++r) {
    const int e = first + r;
    if (e < 0 || e >= kShopEntries) continue;
    const int number = Objets[static_cast<std::size_t>(e)];
    const TObjet* o = number > 0 ? ObjectByNumber(number) : nullptr;
    if (!o) continue;
    std::string text = o->Nom;
    if (!o->Description.empty()) text += " : " + o->Description;
    // E.g. a quantity of 2 gives "+/- 2 " before the name.
    if (Mode == 1) text = "+/- " + std::to_string(Quantites[static_cast<std::size_t>(e)]) + " " + text;
    const int z = WindowZoom();
    DrawText(Image, text, CouleurObjet(number - 1), 4 * z, (13 * r + 2) * z);
  }
  // The up arrow shows once the list is scrolled, the down arrow while first is below
  // kShopLastFirst.
  PlaceArrows(305, 5, 170, Z, first > 0, first < kShopLastFirst);
  Write("Or disponible : " + std::to_string(Game.Joueur.Gold), 4, 197);
}

void TMagasin::Write(const std::string& text, int x, int y) {
  const int z = WindowZoom();
  DrawText(Image, text, TextWhite, x * z, y * z);
}

void TMagasin::Draw() {
  DrawWindowImage(*this);
  CloseWindowIf(*this, Game.MagasinOpen, true);
}

void CurseurMenuMagasin(TCurseur& c) {
  std::int32_t& n = Windows.CompteurMenuMagasin;
  if (!ControllerLive(c, n, 0)) return;
  TMagasin& shop = *Shop();
  const int z = WindowZoom();
  c.X = 160 * z - (c.W + 4 * z) / 2 + 2 * z + 5 * (z - 1);
  c.Y = (176 + 13 * c.Ligne) * z;

  const ClientSettings& k = Game.Settings;
  if (n >= kRepeatFrames && KeyDown(k.KUP) && c.Ligne > 0) {
    c.Ligne -= 1;
    WindowSound(kCursorSound, c.Ligne);
    n = 0;
  }
  // Three menu rows: 0 buy, 1 sell, 2 quit.
  if (n >= kRepeatFrames && KeyDown(k.KDOWN) && c.Ligne < 2) {
    c.Ligne += 1;
    WindowSound(kCursorSound, c.Ligne);
    n = 0;
  }
  if (n >= kRepeatFrames && ConfirmDown()) {
    WindowSound(kConfirmSound, 1);
    if (c.Ligne == 2) {
      Game.MagasinOpen = false;
    } else {
      // Row 0 gives mode 1 and row 1 gives mode 2, the modes the list controllers expect.
      shop.Mode = c.Ligne + 1;
      shop.Prepare();
      if (shop.Mode == 1)
        OpenList(shop, Windows.PremiereLigneAchat, CurseurAchat);
      else
        OpenList(shop, Windows.PremiereLigneVente, CurseurVente);
    }
    n = -1;
  }
  CountUp(n, kRepeatFrames);
}

void CurseurAchat(TCurseur& c) { ListController(c, Windows.CompteurAchat, Windows.PremiereLigneAchat, 1); }
void CurseurVente(TCurseur& c) { ListController(c, Windows.CompteurVente, Windows.PremiereLigneVente, 2); }

std::string AchatMagasin(TMagasin& shop, int e) {
  if (e < 0 || e >= kShopEntries) return {};
  // This first check uses the local inventory, before the poll.
  if (FreeSlots() == 0) return "Votre inventaire est plein!";
  WindowPollServer();
  WindowReadPlayerInfo();
  const std::int32_t q = shop.Quantites[static_cast<std::size_t>(e)];
  if (q <= 0) return {};
  // The player data just read may hold fewer free slots than were counted
  // when the quantity was chosen: a purchase that no longer fits is refused.
  shop.PlacesLibres = FreeSlots();
  if (q > shop.PlacesLibres) return "Votre inventaire est plein!";
  const int number = shop.Objets[static_cast<std::size_t>(e)];
  // 64 bits: up to 100 objects at a 32-bit price; a negative price is free.
  const std::int64_t cost = static_cast<std::int64_t>(q) * std::max<std::int32_t>(0, PriceOf(number));
  std::int64_t& gold = Game.Joueur.Gold;
  if (cost > gold) return "Vous n'etes pas suffisament riche...";
  // The server gets the 0-based object index and the quantity.
  WindowSend("216:" + Game.MsgPrefix + std::to_string(number - 1) + "," + std::to_string(q));
  // The gold left after SubtractGold is floored at 0.
  gold = std::max<std::int64_t>(0, SubtractGold(gold, cost));
  int left = q;
  // The first q empty slots take the object locally, the count just checked against PlacesLibres.
  for (int i = 0; i < kShopEntries && left > 0; ++i) {
    auto& slot = Game.Joueur.Inventaire[static_cast<std::size_t>(i)];
    if (slot != 0) continue;
    slot = static_cast<std::int16_t>(number);
    --left;
  }
  shop.PlacesLibres = FreeSlots();
  // Other quantities reset; the bought one is capped to the slots still free, e.g. buying 2 with 2
  // free leaves 0.
  for (int i = 0; i < kShopEntries; ++i)
    if (i != e) shop.Quantites[static_cast<std::size_t>(i)] = 0;
  auto& bought = shop.Quantites[static_cast<std::size_t>(e)];
  bought = std::min(bought, shop.PlacesLibres);
  WindowRefreshStatus();
  return "Bon achat!";
}

std::string VenteMagasin(TMagasin&, int e) {
  if (e < 0 || e >= kShopEntries) return {};
  WindowPollServer();
  // What the slot holds now: the poll may have changed it since the list
  // was drawn, and the server pays for what it finds there.
  auto& slot = Game.Joueur.Inventaire[static_cast<std::size_t>(e)];
  if (slot <= 0) return {};
  // The server gets the slot index e.
  WindowSend("192:" + Game.MsgPrefix + std::to_string(e));
  // Paid locally at a tenth of the price of what the slot holds now.
  Game.Joueur.Gold = AddGold(Game.Joueur.Gold, SalePrice(PriceOf(slot)));
  slot = 0;
  WindowRefreshStatus();
  return "Voila votre argent!";
}

std::string BuyInformation(int number, std::int32_t quantity) {
  const std::int64_t price = PriceOf(number);
  if (quantity > 1)
    return "Je vous vends ces objets pour " + std::to_string(price * quantity) + " Piece d'or!";
  return "Je vous vends cet objet pour " + std::to_string(price) + " Pi\xE8" "ces d'or!";
}

std::string SellInformation(int number) {
  return "Je vous ach\xE8" "te cet objet pour " + std::to_string(SalePrice(PriceOf(number))) + " Pi\xE8" "ces d'or!";
}

// Truncates toward zero: 255 gives 25, and -15 gives -1.
std::int64_t SalePrice(std::int32_t price) { return static_cast<std::int64_t>(std::trunc(price * 0.1)); }

}  // namespace qm
