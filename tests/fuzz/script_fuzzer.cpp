// The script interpreter fed whole event scripts: the input's lines become
// the first page of the event in front of the player on a small map that
// also holds the demo's sign, villager and well; the script starts as the
// action key would start it, then frames run (the sprites' moves, the resume
// check, the event engine now and then) a bounded number of times while the
// player answers every window at once and time passes quickly. Every server
// round trip is answered from the input or finds the connection closed.
//
// Input: the script text, then (after the first "\n--\n") a scripted server
// input (see fuzz_support.h). A script line that begins with "?" is a
// condition line of the page instead; one that begins with "!" is the answer
// the player gives to the next question box or prompt.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "client/game/startup.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/map_view.h"
#include "client/script/event_engine.h"
#include "client/script/script_hooks.h"
#include "client/script/script_interpreter.h"
#include "client/script/script_state.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "client/windows/question_box.h"
#include "client/world/script_windows.h"
#include "client/world/world_state.h"
#include "tests/client/script_world.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/small_game.h"
#include "tests/server/in_process_client.h"
#include "tests/tools/demo_event_pages.h"

namespace {

// The event the input's script belongs to: in front of the player, who
// stands on cell (10, 10) facing down.
constexpr int kEvX = 10, kEvY = 11;
// The player answers a window in its second frame and time passes quickly,
// so only a walk may keep a script waiting: a walker that stands still this
// many frames short of its target, or aims off the map, never gets there. Frames driven in all,
// for scripts that wait many times.
constexpr int kStillFrames = 64;
constexpr int kMaxFrames = 400;

std::deque<std::string> Answers;

std::string NextAnswer(const std::string& otherwise) {
  if (Answers.empty()) return otherwise;
  std::string a = std::move(Answers.front());
  Answers.pop_front();
  return a;
}

// A window of the script's that the player answers in its second frame, as
// the real window does when its confirm key is pressed.
class AnsweredWindow final : public qm::TSprite {
 public:
  enum Kind { Message, Question, Prompt, Shop, Chest, Log };
  AnsweredWindow(Kind kind, std::string text) : TSprite("", 8, 8), kind_(kind), text_(std::move(text)) {}
  void Draw() override {}
  void Move() override {
    if (++age_ < 2) return;
    switch (kind_) {
      case Question: {
        const qm::QueryText q = qm::ParseQuery(text_);
        qm::ScriptWindows.QueryAnswer = NextAnswer(q.Options.empty() ? std::string() : q.Options.front());
        qm::Game.InputMode = false;
        break;
      }
      case Prompt:
        qm::ScriptWindows.InputStringAnswer = NextAnswer("1");
        qm::Game.InputMode = false;
        break;
      case Shop: qm::Game.MagasinOpen = false; break;
      case Chest: qm::Game.CoffreOpen = false; break;
      default: break;
    }
    Kill();
    if (qm::World.ScriptWaitSprite.get() == this) qm::World.ScriptWaitSprite = nullptr;
    if (kind_ != Shop && kind_ != Chest && kind_ != Log) qm::NotifyScriptWindowClosed();
  }

 protected:
  ~AnsweredWindow() override = default;

 private:
  Kind kind_;
  std::string text_;
  int age_ = 0;
};

struct Setup {
  SDL_Surface* Screen = nullptr;
  qm::DataTables Tables = qm::fuzz::SmallTables();
  qm::test::MapModel Map = qm::test::PlainMapModel("Village", 24, 20);
  Setup() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) __builtin_trap();
    Screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (!Screen) __builtin_trap();
    Map.Pages = qm::test::demo::PrairieConditionPages();
    qm::TObjet potion;
    potion.Nom = "Potion de soin";
    Tables.ObjectList.push_back(potion);
  }
};

void ResetAll() {
  delete qm::SpriteEngine;
  qm::SpriteEngine = nullptr;
  if (qm::Game.Link) qm::Game.Link->Close();
  qm::test::ResetScriptRoom();
  qm::test::ResetClientGlobals();
}

qm::TSprite* Open(AnsweredWindow::Kind kind, const std::string& text) { return new AnsweredWindow(kind, text); }

void InstallWindows() {
  using K = AnsweredWindow;
  qm::ScriptWindows.NewMessage = [](const std::string& t) { return Open(K::Message, t); };
  qm::ScriptWindows.NewInputQuery = [](const std::string& t) {
    qm::Game.InputMode = true;
    return Open(K::Question, t);
  };
  qm::ScriptWindows.NewInputString = [](const std::string& t) { return Open(K::Prompt, t); };
  qm::ScriptWindows.NewServMessage = [](const std::string& t, int) { return Open(K::Log, t); };
  qm::ScriptHooks.NewMagasin = [](const std::string& t) { return Open(K::Shop, t); };
  qm::ScriptHooks.NewCoffre = [](const std::string& t) { return Open(K::Chest, t); };
  qm::CharacterHooks.Fetch = [](const std::string&) {};
  qm::CharacterHooks.PlaySound = [](const std::string&, int) {};
}

