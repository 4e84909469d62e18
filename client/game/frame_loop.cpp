#include "client/game/frame_loop.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "client/game/key_events.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/fades.h"
#include "client/graphics/frame_pacing.h"
#include "client/graphics/map_view.h"
#include "client/graphics/player_sprite.h"
#include "client/link/poll_step.h"
#include "client/play/program_state.h"
#include "client/scene/map_loading.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/frame_hooks.h"
#include "client/state/game_state.h"
#include "client/state/sound.h"
#include "client/world/world_state.h"
#include "shared/logger.h"

namespace qm {
namespace {

constexpr std::int32_t kRespawnFrames = 600;

// A script timer has reached its mark (marks and counters compared unsigned).
bool TimerMarkReached(const GameState& g) {
  auto reached = [](std::int32_t mark, std::int32_t timer) {
    return mark > 0 && static_cast<std::uint32_t>(timer) >= static_cast<std::uint32_t>(mark);
  };
  return reached(g.TimerCible1, g.Timer) || reached(g.TimerCible2, g.Timer2) || reached(g.TimerCible3, g.Timer3);
}

// Forgets every sprite the program and the window parts keep: after the
// engine's Clear they are all gone.
void ForgetSprites() {
  Player = nullptr;
  Doublure = nullptr;
  Program.Stats = Program.FioleVie = Program.FioleMana = Program.ChatSprite = nullptr;
  Program.ServMessageWindow = nullptr;
  ProgramHooks.ForgetWindows();
}

// Sends a message of the respawn or the map change. Without the server the
// game cannot go on: a failed send is logged and ends it.
bool SendOrQuit(GameState& g, const std::string& text) {
  try {
    if (!g.Link) throw std::runtime_error("connexion ferm\xE9" "e");
    g.Link->SendMsg(text);
    return true;
  } catch (const std::exception& e) {
    LogError(e.what(), "Client");
    g.Quitter = true;
    return false;
  }
}

}  // namespace

void ClearWindowFlags(GameState& g) {
  g.MenuOpen = g.SelectionActive = g.YesNoOpen = false;
  g.InvOrMagicOpen = g.InvSelectOpen = g.EquipOpen = g.StatsOpen = false;
  g.EchangeOpen = g.CoffreOpen = g.MagasinOpen = false;
  g.InDialogue = g.InputMode = g.NumericInput = g.ChatInputOpen = false;
}

void CreateStatusSprites(bool panel, bool messageLog) {
  if (panel) Program.Stats = AddToEngine(ProgramHooks.NewStats());
  Program.FioleVie = AddToEngine(ProgramHooks.NewFioleVie());
  Program.FioleMana = AddToEngine(ProgramHooks.NewFioleMana());
  Program.ChatSprite = AddToEngine(ProgramHooks.NewChatSprite());
  if (messageLog) Program.ServMessageWindow = AddToEngine(ProgramHooks.NewServMessage());
}

void CopyKeyState(GameState& g) {
  SDL_PumpEvents();
  int count = 0;
  const Uint8* keys = SDL_GetKeyState(&count);
  g.KeyState.fill(0);
  if (!keys) return;
  const int n = std::min(count, static_cast<int>(g.KeyState.size()));
  std::copy(keys, keys + n, g.KeyState.begin());
}

void Respawn() {
  GameState& g = Game;
  PlayerRecord& j = g.Joueur;
  j.MapName = g.RespawnMapName;
  j.CaseX = g.RespawnX;
  j.CaseY = g.RespawnY;
  j.CentreX = j.CentreY = 0;
  View.CibleCameraX = View.CibleCameraY = -1;
  View.ScrollX = View.ScrollY = 0;
  View.CameraX = View.CameraY = -1;

  // Every block ends with the death, except the one on the sheet change.
  j.BloqueAttaque = j.BloqueMagie = j.BloqueDefense = j.BloqueDialogue = j.BloqueChevauchement = false;
  g.BloqueAttaqueLocal = g.BloqueMagieLocal = g.BloqueDefenseLocal = g.BloqueChevauchementLocal = 0;
  j.BloqueBits = PackBloqueBits(j);

  World.TargetMapNumber = IndexOfMap(g.Tables.MapList, j.MapName);
  PollServer(g);
  const std::uint32_t token = g.Tokens.Peek(TokenKind::Map);
  if (!SendOrQuit(g, "34:" + g.MsgPrefix + "2," + std::to_string(token) + "," + std::to_string(j.CaseX) + "," +
                         std::to_string(j.CaseY) + "," + std::to_string(World.TargetMapNumber) + "," + j.MapName)) {
    return;
  }
  g.Tokens.Next(TokenKind::Map);

  j.Vie = j.VieMax;
  if (g.SkinSurface) SDL_SetAlpha(g.SkinSurface, SDL_SRCALPHA, 255);
  g.PlayerDead = false;
  World.MapChangePending = true;
}

void ChangeMap() {
  GameState& g = Game;
  AfficheArtwork(GameClock(g));
  try {
    PollServer(g);
    Readmap(g, World, g.Joueur.MapName);
    g.Poll.PollErrorCount = 0;
  } catch (const std::exception& e) {
    LogError("Erreur dans ReadMap", "Client");
    LogError(e.what(), "Client");
    g.Quitter = true;
  }

  World.DirectionPas = 0;
  if (SpriteEngine) SpriteEngine->Clear();
  ForgetSprites();
  ClearWindowFlags(g);
  if (g.Quitter) return;

  if (SpriteEngine) {
    auto* player = new TPlayer();
    SpriteEngine->AddSprite(player);
    Player = player;
  }
  CreateStatusSprites(g.StatsMode != 2, g.KeepServerMessages);
  World.MapChangePending = false;
  ProgramHooks.GereEvenements(true);
  if (!SendOrQuit(g, "196:" + g.MsgPrefix + std::to_string(g.Joueur.Direction))) return;
  g.Poll.PollPending = true;  // its answer is read like a poll answer
  g.Poll.PollCounter = 16;
}

void RunFrame() {
  GameState& g = Game;
  if (!World.MapLoading) {
    // The script timers and the picture.
    Pacing.FrameTime = GameClock(g).Ticks();
    ++Program.FrameNumber;
    ++g.Timer;
    ++g.Timer2;
    ++g.Timer3;
    DrawMap();
    // The capture takes the picture with the state it was drawn from,
    // before the poll and the moves of this frame change that state.
    CaptureFrame(Program.Capture, Program.FrameNumber, g.Screen, g, World, SpriteEngine);

    // The timed events.
    if (TimerMarkReached(g)) ProgramHooks.GereEvenements(false);

    // The keyboard, the window system, the joystick.
    CopyKeyState(g);
    HandleEvents();
    PlayKeyScript(Program.Keys, Program.FrameNumber, g, HandleEvent);
    GereFinMusique();
    ProgramHooks.GereJoystick();

    // Rain and the server's messages.
    g.Poll.PollCounter += 1;
    if (g.Effect == 4) ProgramHooks.AddRainDrop();
    if (PollDue(g.Poll, World.ZoneType, World.MapChangePending)) PollStep(g);

    // The respawn in the 601st frame after the death.
    if (g.PlayerDead) {
      g.DeathTimer += 1;
      if (g.DeathTimer > kRespawnFrames) Respawn();
    }

    // A pending map change, the player's controls, every sprite's move.
    if (World.MapChangePending) ChangeMap();
    if (Player) ProgramHooks.GereJoueur();
    if (SpriteEngine) SpriteEngine->Move();
    g.GroupeChange = false;

    // The picture shown, then the wait for the deadline.
    if (g.Screen) SDL_Flip(g.Screen);
    Pacing.FrameTime = GameClock(g).Ticks() - Pacing.FrameTime;
    const std::uint32_t wait = FrameWait(Pacing, GameClock(g));
    if (wait > 0) GameClock(g).Delay(wait);
  }
}

void FrameLoop() {
  do {
    RunFrame();
  } while (!Game.Quitter);
}

}  // namespace qm
