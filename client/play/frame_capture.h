// The frame capture for tests and screenshots: set from the environment,
// it saves frames of the loop as BMP pictures and/or writes a text dump of
// the game state and the sprites at those frames.
//   QM_CAPTURE_FRAME=<n>[,<m>...]  the frames (the first frame of the loop is 1)
//   QM_CAPTURE_PATH=<file>         the picture
//   QM_CAPTURE_DUMP=<file>         the state dump
// "{frame}" in a file name stands for the frame's number.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct GameState;
struct WorldState;
class TSpriteEngine;

struct FrameCapture {
  std::vector<std::uint32_t> Frames;  // empty: no capture
  std::string PicturePath;
  std::string DumpPath;
  bool Active() const { return !Frames.empty() && (!PicturePath.empty() || !DumpPath.empty()); }
  bool At(std::uint32_t frame) const;
};

// The capture the three values ask for; a frame list that is not made of
// positive numbers turns the capture off.
FrameCapture ParseCapture(const char* frames, const char* picturePath, const char* dumpPath);
FrameCapture CaptureFromEnvironment();

// The file name for a frame: "{frame}" replaced by its number.
std::string CaptureFileName(const std::string& pattern, std::uint32_t frame);

// One line per value and per sprite, in the engine's order:
// "sprite ID=<kind> X= Y= Z= W= H= dead=<0|1>" followed by " name=<Nom>" for
// characters.
std::string StateDump(const GameState& g, const WorldState& world, const TSpriteEngine* engine,
                      std::uint32_t frameNumber);

// At the frame asked for: saves the screen and writes the dump. A failure is
// logged and the game goes on.
void CaptureFrame(const FrameCapture& capture, std::uint32_t frameNumber, SDL_Surface* screen, const GameState& g,
                  const WorldState& world, const TSpriteEngine* engine);

}  // namespace qm
