#include "client/game/startup.h"

#include <SDL.h>
#include <SDL_net.h>
#include <SDL_ttf.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "client/game/dispatcher.h"
#include "client/game/frame_loop.h"
#include "client/game/screen_setup.h"
#include "client/game/shutdown.h"
#include "client/graphics/event_moves.h"
#include "client/graphics/frame_pacing.h"
#include "client/graphics/map_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/player_sprite.h"
#include "client/link/class_record.h"
#include "client/link/login.h"
#include "client/link/poll_step.h"
#include "client/play/program_state.h"
#include "client/scene/event_pages.h"
#include "client/scene/map_loading.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/client_settings.h"
#include "client/state/derived_stats.h"
#include "client/state/file_updater.h"
#include "client/state/frame_hooks.h"
#include "client/state/game_state.h"
#include "client/state/sound.h"
#include "client/world/world_state.h"
#include "qm_keys.h"
#include "shared/handoff_file.h"
#include "shared/ini_file.h"
#include "shared/item_names.h"
#include "shared/logger.h"
#include "shared/net_error.h"
#include "shared/transport.h"

namespace qm {
namespace {

constexpr const char* kArea = "Initialisation";

// An early end: its error line (none for the silent ends), then every
// library that was started is shut down.
bool End(int& exitCode, const char* message) {
  if (message) LogError(message, kArea);
  ShutdownLibraries();
  exitCode = keys::ClientExitStartup;
  return false;
}

// The address in dotted form, for the connection to open it without a
// second name look-up.
std::string DottedAddress(const IPaddress& address) {
  const auto* b = reinterpret_cast<const unsigned char*>(&address.host);  // network order
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
         std::to_string(b[3]);
}

// The player's sprite sheet: the local file of the Skin item, tinted.
SDL_Surface* LoadSkin(const std::string& item) {
  const auto local = LocalItemName(item);
  if (!local) {
    LogError("Nom de fichier refus\xE9 : " + item, kArea);
    return nullptr;
  }
  return LoadImage(Game.AppDir + *local, true);
}

// After the login: the class record, the files and pictures the game needs,
// the sprites, the first run of the events and the first picture.
bool FinishStartup(int& exitCode) {
  // A connection lost or silent from here on is a failed start-up step like
  // the login's: its error line, then the start-up's end.
  try {
    ReadClasse();
  } catch (const NetError& e) {
    return End(exitCode, (std::string("Erreur de lecture de la classe : ") + e.what()).c_str());
  }
  RefreshEvents();
  Game.PlayerDead = Game.PlayerBlocked = Game.Bloque = Game.Grey = false;

  // The files the start-up needs, without checksum.
  for (const char* item : {"", "Client\\System.png", "Client\\heal.png", "Client\\mana.png", "Client\\SDL_Ob.dll",
                           "Chipset\\pluie.png", "Chipset\\neige.png", "Chipset\\brouillard.png"}) {
    DownloadFiles(*item ? std::string(item) : Game.Joueur.Skin, false);
  }

  // The pictures.
  Game.SkinSurface = LoadSkin(Game.Joueur.Skin);
  Game.SystemSurface = LoadImage(Game.AppDir + "System.png", true);
  View.DarknessSurface = LoadImage(Game.AppDir + "SDL_Ob.dll", false);
  SetColourKey0(View.DarknessSurface);
  View.FogSurface = nullptr;
  ProgramHooks.LoadWeatherImages();

  // A sheet that cannot be had gives way to the default one, which
  // the server records; the player's Skin stays as it was.
  if (!Game.SkinSurface) {
    const std::string fallback = "Chipset\\guerrier01.png";
    DownloadFiles(fallback, false);
    Game.SkinSurface = LoadImage(Game.AppDir + fallback, true);
    try {
      if (Game.Link) Game.Link->SendMsg("37:" + Game.MsgPrefix + fallback);
    } catch (const NetError& e) {
      return End(exitCode, (std::string("Erreur d'envoi de la skin par d\xE9" "faut : ") + e.what()).c_str());
    }
    if (!Game.SkinSurface) return End(exitCode, "Impossible d'initialiser surface joueur");
  }

  SetColourKey0(Game.SkinSurface);
  World.DirectionPas = 0;
  SDL_ShowCursor(SDL_DISABLE);
  SDL_EnableUNICODE(1);

  // The engine, the player and the status display.
  SpriteEngine = new TSpriteEngine(Game.Screen);
  auto* player = new TPlayer();
  SpriteEngine->AddSprite(player);
  Player = player;
  VerifieRaccourcis();
  Game.StatsMode = 0;
  CreateStatusSprites(true, false);

  // The work lists of the later parts, and the keyboard as it is now.
  ProgramHooks.CreateLists();
  CopyKeyState(Game);

  // The events of the first map, the first poll due at once, the
  // first picture, the first frame without a wait.
  ProgramHooks.GereEvenements(true);
  Game.Poll.PollCounter = 16;
  DrawMap();
  Pacing.NextFrameTime = 0;
  return true;
}

}  // namespace

std::string ProgramFilePath(const char* argv0) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, static_cast<std::size_t>(n));
  const std::string given = argv0 ? argv0 : "client";
  if (!given.empty() && given[0] == '/') return given;
  if (char* resolved = ::realpath(given.c_str(), nullptr)) {
    std::string path(resolved);
    std::free(resolved);
    return path;
  }
  return given;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::uint16_t ServerPortFor(bool plainDataMode, const char* portOverride) {
  if (portOverride) {
    const auto port = ParseDecimal(portOverride);
    if (port && *port >= 1 && *port <= 65535) return static_cast<std::uint16_t>(*port);
  }
  return plainDataMode ? 4469 : 4468;
}

