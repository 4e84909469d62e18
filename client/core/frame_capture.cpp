/*
 * Turns three environment variables into a capture request and, at exactly one frame of the loop,
 * saves the screen as a BMP and writes a text dump of game, world and sprite state.
 * CaptureFromEnvironment is read once at start-up into the program state, and CaptureFrame is then
 * called every frame with that request and the current frame number. StateDump builds the dump,
 * one "key value" line per field followed by one line per sprite. Write failures are only logged.
 */
#include "client/core/frame_capture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "client/core/game_state.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/sprite_engine.h"
#include "client/world/world_state.h"
#include "shared/ini_file.h"
#include "shared/logger.h"

namespace qm {
namespace {

// An unset variable and an empty one both give "", and an empty path turns off that output.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

FrameCapture CaptureFromEnvironment() {
  FrameCapture c;
  // A missing, unparsable, zero or negative frame returns the default request with Frame 0, whose
  // Active() is false; the two paths are then not read at all.
  const auto frame = ParseDecimal(Env("QM_CAPTURE_FRAME"));
  if (!frame || *frame <= 0) return c;
  c.Frame = static_cast<std::uint32_t>(*frame);
  c.PicturePath = Env("QM_CAPTURE_PATH");
  c.DumpPath = Env("QM_CAPTURE_DUMP");
  return c;
}

// A null engine gives "sprites 0" and no sprite lines; bool fields print as 0 or 1.
std::string StateDump(const GameState& g, const WorldState& world, const TSpriteEngine* engine,
                      std::uint32_t frameNumber) {
  std::ostringstream out;
  out << "frame " << frameNumber << "\n";
  out << "Quitter " << g.Quitter << "\n";
  out << "PlayerName " << g.PlayerName << "\n";
  out << "MapNumber " << g.Joueur.MapNumber << "\n";
  out << "MapName " << g.Joueur.MapName << "\n";
  out << "CaseX " << g.Joueur.CaseX << "\n";
  out << "CaseY " << g.Joueur.CaseY << "\n";
  out << "Direction " << g.Joueur.Direction << "\n";
  out << "Vie " << g.Joueur.Vie << "\n";
  out << "Gold " << g.Joueur.Gold << "\n";
  out << "PlayerDead " << g.PlayerDead << "\n";
  out << "DeathTimer " << g.DeathTimer << "\n";
  out << "MapChangePending " << world.MapChangePending << "\n";
  out << "Zoom " << g.Zoom << "\n";
  out << "StatsMode " << g.StatsMode << "\n";
  out << "PollErrorCount " << g.Poll.PollErrorCount << "\n";
  const int count = engine ? engine->Sprites.Count() : 0;
  out << "sprites " << count << "\n";
  for (int i = 0; i < count; ++i) {
    // engine is non-null here, since count is 0 whenever it is null.
    const TSprite* s = engine->Sprites[i];
    out << "sprite ID=" << static_cast<int>(s->ID) << " X=" << s->X << " Y=" << s->Y << " Z=" << s->Z
        << " W=" << s->W << " H=" << s->H << " dead=" << s->IsDead;
    // Only sprites that are TMChar carry a name, so monsters and other players get " name=", while
    // corpses, numbers and weather do not.
    if (const auto* c = dynamic_cast<const TMChar*>(s)) out << " name=" << c->Nom;
    out << "\n";
  }
  return out.str();
}

void CaptureFrame(const FrameCapture& capture, std::uint32_t frameNumber, SDL_Surface* screen, const GameState& g,
                  const WorldState& world, const TSpriteEngine* engine) {
  // An equality test, not a threshold: only the single requested frame is captured, and a loop
  // that ends earlier captures nothing.
  if (!capture.Active() || frameNumber != capture.Frame) return;
  // SDL_SaveBMP returns 0 on success; a null screen skips the picture without logging.
  if (!capture.PicturePath.empty() && screen && SDL_SaveBMP(screen, capture.PicturePath.c_str()) != 0) {
    LogError("Capture impossible : " + capture.PicturePath, "Capture");
  }
  if (!capture.DumpPath.empty()) {
    // Truncating overwrites a dump left by an earlier run.
    std::ofstream f(capture.DumpPath, std::ios::binary | std::ios::trunc);
    f << StateDump(g, world, engine, frameNumber);
    // Checked after writing, so a file that failed to open (its writes set failbit) and a failed
    // write are both logged.
    if (!f) LogError("Capture impossible : " + capture.DumpPath, "Capture");
  }
}

}  // namespace qm
