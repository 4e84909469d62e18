// The joystick mapped onto keys: once a frame its buttons and its stick (or
// four direction buttons) press keys in the client's key-state array, its
// menu button opens the in-game menu and its action button fires the events
// started by a button press.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "client/state/game_state.h"

namespace qm {

// What GereJoystick reads of a joystick.
class JoystickDevice {
 public:
  virtual ~JoystickDevice() = default;
  // Lets the library read the device's current state.
  virtual void Update() = 0;
  virtual int NumButtons() = 0;
  virtual bool Button(int index) = 0;
  // -32768 to 32767; axis 0 horizontal, 1 vertical.
  virtual int Axis(int index) = 0;
};

// A joystick opened by SDL (not owned: the program closes it).
class SdlJoystickDevice final : public JoystickDevice {
 public:
  explicit SdlJoystickDevice(SDL_Joystick* handle) : handle_(handle) {}
  void Update() override;
  int NumButtons() override;
  bool Button(int index) override;
  int Axis(int index) override;

 private:
  SDL_Joystick* handle_;
};

// What the joystick's menu and action buttons start.
struct JoystickServices {
  // The in-game menu, opened as the Escape key opens it.
  std::function<void()> OpenMenu;
  // The events started by a trigger kind ("Appuie sur bouton").
  std::function<void(const std::string& kind)> DeclencheEvenement;
};

// One frame of the joystick over `g`; nothing without a device. The waits
// after the menu and action buttons go through the game state's clock.
void GereJoystick(GameState& g, JoystickDevice* device, const JoystickServices& services);
// Over the game state and the joystick the program opened (Program's handle),
// with the program's menu and event hooks.
void GereJoystick();

}  // namespace qm
