// What the client program keeps beside the game state: the sprites the frame
// loop creates and re-creates after each map change (the status display and
// the F1 message-log window), the joystick, the event being handled, and
// which libraries and resources are up, so that any end runs only the
// shutdown steps that apply.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/play/frame_capture.h"
#include "client/play/key_script.h"
#include "client/sprites/sprite_engine.h"

namespace qm {

struct ProgramState {
  // Status display: panel (none while StatsMode is 2), flasks and chat bar.
  SpriteRef<TSprite> Stats, FioleVie, FioleMana, ChatSprite;
  // The message-log window opened with F1.
  SpriteRef<TSprite> ServMessageWindow;

  SDL_Joystick* JoystickHandle = nullptr;
  // The event being handled; the chat parts read its key and Unicode value.
  SDL_Event Event{};
  // Frames shown since start-up; the first frame of the loop is 1.
  std::uint32_t FrameNumber = 0;
  FrameCapture Capture;
  KeyScript Keys;  // keys played in from the environment (tests, demonstrations)

  // What is up, for the shutdown.
  bool SettingsRead = false;  // client.ini was read: the quick slots may be written back
  bool SdlStarted = false;
  bool TtfStarted = false;
  bool SoundStarted = false;
  bool NetStarted = false;
};

extern ProgramState Program;

}  // namespace qm
