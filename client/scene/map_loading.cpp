#include "client/scene/map_loading.h"

#include <SDL_mixer.h>

#include <optional>

#include "client/graphics/pictures.h"
#include "client/scene/event_pages.h"
#include "client/state/sound.h"
#include "client/world/map_events.h"
#include "client/world/map_files.h"
#include "shared/file_names.h"
#include "shared/item_names.h"
#include "shared/logger.h"

namespace qm {
namespace {

constexpr const char* kArea = "Readmap";
constexpr int kRainChannel = 5;

// The services of the load: the world's own entries, else the real routines.
struct Services {
  GameState& game;
  const MapLoadServices& s;

  std::vector<ItemStatus> Download(const std::string& names, bool CheckCrc) const {
    if (s.Download) return s.Download(names, CheckCrc);
    if (!game.Link) throw MapFileError("Pas de connexion pour " + names);
    return DownloadFiles(*game.Link, game.AppDir, game.Poll, names, CheckCrc, GameClock(game));
  }
  void Send(const std::string& text) const {
    if (s.Send) return s.Send(text);
    if (!game.Link) throw MapFileError("Pas de connexion");
    game.Link->SendMsg(text);
  }
  SDL_Surface* LoadPicture(const std::string& path, bool tinted) const {
    if (s.LoadPicture) return s.LoadPicture(path, tinted);
    PictureParams p;
    p.Zoom = game.Zoom;
    p.Effect = game.Effect;
    p.TintMode = game.TintMode;
    p.ScaleBias = game.ScaleBias;
    p.ClientDir = game.AppDir;
    return LoadImage(path, tinted, p);
  }
  void StartRainSound() const {
    if (s.StartRainSound) return s.StartRainSound();
    PlaySound("Sound\\pluie.wav", kRainChannel, -1);
  }
  void StopRainSound() const {
    if (s.StopRainSound) return s.StopRainSound();
    if (SoundChunks[kRainChannel]) {
      Mix_FreeChunk(SoundChunks[kRainChannel]);
      SoundChunks[kRainChannel] = nullptr;
    }
  }
  void PlayMusic(const std::string& name) const {
    if (s.PlayMusic) return s.PlayMusic(name);
    qm::PlayMusic(name);
  }
  void RefreshEvents() const {
    if (s.RefreshEvents) return s.RefreshEvents();
    qm::RefreshEvents();
  }
  static void Optional(const std::function<void()>& f) {
    if (f) f();
  }
};

// The local file of a server item, in the client folder; a name that is not
// a safe local name fails the load.
std::string LocalPath(const GameState& game, const std::string& item) {
  const auto local = LocalItemName(item);
  if (!local) throw MapFileError("Nom de fichier refus\xE9 : " + item);
  return game.AppDir + *local;
}

void ResetBeforeLoad(GameState& game, WorldState& world, const Services& svc) {
  ++world.MapLoadCount;
  world.ScriptChanged = false;
  world.VerrouAuto = false;
  world.ScriptWait = 0;
  world.ScriptWaitSprite = nullptr;
  game.InDialogue = false;
  world.MapLoading = true;
  game.EquipOpen = game.InvSelectOpen = game.InvOrMagicOpen = game.ChatInputOpen = false;
  game.InputMode = game.MenuOpen = game.StatsOpen = game.YesNoOpen = false;
  game.MagasinOpen = game.CoffreOpen = false;
  game.MonstreBloquant = false;
  game.DernierEchange.clear();
  game.DerniereCible.clear();
  game.InputLine.clear();

  ClearEventGrid(world.EventGrid);

  world.DecalagePasX = world.DecalagePasY = 0;
  world.ScriptWait = 0;
  world.ScriptWaitSprite = nullptr;
  world.ServerVarNames.clear();
  world.ServerVarValues.clear();
  Services::Optional(svc.s.ClearCharacterCache);
}

// A picture, background or music named by the map table: fetched without a
// checksum when its name is safe; an unsafe one is logged and left out.
bool FetchOptional(GameState& game, const Services& svc, const std::string& item) {
  if (item.empty()) return false;
  if (!LocalItemName(item)) {
    LogError("Nom de fichier refus\xE9 : " + item, kArea);
    return false;
  }
  svc.Download(item, false);
  return true;
}

void FreeSurface(SDL_Surface*& s) {
  if (s) SDL_FreeSurface(s);
  s = nullptr;
}

}  // namespace

WorldState World;

void FreeMapPictures(WorldState& world) {
  FreeSurface(world.ChipsetSurface);
  FreeSurface(world.MapBackground);
}

std::int32_t IndexOfMap(const std::vector<TCarte>& maps, const std::string& name) {
  for (std::size_t i = 0; i < maps.size(); ++i) {
    if (maps[i].Nom == name) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t IndexOfMap(const std::string& name) { return IndexOfMap(Game.Tables.MapList, name); }

void Readmap(const std::string& name) { Readmap(Game, World, name); }

void StartRainSound(const WorldState& world) { Services{Game, world.Services}.StartRainSound(); }
void StopRainSound(const WorldState& world) { Services{Game, world.Services}.StopRainSound(); }

void Readmap(GameState& game, WorldState& world, const std::string& name) {
  const Services svc{game, world.Services};
  const int previousEffect = game.Effect;

  ResetBeforeLoad(game, world, svc);

  // Which map.
  const std::int32_t number = IndexOfMap(game.Tables.MapList, name);
  game.Joueur.MapNumber = number;
  if (number == -1) {
    const std::uint32_t token = game.Tokens.Peek(TokenKind::Map);
    svc.Send("203:" + game.MsgPrefix + "-1," + std::to_string(token) + ",0,0,-1,-1");
    game.Tokens.Next(TokenKind::Map);
    LogError("Repositionne le joueur", kArea);
    game.Quitter = true;
    return;
  }
  if (world.TargetMapNumber != 0 && number != world.TargetMapNumber) {
    game.Quitter = true;
    return;
  }
  if (!game.NameMap.empty()) {
    game.NameMap = game.PlayerName + "," + std::to_string(number);
    game.MsgPrefix = game.NameMap + ",";
  }

  // What the map table gives.
  const TCarte carte = game.Tables.MapList[static_cast<std::size_t>(number)];
  world.ZoneType = carte.Zone;
  game.Effect = carte.Effect;
  game.TintMode = (game.Effect >= 1 && game.Effect <= 3) ? game.Effect : 0;
  const int width = carte.Largeur, height = carte.Hauteur;
  world.ChipsetName = carte.Chipset;
  if (width <= 0 || height <= 0) {
    throw MapFileError("Taille de carte invalide : " + name + " (" + std::to_string(width) + " x " +
                       std::to_string(height) + ")");
  }

  // Pictures and sounds that follow the map's ambience.
  if (game.SystemSurface) {
    // A skin that fails to reload keeps the old one: windows always have a skin.
    if (SDL_Surface* skin = svc.LoadPicture(game.AppDir + "System.png", true)) {
      SDL_FreeSurface(game.SystemSurface);
      game.SystemSurface = skin;
    }
  }
  Services::Optional(world.Services.ReloadPlayerSkin);
  if (game.Effect == 4 && previousEffect != 4) svc.StartRainSound();
  if (previousEffect == 4 && game.Effect != 4) svc.StopRainSound();
  if (game.Effect != previousEffect) Services::Optional(world.Services.ReloadWeather);

  // The four files against the server's copies.
  const MapItemNames items = MapFileItems(name, carte.Chipset);
  const std::vector<std::string> paths = {LocalPath(game, items.Evn), LocalPath(game, items.Ev0),
                                          LocalPath(game, items.Map), LocalPath(game, items.Blk)};
  const std::uint32_t sum = SommeCrc(paths);
  // The fresh sum is stored only once the files have been read: a file that
  // arrived but proves unusable is checked with the server again next time.
  std::optional<std::uint32_t> freshSum;
  if (carte.SommeCrc == -1 || static_cast<std::uint32_t>(carte.SommeCrc) != sum || game.PlainDataMode) {
    const auto statuses = svc.Download(items.Evn + "|" + items.Ev0 + "|" + items.Map + "|" + items.Blk + "|", true);
    if (statuses.size() != 4 || !AllOk(statuses)) {
      for (const auto& st : statuses) {
        if (!st.Ok()) throw MapFileError("Fichier de carte non re\xE7u : " + st.Item);
      }
      throw MapFileError("Fichiers de carte non re\xE7us : " + name);
    }
    freshSum = SommeCrc(paths, true);
  }

  // Events: the script lines, the pages, then the lines handed to the pages.
  // The tile file is read first so that its size bounds every grid.
  const std::vector<std::string> lines = ReadEv0Lines(ReadWholeFile(paths[1]), game.PlainDataMode);
  const std::vector<TEventPage> pages = ReadEventPages(ReadWholeFile(paths[0]), game.PlainDataMode);
  const std::vector<std::uint8_t> mapBytes = ReadWholeFile(paths[2]);
  if (!MapFileCanHold(mapBytes.size(), game.PlainDataMode, width, height)) {
    throw MapFileError("Fichier .map trop court : " + items.Map);
  }
  AddEventPages(world.EventGrid, width, height, pages);
  DistributeScriptLines(world.EventGrid, lines);

  // Tile set, background and music.
  const bool haveChipset = FetchOptional(game, svc, carte.Chipset);
  const bool haveFond = FetchOptional(game, svc, carte.Fond);
  if (carte.Musique.empty() || FetchOptional(game, svc, carte.Musique)) svc.PlayMusic(carte.Musique);

  FreeSurface(world.ChipsetSurface);
  if (haveChipset) {
    world.ChipsetSurface = svc.LoadPicture(game.AppDir + *LocalItemName(carte.Chipset), true);
    SetColourKey0(world.ChipsetSurface);
  }
  FreeSurface(world.MapBackground);
  if (haveFond) {
    SDL_Surface* fond = svc.LoadPicture(game.AppDir + *LocalItemName(carte.Fond), true);
    if (fond && SDL_GetVideoSurface()) {
      if (SDL_Surface* converted = SDL_DisplayFormat(fond)) {
        SDL_FreeSurface(fond);
        fond = converted;
      }
    }
    world.MapBackground = fond;
  }

  // Tiles, then the tile set's passability (a tile set that did not load
  // has no tiles: nothing of it is drawn or passable).
  ReadMapTiles(mapBytes, game.PlainDataMode, width, height, world.TileGrid);
  int columns = 0, rows = 0;
  if (world.ChipsetSurface) {
    const int zoom = game.Zoom > 0 ? game.Zoom : 1;
    columns = world.ChipsetSurface->w / zoom / 16;
    rows = world.ChipsetSurface->h / zoom / 16;
  }
  ReadChipsetBlocks(ReadWholeFile(paths[3]), columns, rows, world.ChipsetBlocks);

  if (freshSum && static_cast<std::size_t>(number) < game.Tables.MapList.size()) {
    game.Tables.MapList[static_cast<std::size_t>(number)].SommeCrc = static_cast<std::int32_t>(*freshSum);
  }

  if (!game.Joueur.MapName.empty()) svc.RefreshEvents();
  world.MapLoading = false;
}

}  // namespace qm
