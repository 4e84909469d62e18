// Handlers of what other players say ("s") and of the system lines ("si"):
// the speech bubble and the log line, the channel tag a line's header gives,
// and the busy reply to a private message during a dialogue.
#include <string_view>

#include "client/game/dispatch_handlers.h"
#include "client/graphics/character_lookup.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/speech_bubble.h"
#include "client/play/program_state.h"

namespace qm {
namespace {

constexpr const char* kBusyReply = " Joueur occup\xE9 : Message en attente de lecture...";

bool Holds(std::string_view header, std::string_view mark) { return header.find(mark) != std::string_view::npos; }

bool AdminHeader(std::string_view h) {
  return h == "ADMIN " || h == "ADMIN CARTE " || Holds(h, "(adm)") || Holds(h, "(map)");
}

// The tag of a line that is neither an administrator's nor a private one.
const char* CommonTag(std::string_view h) {
  if (h == "ANNONCE " || Holds(h, "(ann)")) return "[4]";
  if (Holds(h, "(gui)")) return "[3]";
  if (Holds(h, "(grp)")) return "[2]";
  return nullptr;
}

}  // namespace

void HandleS(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  const std::string text = f.Rest();
  TMChar* p = FindCharByName(ctx.Engine, name, kSpriteOtherPlayer);
  // A line said again is neither shown nor logged twice.
  if (!p || text == p->Parole) return;
  p->Parole = text;
  if (TSprite* old = p->Parle.get()) {
    if (!old->IsDead) old->Kill();
    p->Parle = nullptr;
  }
  if (text.empty()) return;
  if (ctx.Engine) {
    auto* bubble = new TSaid(text, p);
    p->Parle = bubble;
    ctx.AddSprite(bubble);
  }
  const std::string line = "[0]" + name + " : " + text;
  if (Program.ServMessageWindow)
    ctx.ShowServerMessage(line);
  else
    ctx.AddMessageText(line);
}

void HandleSi(DispatchContext& ctx, MessageFields& f) {
  const std::string text = f.Rest();
  // The header: the text before the first ":", none without one.
  const auto colon = text.find(':');
  const std::string_view header =
      colon == std::string::npos ? std::string_view() : std::string_view(text).substr(0, colon);
  if (!ctx.Game.InDialogue) {
    const char* tag = "[0]";
    if (AdminHeader(header)) {
      tag = "[5]";
    } else if (const char* common = CommonTag(header)) {
      tag = common;
    } else if (Holds(header, "(msg)")) {
      tag = "[1]";
    }
    ctx.ShowServerMessage(tag + text);
    return;
  }
  // A dialogue is on screen: only an administrator's line shows at once.
  if (AdminHeader(header)) {
    ctx.ShowServerMessage("[5]" + text);
    return;
  }
  if (const auto at = header.find("(msg)"); at != std::string_view::npos) {
    const std::string sender(header.substr(0, at));
    if (sender == ctx.Game.PlayerName) return;
    ctx.Send("62:" + ctx.Game.MsgPrefix + sender + kBusyReply);
    ctx.AddMessageText("[1]" + text);
    ctx.HideScriptLog();
    return;
  }
  const char* common = CommonTag(header);
  ctx.HideScriptLog();
  ctx.AddMessageText((common ? common : "[0]") + text);
}

}  // namespace qm