std::uint16_t ServerPortFor(bool plainDataMode) {
  return ServerPortFor(plainDataMode, std::getenv("QM_SERVER_PORT"));
}

std::uint32_t ServerSilenceLimitFor(const char* limitOverride) {
  if (limitOverride) {
    const auto ms = ParseDecimal(limitOverride);
    if (ms && *ms > 0) return static_cast<std::uint32_t>(*ms);
  }
  return keys::ServerSilenceLimitMs;
}

std::uint32_t ServerSilenceLimit() { return ServerSilenceLimitFor(std::getenv("QM_SERVER_SILENCE_MS")); }

void InstallProgramHooks() {
  InstallDispatcher(Game, World);
  Game.Hooks.Readmap = [](const std::string& mapText) { Readmap(Game, World, mapText); };
  Game.Hooks.BeforePollAnswer = [] {
    if (Game.Effect == 5) ProgramHooks.AddSnowFlakes();
    ProgramHooks.ResetControlsOnAnswer();
    Game.KillPlayer = false;
  };
  Game.Hooks.AfterPollAnswer = [] {
    ProgramHooks.GereEvenements(true);
    if (SpriteEngine) SpriteEngine->SortSprites();
  };
  SoundDownloadHook = [](const std::string& names, bool CheckCrc) { DownloadFiles(names, CheckCrc); };
  // A map load reloads the player's sheet with the new map's tint; a sheet
  // that fails to reload keeps the old one.
  World.Services.ReloadPlayerSkin = [] {
    if (!Game.SkinSurface) return;
    if (SDL_Surface* skin = LoadSkin(Game.Joueur.Skin)) {
      SetColourKey0(skin);
      SDL_FreeSurface(Game.SkinSurface);
      Game.SkinSurface = skin;
    }
  };
  World.Services.ReloadWeather = [] { ProgramHooks.LoadWeatherImages(); };
  // An event that walks onto a cell whose page depends on its place.
  EventMoves.SelectEventPage = [](int x, int y) { SelectEventPage(x, y); };
}

