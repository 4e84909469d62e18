/*
 * Turns a chat line that begins with a slash word into a server message, a local action or a file
 * change. GereCommandeChat polls the server, finds the first word in kCommands, and dispatches on
 * its Form. Helpers such as RestOf, RestOrEmpty and CleanText shape the argument. Skin and sound
 * changes send a request and read the server's direct 32-bit answer. When accepted, they download
 * the file and record it in the player record; a skin change also replaces the sheet and remakes
 * the player sprite.
 */
#include "client/windows/chat_commands.h"

#include <ctime>
#include <exception>
#include <string_view>

#include "client/graphics/pictures.h"
#include "client/graphics/player_sprite.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/file_updater.h"
#include "client/state/game_state.h"
#include "client/windows/message_log.h"
#include "client/windows/window_services.h"
#include "client/world/world_state.h"
#include "shared/file_names.h"
#include "shared/item_names.h"
#include "shared/logger.h"

namespace qm {
namespace {

constexpr const char* kArea = "Chat";
constexpr std::size_t kGroupeMax = 100;

// Any byte up to the space counts as blank, control characters included. The unsigned cast keeps
// accented bytes, 128 and above, from counting as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Token(GameState& g) { return std::to_string(g.Tokens.Next(TokenKind::Chat)); }

// "/msg" and "/amsg": the partner's name, then the text. Blanks around
// either do not matter; a name alone is kept as the partner and sends
// nothing.
void PrivateMessage(GameState& g, const char* code, const std::string& line) {
  const std::string r = TrimText(RestOrEmpty(line));
  if (r.empty()) return;
  const auto blank = r.find(' ');
  // Example: "/msg Bob  hi there" keeps "Bob" as partner and sends code, prefix, then "Bob hi
  // there". "/msg Bob" alone only stores the partner.
  g.LastWhisperName = r.substr(0, blank);
  const std::string text = blank == std::string::npos ? std::string() : CleanText(r.substr(blank + 1));
  if (text.empty()) return;
  WindowSend(code + g.MsgPrefix + g.LastWhisperName + " " + text);
}

// What a skin or sound change replaces.
struct Change {
  const char* Folder;
  const char* Code;
  // Pointer to the PlayerRecord field that holds the file in use, read for the duplicate check and
  // written once the server accepts.
  std::string PlayerRecord::*Current;
  const char* AlreadyOwned;
  bool Skin;
};

// The server's raw answer to a change: a little-endian 32-bit number; a
// failed read counts as a refusal.
std::int32_t ReadAnswer(GameState& g) {
  // Without a link, 0 is returned, so the change counts as refused and nothing else happens.
  if (!g.Link) return 0;
  try {
    return g.Link->ReadInt32();
  } catch (const std::exception& e) {
    LogError(std::string("R\xE9ponse illisible : ") + e.what(), kArea);
    return 0;
  }
}

// The new sheet loaded like the player's own; the old one stays when it
// cannot be had.
void ReplaceSkin(GameState& g, const std::string& local) {
  SDL_Surface* skin = LoadImage(g.AppDir + local, true);
  if (!skin) {
    LogError("Skin illisible : " + local, kArea);
    return;
  }
  SetColourKey0(skin);
  // The old sheet is freed only after the new one has loaded.
  if (g.SkinSurface) SDL_FreeSurface(g.SkinSurface);
  g.SkinSurface = skin;
}

void ChangeFile(GameState& g, const Change& change, const std::string& line) {
  if (change.Skin && g.Joueur.BloqueChangeSkin) {
    ShowServerMessage("Impossible de changer de skin ici...");
    return;
  }
  const std::string a = RestOf(line);
  // Only this emptiness check is trimmed; the file name is built from the text as typed after the
  // first blank.
  if (TrimText(a).empty()) return;
  const std::string file = change.Folder + a;
  // Example: "/sndatt hit.wav" builds "Sound\hit.wav" and compares it with SonAttaque.
  if (file == g.Joueur.*change.Current) {
    ShowServerMessage(change.AlreadyOwned);
    return;
  }
  // A name that could reach outside the client folder is never asked for.
  const auto local = LocalItemName(file);
  if (!local) {
    LogError("Nom de fichier refus\xE9 : " + file, kArea);
    return;
  }
  WindowSend(change.Code + g.MsgPrefix + file);
  // A zero answer, or a failed read, leaves the record, the file and the sprite as they were.
  if (ReadAnswer(g) == 0) return;

  if (g.Link) DownloadFiles(file, false);
  g.Joueur.*change.Current = file;
  // A sound needs no reload here: only its name is recorded.
  if (!change.Skin) return;
  ReplaceSkin(g, *local);
  // While a script's double stands in there is no player to make again:
  // the double folds back into a player of the new sheet.
  if (TPlayer* old = Player.get()) {
    old->Kill();
    Player = nullptr;
    if (SpriteEngine) {
      auto* player = new TPlayer();
      SpriteEngine->AddSprite(player);
      Player = player;
    }
  }
}

void Join(GameState& g, const std::string& line) {
  const std::int32_t zone = World.ZoneType;
  // The zone types the message calls pvp refuse the command, and nothing is sent.
  if (zone == 2 || zone == 4 || zone == 5) {
    ShowServerMessage("Impossible en zone pvp...");
    return;
  }
  const std::string groupe = UpperAlnum(RestOrEmpty(line));
  // Only the stored name is cut to 100 characters; the message carries the whole converted text.
  // Without an argument, an empty name is both stored and sent.
  g.Groupe = groupe.substr(0, kGroupeMax);
  WindowSend("81:" + g.MsgPrefix + groupe);
  WindowRefreshEvents();
  g.GroupeChange = true;
}

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // Day/month/year and 24-hour time in local time; the 19 characters fit the 32-byte buffer.
  std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
  return text;
}

enum class Form { TokenClean, Rest, RestOrEmpty, NameMap, Whisper, Time, Join, Grey, Change };

// ResetsRepeat clears ChatRepeatCount before dispatch. Code is the message prefix, null for local
// forms. ChangeIndex selects the kChanges entry and is used only by Form::Change.
struct Command {
  std::string_view Word;
  bool ResetsRepeat;
  Form Kind;
  const char* Code;
  int ChangeIndex = -1;
};

// Entries are in the order of the ChangeIndex values 0 to 3 given in kCommands.
const Change kChanges[] = {
    {"Chipset\\", "98:", &PlayerRecord::Skin, "Vous poss\xE9" "dez d\xE9j\xE0 cette skin!", true},
    {"Sound\\", "200:", &PlayerRecord::SonAttaque, "Vous poss\xE9" "dez d\xE9j\xE0 ce son d'attaque!", false},
    {"Sound\\", "201:", &PlayerRecord::SonBlessure, "Vous poss\xE9" "dez d\xE9j\xE0 ce son de blessure!", false},
    {"Sound\\", "202:", &PlayerRecord::SonConcentration, "Vous poss\xE9" "dez d\xE9j\xE0 ce son de concentration!",
     false},
};

// A word matches only when it equals the line's first word exactly, case included.
constexpr Command kCommands[] = {
    {"/guild", false, Form::TokenClean, "21:"},   {"/party", false, Form::TokenClean, "63:"},
    {"/where", true, Form::Rest, "25:"},          {"/awhere", true, Form::Rest, "26:"},
    {"/reput", true, Form::Rest, "33:"},          {"/lvl", true, Form::Rest, "40:"},
    {"/msg", false, Form::Whisper, "20:"},        {"/amsg", false, Form::Whisper, "22:"},
    {"/count", true, Form::NameMap, "30:"},       {"/ignore", true, Form::RestOrEmpty, "31:"},
    {"/echignore", true, Form::NameMap, "72:"},   {"/noobject", true, Form::NameMap, "75:"},
    {"/time", true, Form::Time, nullptr},         {"/join", true, Form::Join, nullptr},
    {"/kick", true, Form::Rest, "230:"},          {"/kd", true, Form::Rest, "234:"},
    {"/grey", true, Form::Grey, nullptr},         {"/admin", false, Form::Rest, "240:"},
    {"/annonce", false, Form::Rest, "241:"},      {"/map", false, Form::Rest, "242:"},
    {"/ban", true, Form::Rest, "243:"},           {"/go", true, Form::Rest, "244:"},
    {"/nopk", true, Form::NameMap, "245:"},       {"/vision", true, Form::NameMap, "246:"},
    {"/skin", true, Form::Change, nullptr, 0},    {"/sndatt", true, Form::Change, nullptr, 1},
    {"/sndwnd", false, Form::Change, nullptr, 2}, {"/sndmag", true, Form::Change, nullptr, 3},
};

}  // namespace

