#include "tests/tools/demo_world.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include "shared/crc32.h"
#include "shared/file_names.h"
#include "shared/ini_file.h"
#include "tests/tools/demo_event_pages.h"
#include "tests/tools/demo_pictures.h"
#include "tests/tools/demo_sounds.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm::test::demo {
namespace {

// One character per cell: the ground tile and, for some, a tile over it.
TileFixture TileOf(char c) {
  switch (c) {
    case '.': return {1, 1, 0, 0};  // grass
    case ',': return {2, 1, 0, 0};  // grass with flowers
    case '=': return {3, 1, 0, 0};  // path
    case 's': return {4, 1, 0, 0};  // sand
    case '~': return {5, 1, 0, 0};  // water
    case 'g': return {6, 1, 0, 0};  // forest floor
    case 'c': return {7, 1, 0, 0};  // cave floor
    case 'b': return {8, 1, 0, 0};  // bridge
    case '#': return {1, 2, 0, 0};  // stone wall
    case 'W': return {2, 2, 0, 0};  // cave wall
    case 'T': return {1, 1, 1, 3};  // tree on grass
    case 't': return {6, 1, 1, 3};  // tree on forest floor
    case 'o': return {1, 1, 2, 3};  // rock on grass
    case 'r': return {7, 1, 2, 3};  // rock on cave floor
    case 'u': return {1, 1, 3, 3};  // bush
    case 'f': return {1, 1, 4, 3};  // fence
    case '|': return {6, 1, 4, 3};  // fence on forest floor: the shopkeeper's counter
    case '*': return {1, 1, 5, 3};  // tall flowers (passable)
    case 'x': return {7, 1, 6, 3};  // crystal
    case 'k': return {6, 1, 7, 3};  // stump
    case 'm': return {6, 1, 8, 3};  // mushrooms (passable)
    default: throw std::logic_error(std::string("unknown map character ") + c);
  }
}

MapModel FromRows(const std::string& name, const std::vector<std::string>& rows) {
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows.front().size());
  MapModel m = PlainMapModel(name, w, h);
  m.Record.Chipset = kTileSetItem;
  m.TileColumns = kTileColumns;
  m.TileRows = kTileRows;
  m.Blocks.assign(static_cast<std::size_t>(2) * kTileColumns * kTileRows, 1);
  for (int c = 1; c <= kTileColumns; ++c)
    for (int r = 1; r <= kTileRows; ++r) {
      m.Block(0, c - 1, r - 1) = GroundTilePassable(c, r) ? 1 : 0;
      m.Block(1, c - 1, r - 1) = UpperTilePassable(c, r) ? 1 : 0;
    }
  for (int y = 0; y < h; ++y) {
    if (static_cast<int>(rows[static_cast<std::size_t>(y)].size()) != w)
      throw std::logic_error(name + ": row " + std::to_string(y) + " is not " + std::to_string(w) + " wide");
    for (int x = 0; x < w; ++x) m.Tile(x, y) = TileOf(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
  }
  return m;
}

PageFixture Page(const std::string& name, int x, int y) {
  PageFixture p;
  p.Name = name;
  p.CaseX = x;
  p.CaseY = y;
  p.Chipset = "Chipset\\objets.png";
  return p;
}

PageFixture Portal(int x, int y, const std::string& to, int tx, int ty) {
  PageFixture p = Page("Portail", x, y);
  p.X = 16;
  p.Couche = 2;  // under the characters: the player walks onto it
  p.Conditions = {"En contact"};
  p.Commands = {"Teleport(" + to + "," + std::to_string(tx) + "," + std::to_string(ty) + ")"};
  return p;
}

PageFixture Sign(int x, int y, const std::string& text) {
  PageFixture p = Page("Panneau", x, y);
  p.Bloquant = true;
  p.Conditions = {"Appuie sur bouton"};
  p.Commands = {"Message('" + text + "')"};
  return p;
}

MapModel Prairie() {
  MapModel m = FromRows("Prairie", {
                                       "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
                                       "T....,........=.....~~~~~~...T",
                                       "T..*..........=....~~~~~~~~..T",
                                       "T....ffffffff.=....~~~~~~~~..T",
                                       "T....f......f.=.....~~bb~~...T",
                                       "T..,.f......f.=.......==.....T",
                                       "T....f......f.=.......==..,..T",
                                       "T....fff..fff.=.......==.....T",
                                       "T.............=.......==..u..T",
                                       "T..u.......u.u=..u.u..==.....T",
                                       "T=============================",
                                       "T.......,.....=..............T",
                                       "T.....o.......=.......,......T",
                                       "T.............=..............T",
                                       "T..,....*.....=........o.....T",
                                       "T.............=.............,T",
                                       "T.....u.......=..............T",
                                       "T.......,u.u..=.......u......T",
                                       "T.............=..............T",
                                       "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
                                   });
  // The bushes below the sides of the sign, the villager and the well keep
  // anyone from standing beside them across two rows.
  m.Record.Musique = "Sound\\prairie.wav";
  m.Pages = {Portal(kPortalX, kPortalY, "Foret", 2, 9)};
  for (const PageFixture& p : PrairieConditionPages()) m.Pages.push_back(p);
  return m;
}

MapModel Foret() {
  MapModel m = FromRows("Foret", {
                                     "tttttttttttttttttttttttt",
                                     "tggggtggggmgggggtggg###t",
                                     "tgkggggggggggggggggg#c#t",
                                     "tgggggtgggggtggmgggggggt",
                                     "tggmgggggggggggggggtgggt",
                                     "tgggggggtggggggkgggggggt",
                                     "tggggggggggg=ggggggggggt",
                                     "tggtgggggggg=gggggtggggt",
                                     "tggg|||ggkgk=ggggggggggt",
                                     "=============ggggggmgggt",
                                     "tgggggmggggggggggggggggt",
                                     "tggtkgkgggggggtgggkggggt",
                                     "tggggggggtgggggggggggggt",
                                     "tgggkgggggggggggggtggggt",
                                     "tggggggggggggmgggggggggt",
                                     "tgtgggggggtgggggggggtggt",
                                     "tggggggggggggggggggggggt",
                                     "tttttttttttttttttttttttt",
                                 });
  // The sign north of the road and the chest south of it have stumps below
  // their sides, the shopkeeper his counter: no one stands beside them
  // across two rows.
  m.Record.Musique = "Sound\\foret.wav";
  m.Record.Effect = 4;  // rain
  m.Pages = {Portal(0, 9, "Prairie", 26, 10), Portal(21, 2, "Grotte", 3, 9),
             Sign(kForestSignX, kForestSignY, "La grotte au nord-est est sombre. Gare aux araign\xE9" "es !")};
  for (const PageFixture& p : {demo::ShopkeeperPage(), demo::ChestPage()}) m.Pages.push_back(p);
  return m;
}

MapModel Grotte() {
  MapModel m = FromRows("Grotte", {
                                      "WWWWWWWWWWWWWWWW",
                                      "WccccccWcccccccW",
                                      "WcxcccccccccrccW",
                                      "WcccccccccccccxW",
                                      "WccrcccWWWcccccW",
                                      "WcccccccWccccxcW",
                                      "WccccccccccccccW",
                                      "WcxcccrccccrcccW",
                                      "WccccccccccccccW",
                                      "WccccccccccWcccW",
                                      "WccccccccxcccccW",
                                      "WWcWWWWWWWWWWWWW",
                                  });
  m.Record.Musique = "Sound\\grotte.wav";
  m.Record.Effect = 1;  // darkness
  // The way out, in a notch of the south wall: entered only straight down.
  m.Pages = {Portal(2, 11, "Foret", 21, 4)};
  return m;
}

void Save(const std::string& path, const std::string& bytes) {
  const auto slash = path.rfind('/');
  if (slash != std::string::npos) {
    // Every folder on the way.
    for (std::size_t at = path.find('/', 1); at != std::string::npos && at <= slash; at = path.find('/', at + 1))
      ::mkdir(path.substr(0, at).c_str(), 0755);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string Png(const IndexedPicture& p) {
  TempDir tmp;
  WritePng(tmp / "p.png", p);
  return ReadFile(tmp / "p.png");
}

std::string Jpeg(const RgbPicture& p) {
  TempDir tmp;
  WriteJpeg(tmp / "p.jpg", p, 90);
  return ReadFile(tmp / "p.jpg");
}

}  // namespace

std::vector<MapModel> Maps() { return {Prairie(), Foret(), Grotte()}; }

TablesFixture Tables() {
  TablesFixture t;
  const std::vector<MapModel> maps = Maps();
  for (std::size_t i = 0; i < maps.size(); ++i) AddMapTables(t, maps[i], static_cast<std::int32_t>(i));
  // No map has a background, which the table says with an empty name for
  // each: an empty table file would be deleted and fetched again every time.
  for (std::size_t i = 0; i < maps.size(); ++i) {
    if (maps[i].Fond.empty()) t.Fonds.push_back(FondFixture{static_cast<std::int32_t>(i), ""});
  }

  // The names fit the inventory's 75 units with a quick key's "A:" in front
  // and the chest's 70 units.
  ObjectFixture potion;
  potion.Nom = "Potion de vie";
  potion.Description = "Rend 20 points de vie.";
  potion.Vie = 20;
  potion.Prix = 10;
  ObjectFixture sword;
  sword.Nom = "Ep\xE9" "e courte";
  sword.Description = "Une lame l\xE9g\xE8re et bien \xE9quilibr\xE9" "e.";
  sword.Type = 1;
  sword.Dommages = 3;
  sword.Prix = 40;
  sword.ReqForce = 5;
  ObjectFixture shield;
  shield.Nom = "Ecu de bois";
  shield.Description = "Arr\xEAte les crocs les moins d\xE9termin\xE9s.";
  shield.Type = 5;
  shield.Defense = 2;
  shield.Prix = 30;
  ObjectFixture cape;
  cape.Nom = "Cape velue";
  cape.Description = "En peau de loup, un peu odorante.";
  cape.Type = 4;
  cape.Defense = 1;
  cape.Constit = 1;
  cape.Prix = 25;
  ObjectFixture mana;
  mana.Nom = "Fiole bleue";
  mana.Description = "Rend 15 points de magie.";
  mana.Mag = 15;
  mana.Prix = 12;
  ObjectFixture scroll;
  scroll.Nom = "Parchemin";
  scroll.Description = "Lance une \xE9tincelle, une seule fois.";
  scroll.Sort = 2;
  scroll.Prix = 15;
  t.Objects = {potion, sword, shield, cape, mana, scroll};

  // Equipment: a second weapon to put on in place of the sword.
  ObjectFixture axe;
  axe.Nom = "Hache";
  axe.Description = "Lourde, elle se manie \xE0 deux mains.";
  axe.Type = 2;
  axe.Force = 2;
  axe.Dommages = 5;
  axe.Prix = 60;
  t.Objects.push_back(axe);
  if (t.Objects.size() != static_cast<std::size_t>(kSecondWeapon))
    throw std::logic_error("the second weapon is not object " + std::to_string(kSecondWeapon));

  MonsterFixture wolf;
  wolf.Nom = "Loup";
  wolf.Chipset = "Chipset\\loup.png";
  wolf.SonAttaque = "Sound\\grogne.wav";
  wolf.SonBlessure = "Sound\\aie.wav";
  wolf.SonConcentration = "Sound\\magie.wav";
  MonsterFixture spider = wolf;
  spider.Nom = "Araignee";
  spider.Chipset = "Chipset\\araignee.png";
  spider.SonAttaque = "Sound\\stridule.wav";
  MonsterFixture bat = wolf;
  bat.Nom = "ChauveSouris";
  bat.Chipset = "Chipset\\chauvesouris.png";
  bat.SonAttaque = "Sound\\stridule.wav";
  t.Monsters = {wolf, spider, bat};

  SpellFixture heal;
  heal.Nom = "Soin";
  heal.Description = "Soigne 15 points de vie.";
  heal.Animation = "Chipset\\soin.png";
  heal.Son = "Sound\\Holy2.wav";
  heal.AnimW = 48;
  heal.AnimH = 56;
  heal.AnimDX = -12;
  heal.AnimDY = -24;
  heal.AnimDuree = 42;
  heal.CoutMana = 5;
  heal.ModeCible = 0;
  // Casting at a target hides the caster for these frames: three phases of
  // three, over in a blink.
  heal.AnimLanceur = 9;
  SpellFixture spark = heal;
  spark.Nom = "Etincelle";
  spark.Description = "Une d\xE9" "charge qui mord la cible.";
  spark.Animation = "Chipset\\etincelle.png";
  spark.Son = "Sound\\magie.wav";
  spark.CoutMana = 4;
  spark.ModeCible = 1;
  t.Spells = {heal, spark};
  return t;
}

std::vector<ClassFixture> Classes() {
  ClassFixture warrior;
  warrior.Nom = "Guerrier";
  warrior.CoefAttaque = 3;
  warrior.CoefDefense = 2;
  warrior.CoefDommages = 2;
  warrior.CoefVieMax = 4;
  warrior.CoefMagMax = 1;
  ClassFixture mage = warrior;
  mage.Nom = "Mage";
  mage.CoefAttaque = 1;
  mage.CoefDefense = 1;
  mage.CoefDommages = 1;
  mage.CoefVieMax = 2;
  mage.CoefMagMax = 4;
  ClassFixture thief = warrior;
  thief.Nom = "Voleur";
  thief.CoefAttaque = 2;
  thief.CoefVieMax = 3;
  thief.CoefMagMax = 2;
  return {warrior, mage, thief};
}

std::string WorldIni(std::int32_t revision) {
  std::string ini;
  auto line = [&](const std::string& key, const std::string& value) { ini += key + "=" + value + "\n"; };
  line("Revision", std::to_string(revision));
  line("News", "Monde de d\xE9monstration : connectez-vous avec le compte demo, mot de passe demo.");
  line("Account", kAccount);
  line("Password", kPassword);
  line("Character", kCharacter);
  line("ClassId", "0");
  line("DataPrefix", kDataPrefix);
  // Name, Force, Dexterite, Constitution, Magie, NiveauMax, PointsParNiveau.
  line("Classes", "Guerrier,12,8,11,4,-1,3|Mage,5,7,6,14,-1,3|Voleur,7,13,7,6,-1,3|");
  line("Start", std::string(kStartMap) + "," + std::to_string(kStartX) + "," + std::to_string(kStartY));
  line("Respawn", std::string(kStartMap) + "," + std::to_string(kStartX) + "," + std::to_string(kStartY));
  line("Skin", kHeroSkin);
  line("Sounds", "Sound\\epee.wav,Sound\\aie.wav,Sound\\magie.wav");
  line("Announce", "ANNONCE : Bienvenue sur le monde de d\xE9monstration de Quellmark !");
  // Type | map | area x1 y1 x2 y2 (half-cells) | health, strongest bite, experience | loot objects.
  // The wolves roam the south-east of the meadow, more than a wolf's sight
  // away from the start and from the whole road: a new character reads the
  // sign and meets the villager before he goes looking for them.
  line("Monster1", std::string("Loup|Prairie|") + kWolfArea + "|14 4 20|1 4");
  line("Monster2", std::string("Loup|Prairie|") + kWolfArea + "|14 4 20|1 4");
  line("Monster3", "Araignee|Foret|26 20 44 32|10 3 15|1 5");
  line("Monster4", "Araignee|Foret|26 20 44 32|10 3 15|1 5");
  line("Monster5", "ChauveSouris|Grotte|12 4 26 18|8 3 12|5");
  // Name | map | sheet | guild | route (half-cells, x y pairs).
  // Her round stays within reach of the start (18 half-cells), where she trades.
  line("Player1", "Mireille|Prairie|Chipset\\mireille.png|Les Veilleurs|14 20 46 20 28 20 28 8 28 20");
  // Her lines fill at most the two rows of a bubble, cut (every 20
  // characters) between two words.
  line("Say1", "Mireille|Bonjour, voyageur ! Tu es nouveau ici ?");
  line("Say2", "Mireille|Les loups mordent ! Evite le sud-est.");
  line("Say3", "Mireille|Touche S : frapper. Touche D : parer.");
  line("Say4", "Mireille|Le portail de l'est m\xE8ne \xE0 la for\xEAt.");
  line("ServerVar1", std::string(kSignVariable) + "|" + kSignVariableValue);
  // Equipment and the character sheet: the second weapon, points to spend.
  line("StartObjects", std::to_string(kSecondWeaponSlot) + " " + std::to_string(kSecondWeapon));
  line("StartPoints", std::to_string(kStartPoints));
  return ini;
}

std::string ItemPath(const std::string& worldDir, const std::string& item) {
  std::string rel = item;
  for (char& c : rel)
    if (c == '\\') c = '/';
  return worldDir + "files/" + rel;
}

void WriteWorld(const std::string& worldDir) {
  ::mkdir(worldDir.c_str(), 0755);
  std::map<std::string, std::string> files;

  // Maps: the four files of each, and the one tile set.
  for (const MapModel& m : Maps()) {
    const MapFileSet f = MapFiles(m, false);
    files[EvnItem(m)] = f.Evn;
    files[Ev0Item(m)] = f.Ev0;
    files[MapItem(m)] = f.Map;
    files[BlkItem(m)] = f.Blk;
  }
  files[kTileSetItem] = Png(TileSet());

  // Tables under the server's names.
  for (const auto& [name, bytes] : ServerTableFiles(Tables(), kDataPrefix)) files[name] = bytes;

  // Sheets and pictures.
  files[kHeroSkin] = Png(CharacterSheet(Figure::Hero));
  files["Chipset\\guerrier01.png"] = Png(CharacterSheet(Figure::Guard));
  files["Chipset\\mireille.png"] = Png(CharacterSheet(Figure::Mireille));
  files["Chipset\\villageois.png"] = Png(CharacterSheet(Figure::Villager));
  files["Chipset\\loup.png"] = Png(CharacterSheet(Figure::Wolf));
  files["Chipset\\araignee.png"] = Png(CharacterSheet(Figure::Spider));
  files["Chipset\\chauvesouris.png"] = Png(CharacterSheet(Figure::Bat));
  files["Chipset\\objets.png"] = Png(Objects());
  files["Chipset\\soin.png"] = Png(Sparkles(false));
  files["Chipset\\etincelle.png"] = Png(Sparkles(true));
  files["Chipset\\pluie.png"] = Png(RainDrop());
  files["Chipset\\neige.png"] = Png(SnowFlake());
  files["Chipset\\brouillard.png"] = Png(FogPicture());
  files["Client\\System.png"] = Png(WindowSkin());
  files["Client\\heal.png"] = Png(Sparkles(false));
  files["Client\\mana.png"] = Png(Sparkles(true));
  files["Client\\fioles.png"] = Png(FlaskSheet());
  files["Client\\xp.png"] = Png(ExperienceFrame());
  files["Client\\SDL_Ob.dll"] = Png(DarknessMask());
  for (const auto& [name, bytes] : Sounds()) files[name] = bytes;

  std::uint32_t sum = 0xFFFFFFFFu;
  for (const auto& [item, bytes] : files) {
    Save(ItemPath(worldDir, item), bytes);
    sum = UpdateCrc32(sum, item.data(), item.size());
    sum = UpdateCrc32(sum, bytes.data(), bytes.size());
  }
  // Positive: -1 and -2 mean something else to the launcher.
  Save(worldDir + "world.ini", WorldIni(static_cast<std::int32_t>((sum ^ 0xFFFFFFFFu) & 0x7FFFFFFF) | 1));
}

void AddClientProgram(const std::string& worldDir, const std::string& clientProgram) {
  std::ifstream in(clientProgram, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + clientProgram);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Save(ItemPath(worldDir, "Client\\client.macp"), bytes);
}

void PrepareClientFolder(const std::string& clientDir, const std::string& serverHost, bool sound) {
  ::mkdir(clientDir.c_str(), 0755);
  InstallFont(clientDir);
  Save(clientDir + "Artworks\\prairie.jpg", Jpeg(LoadingPicture(false)));
  Save(clientDir + "Artworks\\crepuscule.jpg", Jpeg(LoadingPicture(true)));

  const std::string iniPath = clientDir + "client.ini";
  IniFile ini;
  if (!ini.Load(iniPath)) {
    // The launcher's seven lines, windowed and magnified twice for a desk.
    ini.Set("Server", serverHost);
    ini.Set("FullScreen", "0");
    ini.Set("Transparence", "100");
    ini.Set("Joystick", "0");
    ini.Set("Music", sound ? "1" : "0");
    ini.Set("Sound", sound ? "1" : "0");
    ini.Set("Zoom", "2");
  } else {
    ini.Set("Server", serverHost);
  }
  if (!ini.Save(iniPath)) throw std::runtime_error("cannot write " + iniPath);
}

}  // namespace qm::test::demo
