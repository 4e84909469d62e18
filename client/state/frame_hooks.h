// The routines of later parts that the start-up, the frame loop, the map
// change and the shutdown call: the script vocabularies, the event engine,
// the player controls and joystick, the chat line, the in-game menu and the
// message-log window, the status display and the weather. Each does nothing
// until its part sets it at start-up (or a test sets its own), so the program
// runs with whatever parts are in; the weather's, the controls' and the
// joystick's start with the real routines.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace qm {

class TSprite;

// The weather routines the hooks start with.
void DefaultLoadWeatherImages();
void DefaultFreeWeatherImages();
void DefaultAddRainDrop();
void DefaultAddSnowFlakes();
// The player controls and the joystick the hooks start with.
void DefaultGereJoystick();
void DefaultGereJoueur();
void DefaultResetControlsOnAnswer();

struct FrameHooks {
  // Script vocabularies: filled at start-up (the trigger kinds and their
  // copy, the keywords, the variable names, the event properties, the
  // command words, in this order) and freed at shutdown.
  std::function<void()> InitVocabularies = [] {};
  std::function<void()> FreeVocabularies = [] {};

  // The event engine: one run (forced after a poll answer, a map change and
  // at start-up; not forced when a script timer reaches its mark), and the
  // events started by a trigger ("Appuie sur bouton", ...).
  std::function<void(bool force)> GereEvenements = [](bool) {};
  std::function<void(const std::string& trigger)> DeclencheEvenement = [](const std::string&) {};

  // Player controls and joystick: the joystick mapped onto keys, the
  // player's controls for the frame (run only while Player exists), and the
  // reset of the attack count made at every poll answer.
  std::function<void()> GereJoystick = DefaultGereJoystick;
  std::function<void()> GereJoueur = DefaultGereJoueur;
  std::function<void()> ResetControlsOnAnswer = DefaultResetControlsOnAnswer;

  // Chat line, for the key-down being handled: Return, keypad Enter, F3, F4,
  // F6 and F7 open, send or close the line; any key types into the line or a
  // script prompt; the trade window's gold offer (the hook checks that the
  // window exists and that the trade is not accepted yet) and the chest
  // window's amount (the hook checks the window's mode).
  std::function<void(const SDL_Event&)> ChatKey = [](const SDL_Event&) {};
  std::function<void(const SDL_Event&)> SaisieTexte = [](const SDL_Event&) {};
  std::function<void(const SDL_Event&)> TradeGoldKey = [](const SDL_Event&) {};
  std::function<void(const SDL_Event&)> ChestAmountKey = [](const SDL_Event&) {};

  // Windows: the in-game menu with its cursor (creates, adds and sets
  // MenuOpen); a new message-log window sized by ChatLines, not yet added
  // (null: none); whether the character sheet is open; and forgetting the
  // references the window parts keep, at every map change (the sprites are
  // gone with the engine's Clear).
  std::function<void()> OpenMenu = [] {};
  std::function<TSprite*()> NewServMessage = []() -> TSprite* { return nullptr; };
  std::function<bool()> CharacterSheetOpen = [] { return false; };
  std::function<void()> ForgetWindows = [] {};

  // Status display: a new status panel, health flask, mana flask and chat
  // bar, not yet added (null: none). The frame loop adds and keeps them.
  std::function<TSprite*()> NewStats = []() -> TSprite* { return nullptr; };
  std::function<TSprite*()> NewFioleVie = []() -> TSprite* { return nullptr; };
  std::function<TSprite*()> NewFioleMana = []() -> TSprite* { return nullptr; };
  std::function<TSprite*()> NewChatSprite = []() -> TSprite* { return nullptr; };

  // Weather (the real routines by default): its pictures loaded at start-up
  // and freed at shutdown, one new rain drop per frame on rainy maps, three
  // snow flakes per poll answer on snowy maps.
  std::function<void()> LoadWeatherImages = DefaultLoadWeatherImages;
  std::function<void()> FreeWeatherImages = DefaultFreeWeatherImages;
  std::function<void()> AddRainDrop = DefaultAddRainDrop;
  std::function<void()> AddSnowFlakes = DefaultAddSnowFlakes;

  // The work lists of later parts (the chat history, ...), created at
  // start-up and freed at shutdown.
  std::function<void()> CreateLists = [] {};
  std::function<void()> FreeLists = [] {};
  // The message history's lines, oldest first, for the frame capture's dump.
  std::function<std::vector<std::string>()> MessageHistory = [] { return std::vector<std::string>{}; };
};

extern FrameHooks ProgramHooks;

}  // namespace qm
