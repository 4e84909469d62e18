// The client's one process-wide game state. Each subsystem keeps its records
// in their own headers; this struct gathers them. Routines that can take what
// they need as arguments do so, so pieces can be tested alone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/state/client_settings.h"
#include "client/state/data_tables.h"
#include "client/state/link_hooks.h"
#include "client/state/player_record.h"
#include "client/state/poll_state.h"
#include "client/state/table_records.h"
#include "shared/clock.h"
#include "shared/connection.h"
#include "shared/message_token.h"
#include "shared/report_sequence.h"

struct SDL_Surface;
struct _TTF_Font;

namespace qm {

struct GameState {
  // Connection and account.
  std::string PlayerName;
  std::string Password;
  std::string MsgPrefix;  // name + "," + map number + ","; empty before the first map
  std::string NameMap;    // the same without the last comma
  std::string AppDir;     // the client folder, with its trailing "/"
  bool PlainDataMode = false;
  bool Quitter = false;
  std::unique_ptr<Connection> Link;
  std::string RecvBuffer;
  std::string DataPrefix;  // base name of the server's copies of the data tables
  PollState Poll;
  MessageTokens Tokens;  // rolling sequence values, one per message kind
  // The change report's own sequence counters and key; never reset while the
  // client runs.
  ReportSequence RapportSequence;
  ReportKey Rapport;
  LinkHooks Hooks;       // routines of later parts the link calls
  // PollServer, set at start-up: the rooms after the state let an outstanding
  // poll answer in through it before a request that waits for its answer.
  std::function<void()> PollServerHook;
  Clock* Clk = nullptr;  // ticks, delays, random numbers; null: the system clock

  // The player record and the class record.
  PlayerRecord Joueur;
  TClasse ClasseJoueur;

  // The data tables, for the whole run.
  DataTables Tables;

  // Window-open flags: each window, dialogue or prompt sets and clears its
  // own; while one is set the frame loop, the controls and the chat line leave
  // the game keys alone. A map load clears most of them.
  bool MenuOpen = false, SelectionActive = false, YesNoOpen = false;
  bool InvOrMagicOpen = false, InvSelectOpen = false, EquipOpen = false, StatsOpen = false;
  bool EchangeOpen = false, CoffreOpen = false, MagasinOpen = false;
  bool InDialogue = false, InputMode = false, NumericInput = false, ChatInputOpen = false;

  // Also cleared by a map load: a blocking monster is present; the names of
  // the last trade target and the last spell target; the line being typed.
  bool MonstreBloquant = false;
  std::string DernierEchange;
  std::string DerniereCible;
  std::string InputLine;

  // The frame loop: the player's death and its frame count, the player
  // flags the start-up clears, the three script frame counters with their
  // next marks (0 = none), the status-panel mode, the message log's size and
  // whether its F1 window collects messages.
  bool PlayerDead = false;
  std::int32_t DeathTimer = 0;
  bool PlayerBlocked = false;  // blocked by the server
  bool Bloque = false;         // blocked by a script
  bool Grey = false;           // name tags drawn grey
  // Set by the server's reputation message ("38"), cleared by every poll
  // answer; scripts read it as %KillPlayer%.
  bool KillPlayer = false;
  // The player's party changed: every name tag renders itself again; cleared
  // by the frame loop right after the sprite engine's move.
  bool GroupeChange = false;
  std::string Groupe;  // the player's party, at most 100 characters; empty = none
  std::int32_t Timer = 0, Timer2 = 0, Timer3 = 0;
  std::int32_t TimerCible1 = 0, TimerCible2 = 0, TimerCible3 = 0;
  std::int32_t StatsMode = 0;  // 0, 1 or 2, cycled by F5
  std::int32_t ChatLines = 5;  // 5 (small log window) or 22 (large)
  bool KeepServerMessages = false;
  // Set by every key-down of the frame loop; read and cleared by the joystick.
  bool KeyboardUsed = false;
  // The client's own key-state array, indexed by key symbol: copied from
  // SDL's each frame, so the controls can be driven by tests.
  std::array<std::uint8_t, kMaxKeyCode + 1> KeyState{};
  std::uint16_t ServerPort = 4468;  // 4469 in plain-data mode
  // Where the player comes back after death (the death message sets them),
  // and the script blocks that hold 127 while on; the respawn clears them.
  std::string RespawnMapName;  // at most 50 characters
  std::int16_t RespawnX = 0, RespawnY = 0;
  std::int32_t BloqueAttaqueLocal = 0, BloqueMagieLocal = 0, BloqueDefenseLocal = 0, BloqueChevauchementLocal = 0;
  // Attack messages the controls sent since the last poll answer (at most
  // two go out per answer; each answer resets the count).
  std::int16_t AttacksSincePoll = 0;
  // The spell being aimed (table index) and the inventory slot of the scroll
  // being read (-1: a known spell); set by the quick keys and the windows.
  std::int32_t SortChoisi = 0;
  std::int32_t ParcheminEnCours = -1;

  // The chat line: the last non-empty line sent and how many times in a row
  // it was sent again, and the partner of the last private message.
  std::string LastChatLine;
  std::string LastWhisperName;
  std::int32_t ChatRepeatCount = 0;

  // client.ini
  ClientSettings Settings;

  // Display: the screen, the magnification of the 320x240 logical picture and
  // its origin on the screen, the current map's ambience and tint, the window
  // skin and the one font.
  SDL_Surface* Screen = nullptr;
  int Zoom = 1;
  int ScaleBias = 0;  // 1 when Zoom is 3: corrects the short 16.16 step
  int DecalageX = 0;
  int DecalageY = 0;
  int Effect = 0;
  int TintMode = 0;  // Effect when it is 1, 2 or 3, else 0
  SDL_Surface* SystemSurface = nullptr;
  SDL_Surface* SkinSurface = nullptr;  // the player's sprite sheet (Skin), colour key 0
  _TTF_Font* Font = nullptr;
};

extern GameState Game;

// The game state's clock (the system clock unless one was set).
inline Clock& GameClock(GameState& g = Game) { return g.Clk ? *g.Clk : SystemClock(); }

}  // namespace qm