// Example: "/where Bob" gives "Bob"; "/where" alone gives "/where" itself.
std::string RestOf(const std::string& line) {
  const auto blank = line.find(' ');
  return blank == std::string::npos ? line : line.substr(blank + 1);
}

// Example: "/ignore" alone gives an empty string, so code and prefix are sent with nothing after
// them.
std::string RestOrEmpty(const std::string& line) {
  const auto blank = line.find(' ');
  return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

std::string TrimText(const std::string& text) {
  std::size_t from = 0, to = text.size();
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return text.substr(from, to - from);
}

// Collapses each run of spaces to one after trimming; only ' ' is collapsed, so "a   b" becomes "a
// b" while tabs inside stay.
std::string CleanText(const std::string& text) {
  const std::string trimmed = TrimText(text);
  std::string out;
  out.reserve(trimmed.size());
  for (char c : trimmed)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

void GereCommandeChat(GameState& g, const std::string& line) {
  // The server is polled before the word is looked up, so this happens even for lines that match
  // no command.
  WindowPollServer();
  // With no blank, the whole line is the word.
  const std::string word = line.substr(0, line.find(' '));
  const Command* command = nullptr;
  for (const Command& c : kCommands)
    if (c.Word == word) command = &c;
  // An unknown word sends nothing and leaves the repeat count as it was.
  if (!command) return;
  if (command->ResetsRepeat) g.ChatRepeatCount = 0;

  const std::string code = command->Code ? command->Code : "";
  switch (command->Kind) {
    case Form::TokenClean:
      // Example: "/guild hello   all" sends "21:", the prefix, the next chat token, a comma and
      // "hello all".
      WindowSend(code + g.MsgPrefix + Token(g) + "," + CleanText(RestOf(line)));
      break;
    case Form::Rest:
      WindowSend(code + g.MsgPrefix + RestOf(line));
      break;
    case Form::RestOrEmpty:
      WindowSend(code + g.MsgPrefix + RestOrEmpty(line));
      break;
    case Form::NameMap:
      // These forms ignore the typed argument and send the code followed by NameMap.
      WindowSend(code + g.NameMap);
      break;
    case Form::Whisper:
      PrivateMessage(g, command->Code, line);
      break;
    case Form::Time:
      ShowServerMessage(LocalTime());
      break;
    case Form::Join:
      Join(g, line);
      break;
    case Form::Grey:
      g.Grey = !g.Grey;
      ShowServerMessage(g.Grey ? "Grey on" : "Grey off");
      break;
    case Form::Change:
      ChangeFile(g, kChanges[command->ChangeIndex], line);
      break;
  }
}

// Works on the global Game.
void GereCommandeChat(const std::string& line) { GereCommandeChat(Game, line); }

}  // namespace qm
