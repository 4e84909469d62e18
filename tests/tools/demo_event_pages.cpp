#include "tests/tools/demo_event_pages.h"

namespace qm::test::demo {
namespace {

PageFixture ObjectPage(const std::string& name, int x, int y, int sheetX) {
  PageFixture p;
  p.Name = name;
  p.CaseX = x;
  p.CaseY = y;
  p.X = sheetX;
  p.Chipset = "Chipset\\objets.png";
  p.Bloquant = true;
  return p;
}

}  // namespace

std::vector<PageFixture> SignPages() {
  PageFixture notice = ObjectPage("Panneau", kSignX, kSignY, 0);
  notice.Conditions = {std::string("Serveur[") + kSignVariable + "]=" + kSignVariableValue, "Appuie sur bouton"};
  notice.Commands = {"Message('Bienvenue \xE0 Quellmark ! Le portail \xE0 l'est m\xE8ne \xE0 la for\xEAt.')"};
  // Taken down while the server says so: nothing shows, nothing blocks.
  PageFixture none = ObjectPage("Panneau", kSignX, kSignY, 0);
  none.Visible = false;
  none.Bloquant = false;
  return {notice, none};
}

// The villager stands by the road, two rows north of it, and asks a question; the
// answer picks what he says next. Warned of the wolves, the player gets a
// potion and the server remembers the warning ("prevenu"). A seasoned
// player is greeted instead.
std::vector<PageFixture> VillagerPages() {
  PageFixture villager = ObjectPage("Villageois", kVillagerX, kVillagerY, 0);
  villager.Chipset = "Chipset\\villageois.png";
  villager.W = 24;
  villager.H = 32;
  villager.TypeAnim = 1;
  villager.Direction = 2;
  PageFixture veteran = villager;
  veteran.Conditions = {"%Lvl%>=10", "Appuie sur bouton"};
  veteran.Commands = {"Message('Te voil\xE0 aguerri, %Name%. Les loups te craignent.')"};
  villager.Conditions = {"Appuie sur bouton"};
  villager.Commands = {"InputQue('Bonjour ! Tu cherches la for\xEAt ?','Oui','Non')",
                       "OnResult('Oui')",
                       "Message('Suis la route vers l'est : le portail est au bout.')",
                       "OnResult('Non')",
                       "Message('Alors prends garde : les loups r\xF4" "dent au sud-est.')",
                       "AddObject(Potion de vie)",
                       "Serveur[prevenu]=1",
                       "QueryEnd"};
  return {veteran, villager};
}

// The well: leaning over it from the south (facing up) shows a reflection;
// from its sides or from the north it asks how many coins the player throws
// in and answers with the number.
std::vector<PageFixture> WellPages() {
  PageFixture leaning = ObjectPage("Puits", kWellX, kWellY, 64);
  leaning.Conditions = {"%Direction%=0", "Appuie sur bouton"};
  leaning.Commands = {"Message('Tu te penches sur le puits : ton reflet te regarde.')"};
  PageFixture well = ObjectPage("Puits", kWellX, kWellY, 64);
  well.Conditions = {"Appuie sur bouton"};
  well.Commands = {"Variable[1]=InputString('Combien de pi\xE8" "ces jettes-tu dans le puits ?')",
                   "Message('Plouf ! Variable[1] pi\xE8" "ce(s) au fond de l'eau fra\xEE" "che.')"};
  return {leaning, well};
}

std::vector<PageFixture> PrairieConditionPages() {
  std::vector<PageFixture> all;
  for (auto pages : {SignPages(), VillagerPages(), WellPages()}) all.insert(all.end(), pages.begin(), pages.end());
  return all;
}

PageFixture ShopkeeperPage() {
  PageFixture shopkeeper = ObjectPage("Marchand", kShopkeeperX, kShopkeeperY, 0);
  shopkeeper.Chipset = "Chipset\\villageois.png";
  shopkeeper.W = 24;
  shopkeeper.H = 32;
  shopkeeper.Direction = 2;
  shopkeeper.Conditions = {"Appuie sur bouton"};
  shopkeeper.Commands = {kShopDefinition};
  return shopkeeper;
}

PageFixture ChestPage() {
  PageFixture chest = ObjectPage("Coffre", kChestX, kChestY, 48);
  chest.Conditions = {"Appuie sur bouton"};
  chest.Commands = {"Coffre('Coffre de la for\xEA" "t')"};
  return chest;
}

}  // namespace qm::test::demo
