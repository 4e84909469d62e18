/*
 * Captures chosen frames of the game loop as files. ParseCapture turns the three settings into a
 * FrameCapture, and CaptureFromEnvironment supplies those settings from the environment. The loop
 * is expected to call CaptureFrame on each frame. CaptureFrame does nothing unless the capture is
 * active and the frame is in the list. When it runs, it saves the screen with SDL_SaveBMP and
 * writes the StateDump text. Each output name comes from CaptureFileName, and each file is first
 * written under that name plus ".part" before being renamed.
 */
#include "client/play/frame_capture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "client/graphics/character_sprites.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/frame_hooks.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"
#include "shared/ini_file.h"
#include "shared/logger.h"

namespace qm {
namespace {

// A variable that is not set, and so comes back as null, is treated as an empty string.
std::string Text(const char* v) { return v ? std::string(v) : std::string(); }

}  // namespace

bool FrameCapture::At(std::uint32_t frame) const {
  // This is a linear search, so a frame listed twice is simply captured once.
  return std::find(Frames.begin(), Frames.end(), frame) != Frames.end();
}

// "3,10" gives frames 3 and 10. An empty or unset list gives no frames, which leaves the capture
// inactive.
FrameCapture ParseCapture(const char* frames, const char* picturePath, const char* dumpPath) {
  FrameCapture c;
  const std::string list = Text(frames);
  std::size_t pos = 0;
  while (pos <= list.size() && !list.empty()) {
    // The last entry has no comma after it and runs to the end of the text.
    const std::size_t comma = std::min(list.find(',', pos), list.size());
    const auto frame = ParseDecimal(std::string_view(list).substr(pos, comma - pos));
    // A single bad entry turns off the whole capture, including both paths.
    if (!frame || *frame <= 0) return FrameCapture{};
    c.Frames.push_back(static_cast<std::uint32_t>(*frame));
    pos = comma + 1;
  }
  c.PicturePath = Text(picturePath);
  c.DumpPath = Text(dumpPath);
  return c;
}

FrameCapture CaptureFromEnvironment() {
  return ParseCapture(std::getenv("QM_CAPTURE_FRAME"), std::getenv("QM_CAPTURE_PATH"),
                      std::getenv("QM_CAPTURE_DUMP"));
}

// "shot_{frame}.bmp" at frame 7 gives "shot_7.bmp". Every "{frame}" in the pattern is replaced.
std::string CaptureFileName(const std::string& pattern, std::uint32_t frame) {
  static const std::string kMark = "{frame}";
  std::string name = pattern;
  for (auto at = name.find(kMark); at != std::string::npos; at = name.find(kMark, at)) {
    const std::string number = std::to_string(frame);
    name.replace(at, kMark.size(), number);
    // The search continues after the inserted number, so the number itself is never scanned for
    // the mark.
    at += number.size();
  }
  return name;
}

std::string StateDump(const GameState& g, const WorldState& world, const TSpriteEngine* engine,
                      std::uint32_t frameNumber) {
  std::ostringstream out;
  out << "frame " << frameNumber << "\n";
  // Booleans are streamed in their default form, so they print as 0 or 1.
  out << "Quitter " << g.Quitter << "\n";
  out << "PlayerName " << g.PlayerName << "\n";
  out << "MapNumber " << g.Joueur.MapNumber << "\n";
  out << "MapName " << g.Joueur.MapName << "\n";
  out << "CaseX " << g.Joueur.CaseX << "\n";
  out << "CaseY " << g.Joueur.CaseY << "\n";
  out << "Direction " << g.Joueur.Direction << "\n";
  out << "Vie " << g.Joueur.Vie << "\n";
  out << "VieMax " << g.Joueur.VieMax << "\n";
  out << "CurrentMag " << g.Joueur.CurrentMag << "\n";
  out << "MagMax " << g.Joueur.MagMax << "\n";
  out << "Gold " << g.Joueur.Gold << "\n";
  out << "Inventaire";
  // Only the first ten inventory entries are written to the dump.
  for (int i = 0; i < 10; ++i) out << " " << g.Joueur.Inventaire[static_cast<std::size_t>(i)];
  out << "\n";
  out << "PlayerDead " << g.PlayerDead << "\n";
  out << "DeathTimer " << g.DeathTimer << "\n";
  out << "MapChangePending " << world.MapChangePending << "\n";
  out << "Zoom " << g.Zoom << "\n";
  out << "StatsMode " << g.StatsMode << "\n";
  out << "PollErrorCount " << g.Poll.PollErrorCount << "\n";
  // The attributes and the worn pieces (equipment, character sheet).
  out << "Force " << g.Joueur.Force << "\n";
  out << "Dext " << g.Joueur.Dext << "\n";
  out << "Constit " << g.Joueur.Constit << "\n";
  out << "LvlPoint " << g.Joueur.LvlPoint << "\n";
  out << "Arme " << g.Joueur.Arme << "\n";
  out << "Bouclier " << g.Joueur.Bouclier << "\n";
  out << "EquipOpen " << g.EquipOpen << "\n";
  out << "StatsOpen " << g.StatsOpen << "\n";
  for (const std::string& line : ProgramHooks.MessageHistory()) out << "history " << line << "\n";
  // With no engine the dump reports "sprites 0", and the loop below does nothing.
  const int count = engine ? engine->Sprites.Count() : 0;
  out << "sprites " << count << "\n";
  for (int i = 0; i < count; ++i) {
    const TSprite* s = engine->Sprites[i];
    out << "sprite ID=" << static_cast<int>(s->ID) << " X=" << s->X << " Y=" << s->Y << " Z=" << s->Z
        << " W=" << s->W << " H=" << s->H << " dead=" << s->IsDead;
    // Only sprites that are characters (TMChar) get a name field.
    if (const auto* c = dynamic_cast<const TMChar*>(s)) out << " name=" << c->Nom;
    out << "\n";
  }
  return out.str();
}

// Each file is written aside and renamed, so a reader never sees half of it.
void CaptureFrame(const FrameCapture& capture, std::uint32_t frameNumber, SDL_Surface* screen, const GameState& g,
                  const WorldState& world, const TSpriteEngine* engine) {
  if (!capture.Active() || !capture.At(frameNumber)) return;
  if (!capture.PicturePath.empty() && screen) {
    const std::string path = CaptureFileName(capture.PicturePath, frameNumber);
    const std::string part = path + ".part";
    // If the save fails, the rename is never attempted and the failure is logged.
    if (SDL_SaveBMP(screen, part.c_str()) != 0 || std::rename(part.c_str(), path.c_str()) != 0) {
      LogError("Capture impossible : " + path, "Capture");
    }
  }
  if (!capture.DumpPath.empty()) {
    const std::string path = CaptureFileName(capture.DumpPath, frameNumber);
    const std::string part = path + ".part";
    {
      // The stream is closed at the end of this block, so its contents are flushed before the
      // rename below.
      std::ofstream f(part, std::ios::binary | std::ios::trunc);
      f << StateDump(g, world, engine, frameNumber);
      // The stream state is checked after the whole dump has been written.
      if (!f) LogError("Capture impossible : " + path, "Capture");
    }
    std::rename(part.c_str(), path.c_str());
  }
}

}  // namespace qm