bool Startup(const std::string& programPath, int& exitCode) {
  exitCode = 0;

  // The program's folder is the client folder and the working folder.
  Game.AppDir = FolderOf(programPath);
  if (::chdir(Game.AppDir.c_str()) != 0) return End(exitCode, "Dossier du client inaccessible");

  // The folders the downloads write into.
  for (const char* folder : {"Chipset", "Artworks", "Maps", "Sound"}) {
    const std::string path = Game.AppDir + folder;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) ::mkdir(path.c_str(), 0755);
  }

  // The hand-off file; an unusable one ends the program silently.
  const auto launch = LitFichierLancement(Game.AppDir + kHandOffFileName, std::time(nullptr));
  if (!launch) return End(exitCode, nullptr);
  Game.PlayerName = launch->PlayerName;
  Game.Password = launch->Password;
  Game.PlainDataMode = launch->PlainDataMode;
  Game.DecalageX = launch->DecalageX;
  Game.DecalageY = launch->DecalageY;

  Game.InDialogue = false;
  Game.Quitter = false;
  Game.PollServerHook = [] { PollServer(); };
  Game.ParcheminEnCours = -1;
  Game.Poll.PollErrorCount = 0;

  // client.ini. A file that cannot be read or a value that is not a
  // number ends the start-up with its own line.
  try {
    Game.Settings = LoadClientSettings(Game.AppDir + "client.ini");
  } catch (const SettingsError& e) {
    return End(exitCode, (std::string("Erreur de lecture de client.ini : ") + e.what()).c_str());
  }
  Program.SettingsRead = true;
  Game.Zoom = Game.Settings.Zoom;

  // Fitting the launcher's screen needs its size.
  if (Game.Zoom == 0 && (Game.DecalageX == -1 || Game.DecalageY == -1)) return End(exitCode, nullptr);

  // The display library. Audio is started only when sound or music
  // is on, so a machine without an audio device plays with both off.
  const bool audio = Game.Settings.Sound || Game.Settings.Music;
  if (Game.Settings.Joystick > 0) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
      return End(exitCode, "Erreur initialisation SDL avec parametres joystick");
    }
    Program.SdlStarted = true;
    if (SDL_NumJoysticks() > 0) {
      Program.JoystickHandle = SDL_JoystickOpen(Game.Settings.Joystick - 1);
      if (!Program.JoystickHandle) return End(exitCode, "Erreur initialisation du joystick ");
    }
  } else {
    if (SDL_Init(SDL_INIT_VIDEO | (audio ? SDL_INIT_AUDIO : 0u)) < 0) return End(exitCode, "Erreur initialisation SDL");
    Program.SdlStarted = true;
  }

  // The window.
  SDL_WM_SetCaption("Quellmark", nullptr);
  VideoMode mode;
  if (!ChooseVideoMode(Game.Zoom, Game.DecalageX, Game.DecalageY, Game.Settings.FullScreen, mode)) {
    return End(exitCode, "Erreur initialisation driver video ");
  }
  Game.Screen = SDL_SetVideoMode(mode.Width, mode.Height, 16, mode.Flags);
  if (!Game.Screen) return End(exitCode, "Erreur initialisation driver video ");

  CalculeZoom(Game);

  // The font (a missing font only leaves texts out).
  if (TTF_Init() == 0) Program.TtfStarted = true;
  Game.Font = TTF_OpenFont((Game.AppDir + "arial.ttf").c_str(), 10 * Game.Zoom);

  // Script timers, message log, camera.
  Game.Timer = Game.Timer2 = Game.Timer3 = 0;
  Game.ChatLines = 5;
  Game.TimerCible1 = Game.TimerCible2 = Game.TimerCible3 = 0;
  World.TargetMapNumber = 0;
  View.CameraX = View.CameraY = View.CibleCameraX = View.CibleCameraY = -1;
  View.ScrollX = View.ScrollY = 0;

  // The script vocabularies.
  ProgramHooks.InitVocabularies();

  // The sound.
  if (audio) {
    if (!InitSound()) return End(exitCode, "Erreur Initalisation son");
    Program.SoundStarted = true;
  }

  // The network library and the server's address.
  if (SDLNet_Init() < 0) return End(exitCode, "Erreur Initalisation reseau");
  Program.NetStarted = true;
  Game.ServerPort = ServerPortFor(Game.PlainDataMode);
  IPaddress address{};
  if (SDLNet_ResolveHost(&address, Game.Settings.Server.c_str(), Game.ServerPort) != 0) {
    return End(exitCode, "Erreur Initalisation reseau");
  }

  // The connection, with its wire table; the server's name as the
  // address's reverse look-up gives it.
  const char* reverse = SDLNet_ResolveIP(&address);
  Game.Settings.Server = reverse ? reverse : "";
  try {
    Game.Link = std::make_unique<Connection>(ConnectSdlNet(DottedAddress(address), Game.ServerPort));
    // The login, the player data, the downloads and every request that
    // waits for its answer end like a closed connection when the server
    // falls silent; the poll never waits.
    Game.Link->SetReceiveTimeout(ServerSilenceLimit());
  } catch (const std::exception&) {
    return End(exitCode, "Impossible de se connecter au serveur");
  }

  // The login has written its own lines when it fails.
  InstallProgramHooks();
  if (Login(Game) != LoginResult::Accepted) return End(exitCode, nullptr);

  return FinishStartup(exitCode);
}

}  // namespace qm
