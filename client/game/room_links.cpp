#include "client/game/room_links.h"

#include "client/game/dispatcher.h"
#include "client/game/fight_messages.h"
#include "client/play/player_controls.h"
#include "client/script/script_hooks.h"
#include "client/script/script_state.h"
#include "client/state/frame_hooks.h"
#include "client/state/game_state.h"
#include "client/state/trade_messages.h"
#include "client/windows/chat_bar.h"
#include "client/windows/chat_line.h"
#include "client/windows/chest.h"
#include "client/windows/equipment.h"
#include "client/windows/flasks.h"
#include "client/windows/game_menu.h"
#include "client/windows/input_string.h"
#include "client/windows/item_use.h"
#include "client/windows/message_history.h"
#include "client/windows/message_log.h"
#include "client/windows/question_box.h"
#include "client/windows/script_message.h"
#include "client/windows/shop.h"
#include "client/windows/spell_casting.h"
#include "client/windows/spell_menu.h"
#include "client/windows/stats_menu.h"
#include "client/windows/status_display.h"
#include "client/windows/status_panel.h"
#include "client/windows/trade_controllers.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/world/script_windows.h"

namespace qm {

void InstallRoomLinks() {
  // The script room's own links to the rooms before it.
  InstallScriptHooks();

  // The frame loop: the message history's life, the F1 log window, and the
  // window references forgotten at a map change (the engine's Clear has
  // released the windows; the controllers' counters keep their values).
  ProgramHooks.CreateLists = [] { Windows.ChatHistory.clear(); };
  ProgramHooks.FreeLists = [] { Windows.ChatHistory.clear(); };
  ProgramHooks.MessageHistory = [] { return Windows.ChatHistory; };
  ProgramHooks.OpenMenu = [] { OpenMenu(); };
  ProgramHooks.NewServMessage = []() -> TSprite* { return new TServMessage("", 0); };
  ProgramHooks.ForgetWindows = [] {
    Windows.MenuWindow = nullptr;
    Windows.InvMenu = Windows.InvSelect = Windows.InvSuppr = nullptr;
    Windows.MagasinMenu = Windows.CoffreMenu = nullptr;
    Windows.EchangeMenu = nullptr;
    Windows.FlecheHaut = nullptr;
    Windows.FlecheBas = nullptr;
    Windows.InvEquip = Windows.StatsMenu = nullptr;
    Windows.MagieMenu = nullptr;
  };

  // The dispatcher's notices.
  DispatchHooks.ShowServerMessage = [](const std::string& text) { ShowServerMessage(text); };

  // The quick keys use items as the inventory does.
  ControlHooks.UtiliseObjet = [](int slot) { UtiliseObjet(slot); };

  // Spells: the menu's "Magie" opens the list; the list, the scrolls and
  // the quick keys open the one spell target cursor.
  WindowHooks.OpenMagieMenu = [] { OpenMagieMenu(); };
  ControlHooks.OpenSpellTarget = [](std::uint8_t kind) { OpenSpellTarget(kind); };

  // What other players say and the system lines: the chat history, and the
  // log window a dialogue holds back until its script ends.
  DispatchHooks.AddMessageText = [](const std::string& text) { AddMessageText(text); };
  DispatchHooks.HideScriptLog = [] { CurrentScript.LogHidden = true; };

  // The flasks, refreshed after every script assignment.
  ScriptHooks.RefreshHealthFlask = RefreshHealthFlask;
  ScriptHooks.RefreshManaFlask = RefreshManaFlask;

  // The script's boxes.
  ScriptWindows.NewMessage = [](const std::string& text) -> TSprite* { return new TMessage(text); };
  ScriptWindows.NewInputQuery = [](const std::string& text) -> TSprite* { return new TInputQuery(text); };
  ScriptWindows.NewInputString = [](const std::string& prompt) -> TSprite* { return new TInputString(prompt); };
  ScriptWindows.NewServMessage = [](const std::string& text, int lifetime) -> TSprite* {
    return new TServMessage(text, lifetime);
  };
  ScriptWindows.ShowServerMessage = [](const std::string& text) { ShowServerMessage(text); };

  // The shop and the chest a script opens and waits for, and the chest's
  // typed amount.
  ScriptHooks.NewMagasin = [](const std::string& definition) -> TSprite* { return new TMagasin(definition); };
  ScriptHooks.NewCoffre = [](const std::string& chest) -> TSprite* { return new TCoffre(chest); };
  ProgramHooks.ChestAmountKey = [](const SDL_Event& e) { ChestAmountKey(e); };

  // The status display: made by the frame loop at start-up and after each
  // map change, refreshed by whoever changes what it shows.
  ProgramHooks.NewStats = []() -> TSprite* { return new TStats(); };
  ProgramHooks.NewFioleVie = []() -> TSprite* { return new TFioleVie(); };
  ProgramHooks.NewFioleMana = []() -> TSprite* { return new TFioleMana(); };
  ProgramHooks.NewChatSprite = []() -> TSprite* { return new TChatSprite(); };
  DispatchHooks.RefreshHealthFlask = RefreshHealthFlask;
  DispatchHooks.RefreshManaFlask = RefreshManaFlask;
  DispatchHooks.RefreshStatus = RefreshStatsPanel;
  FightHooks.RefreshExperienceBar = RefreshChatBar;
  ControlHooks.RefreshStatus = RefreshStatsPanel;
  Game.Hooks.RefreshStatus = RefreshStatsPanel;
  WindowHooks.RefreshStatus = RefreshStatsPanel;
  ScriptHooks.RefreshStats = RefreshStatsPanel;
  WindowHooks.RefreshHealthFlask = RefreshHealthFlask;
  WindowHooks.RefreshManaFlask = RefreshManaFlask;

  // The menu's character sheet and the inventory's equip comparison; F5's
  // new status panel goes over the sheet while it is open.
  WindowHooks.OpenStatsMenu = [] { OpenStatsMenu(); };
  ProgramHooks.CharacterSheetOpen = StatsMenuOpen;
  WindowHooks.OpenInvEquip = [](int slot) { OpenInvEquip(slot); };

  // The chat line, for the frame loop's key-downs.
  ProgramHooks.ChatKey = [](const SDL_Event& e) { ChatKey(e); };
  ProgramHooks.SaisieTexte = [](const SDL_Event& e) { SaisieTexte(e); };

  // The trade: the dispatcher's messages reach the request box and the
  // trade window; the frame loop's key-downs type the gold offer.
  TradeHooks.WindowOpen = TradeWindowExists;
  TradeHooks.OpenRequest = OpenTradeRequest;
  TradeHooks.OpenWindow = OpenTradeWindow;
  TradeHooks.PartnerGold = TradePartnerGold;
  TradeHooks.PartnerObject = TradePartnerObject;
  TradeHooks.Lock = TradeLock;
  TradeHooks.FinishedByServer = TradeFinishedByServer;
  ProgramHooks.TradeGoldKey = TradeGoldKey;
}

}  // namespace qm