// What time does while the player waits: a timer or camera wait that is
// still on after a few frames is brought to its end, as enough frames would.
void LetTimePass(int frame) {
  if (frame % 8 != 7) return;
  if (qm::World.ScriptWait == qm::kWaitTimer)
    qm::Game.Timer3 = static_cast<std::int32_t>(qm::CurrentScript.AttenteFin + 1);
  if (qm::World.ScriptWait == qm::kWaitCamera) {
    qm::View.CameraX = qm::View.CibleCameraX;
    qm::View.CameraY = qm::View.CibleCameraY;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  ResetAll();
  qm::Game.AppDir = qm::fuzz::FreshFolder();
  qm::Game.Clk = &qm::fuzz::FuzzClock();

  const std::string input = qm::fuzz::AsText(data, size);
  const std::size_t split = input.find(qm::fuzz::kPartSeparator);
  const std::string script = input.substr(0, split);
  const std::string server = split == std::string::npos ? "" : input.substr(split + qm::fuzz::kPartSeparator.size());
  std::vector<std::string> conditions, commands;
  Answers.clear();
  for (std::string& line : qm::fuzz::SplitAt(script, '\n')) {
    if (!line.empty() && line[0] == '?') {
      conditions.push_back(line.substr(1));
    } else if (!line.empty() && line[0] == '!') {
      Answers.push_back(line.substr(1));
    } else {
      commands.push_back(std::move(line));
    }
  }

  // The game: the player, the tables, the map with the script's event, the
  // connection whose answers the input holds.
  qm::InstallProgramHooks();
  qm::InstallScriptHooks();
  qm::InitVocabularies();
  InstallWindows();
  qm::Game.Tables = setup.Tables;
  qm::Game.PlayerName = "Arthur";
  qm::Game.MsgPrefix = "Arthur,1,";
  qm::Game.NameMap = "Arthur,1";
  qm::Game.Settings.Music = qm::Game.Settings.Sound = true;
  qm::PlayerRecord& j = qm::Game.Joueur;
  j.MapName = "Village";
  j.MapNumber = 1;
  j.Vie = 50;
  j.VieMax = 80;
  j.CaseX = 20;
  j.CaseY = 20;
  j.Direction = 2;
  j.Skin = "Chipset\\joueur.png";
  qm::Game.Link = qm::fuzz::MemoryConnection(qm::fuzz::ServerBytes(server), 4096);
  qm::SpriteEngine = new qm::TSpriteEngine(setup.Screen);
  qm::test::MapModel map = setup.Map;
  map.Pages.push_back(qm::test::ScriptPage(kEvX, kEvY, conditions, commands));
  qm::test::LoadMapModel(map);

  try {
    // Each condition line as page selection evaluates it.
    for (const std::string& c : conditions) qm::EventPageHooks.EvaluateCondition(kEvX, kEvY, c);
    qm::CurrentScript.CurrentTrigger = qm::kButtonKind;
    qm::StartScript(kEvX, kEvY, 0, commands);
    int still = 0;
    std::int64_t lastPlace = -1;
    for (int frame = 0; frame < kMaxFrames && !qm::Game.Quitter; ++frame) {
      // A map change under the script loads the new map in the next frame,
      // which leaves the interpreter idle: the run ends here.
      if (qm::World.MapChangePending) break;
      // Every wait ends: a script still waiting would hold the player in
      // its dialogue for good.
      const auto* walker = qm::World.ScriptWait == qm::kWaitWalk
                               ? dynamic_cast<const qm::TMChar*>(qm::World.ScriptWaitSprite.get())
                               : nullptr;
      if (walker && !qm::WaitOver(qm::kWaitWalk)) {
        const std::int64_t place = (static_cast<std::int64_t>(walker->PosX) << 40) ^
                                   (static_cast<std::int64_t>(walker->PosY) << 16) ^ (walker->PasX << 8) ^ walker->PasY;
        still = place == lastPlace ? still + 1 : 0;
        lastPlace = place;
        const int w = 2 * qm::World.TileGrid.Width(), h = 2 * qm::World.TileGrid.Height();
        const bool offMap = walker->CibleX < 0 || walker->CibleY < 0 || walker->CibleX >= w || walker->CibleY >= h;
        if (still > kStillFrames || offMap) {
          std::fprintf(stderr, "a walk from (%d, %d) to (%d, %d) never ends (line %d)\n", walker->PosX, walker->PosY,
                       walker->CibleX, walker->CibleY, static_cast<int>(qm::CurrentScript.Line));
          std::abort();
        }
      } else {
        still = 0;
        lastPlace = -1;
      }
      ++qm::Game.Timer;
      ++qm::Game.Timer2;
      ++qm::Game.Timer3;
      LetTimePass(frame);
      qm::SpriteEngine->Move();
      // The resume check every frame; the whole event engine as a poll
      // answer runs it, every sixteenth frame.
      if (frame % 16 == 0) {
        qm::GereEvenements(true);
      } else {
        qm::ReprendScript();
      }
      if (!qm::ScriptBusy() && frame > 8) break;
    }
  } catch (const std::exception& e) {
    // Nothing the script or the server sends may escape the frame loop.
    std::fprintf(stderr, "escaped the script room: %s\n", e.what());
    std::abort();
  }
  ResetAll();
  return 0;
}
