// The frame capture for tests and screenshots: set from the environment,
// it saves one frame of the loop as a BMP picture and/or writes a text dump
// of the game state and the sprites at that frame.
//   QM_CAPTURE_FRAME=<n>      the frame (the first frame of the loop is 1)
//   QM_CAPTURE_PATH=<file>    the picture
//   QM_CAPTURE_DUMP=<file>    the state dump
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace qm {

struct GameState;
struct WorldState;
class TSpriteEngine;

struct FrameCapture {
  std::uint32_t Frame = 0;  // 0: no capture
  std::string PicturePath;
  std::string DumpPath;
  bool Active() const { return Frame > 0 && (!PicturePath.empty() || !DumpPath.empty()); }
};

// Reads the three variables; a frame that is not a positive number turns
// the capture off.
FrameCapture CaptureFromEnvironment();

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
