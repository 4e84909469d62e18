// The chat line and its commands fed typed text: each byte of the text is a
// key-down (Return opens and sends the line, byte 8 is Backspace, bytes 1 to
// 4 are F3, F4, F6 and F7 with their prefills, bytes 16 to 25 the keypad's
// digits, any other byte the Latin-1 character typed), or, with the first
// input byte odd, each line goes to the chat commands as it is, past what
// typing allows. The server's answers to skin and sound changes, and the
// files they fetch, come from the input's scripted server part (after the
// first "\n--\n"); a frame of the windows follows each line. The notices a
// line puts up cost far more than the line, so an input sends at most three
// lines (the rest is left unsent).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "client/game/room_links.h"
#include "client/graphics/player_sprite.h"
#include "client/play/program_state.h"
#include "client/state/game_state.h"
#include "client/windows/chat_commands.h"
#include "client/windows/chat_line.h"
#include "client/world/world_state.h"
#include "tests/fuzz/fuzz_display.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/small_game.h"
#include "tests/server/in_process_client.h"
#include "tests/tools/key_events.h"

namespace {

constexpr int kMaxLines = 3;

// One byte typed as the frame loop hands key-downs over: a chat key to the
// chat line, any other key to typing while the line is open.
void Type(unsigned char b) {
  static const int kFunctionKeys[] = {SDLK_F3, SDLK_F4, SDLK_F6, SDLK_F7};
  if (b == '\n' || b == '\r') {
    qm::ChatKey(qm::test::Key(b == '\n' ? SDLK_RETURN : SDLK_KP_ENTER));
  } else if (b >= 1 && b <= 4) {
    qm::ChatKey(qm::test::Key(kFunctionKeys[b - 1]));
  } else if (qm::Game.ChatInputOpen || qm::Game.InputMode) {
    if (b == 8) {
      qm::SaisieTexte(qm::test::Key(SDLK_BACKSPACE));
    } else if (b >= 16 && b <= 25) {
      qm::SaisieTexte(qm::test::Key(SDLK_KP0 + (b - 16)));
    } else {
      qm::SaisieTexte(qm::test::Key(SDLK_a, b));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qm::fuzz::Display display;
  if (size == 0) return 0;
  const bool direct = (data[0] & 1) != 0;
  const std::string input = qm::fuzz::AsText(data + 1, size - 1);
  const std::size_t split = input.find(qm::fuzz::kPartSeparator);
  const std::string typed = input.substr(0, split);
  const std::string server = split == std::string::npos ? "" : input.substr(split + qm::fuzz::kPartSeparator.size());

  qm::test::ResetClientGlobals();
  qm::Game.AppDir = qm::fuzz::FreshFolder();
  qm::Game.Clk = &qm::fuzz::FuzzClock();
  qm::InstallRoomLinks();
  display.Use();
  qm::Game.Tables = qm::fuzz::SmallTables();
  qm::Game.PlayerName = "Arthur";
  qm::Game.MsgPrefix = "Arthur,1,";
  qm::Game.NameMap = "Arthur,1";
  qm::Game.Joueur.Skin = "Chipset\\joueur.png";
  qm::Game.Joueur.SonAttaque = "Sound\\a.wav";
  qm::Game.Link = qm::fuzz::MemoryConnection(qm::fuzz::ServerBytes(server), 4096);
  auto* player = new qm::TPlayer();
  qm::SpriteEngine->AddSprite(player);
  qm::Player = player;

  try {
    if (direct) {
      int n = 0;
      for (const std::string& line : qm::fuzz::SplitAt(typed, '\n')) {
        if (++n > kMaxLines) break;
        qm::GereCommandeChat(line);
        qm::fuzz::Display::Frame();
      }
    } else {
      int returns = 0;
      for (unsigned char b : typed) {
        // Every second Return sends a line.
        if (b == '\n' && ++returns > 2 * kMaxLines) break;
        Type(b);
        if (b == '\n') qm::fuzz::Display::Frame();
      }
    }
    qm::fuzz::Display::Frame();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "escaped the chat line: %s\n", e.what());
    std::abort();
  }
  if (qm::Game.Link) qm::Game.Link->Close();
  display.Release();
  qm::Player = nullptr;
  qm::test::ResetClientGlobals();
  return 0;
}
