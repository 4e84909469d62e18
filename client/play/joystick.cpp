/*
 * Turns joystick input into presses in the client's key-state array, once per frame.
 * SdlJoystickDevice wraps an SDL joystick handle behind the JoystickDevice interface. GereJoystick
 * updates the device, then releases last frame's joystick keys, then maps buttons to keys. After
 * that it handles the menu and action buttons, and finally applies either the four direction
 * buttons or the stick. The KeyboardUsed flag links the frames: each joystick press clears it, and
 * the release step only runs while it is clear.
 */
#include "client/play/joystick.h"

#include "client/play/program_state.h"
#include "client/state/frame_hooks.h"
#include "client/state/key_state.h"

namespace qm {

// The SDL call refreshes every open joystick, not only this handle.
void SdlJoystickDevice::Update() { SDL_JoystickUpdate(); }

// A null handle reports zero buttons, so MapButton presses nothing.
int SdlJoystickDevice::NumButtons() { return handle_ ? SDL_JoystickNumButtons(handle_) : 0; }

bool SdlJoystickDevice::Button(int index) { return handle_ && SDL_JoystickGetButton(handle_, index) != 0; }

int SdlJoystickDevice::Axis(int index) {
  // An axis the device lacks reads as 0, which counts as centred.
  if (!handle_ || index < 0 || index >= SDL_JoystickNumAxes(handle_)) return 0;
  return SDL_JoystickGetAxis(handle_, index);
}

namespace {

// Half the stick's travel.
constexpr int kStickThreshold = 16384;
// This pause runs on the game clock after the menu or action button is handled.
constexpr std::uint32_t kButtonPause = 100;

// A pressed button presses its key; a button the device does not have
// presses nothing.
void MapButton(GameState& g, JoystickDevice& d, int button, int buttons, int key) {
  // Unassigned (negative) and out-of-range buttons are skipped.
  if (button < 0 || button >= buttons || !d.Button(button)) return;
  SetKey(g, key, 1);
  // Clearing the flag lets next frame's release step undo this press.
  g.KeyboardUsed = false;
}

}  // namespace

void GereJoystick(GameState& g, JoystickDevice* device, const JoystickServices& services) {
  if (!device) return;
  JoystickDevice& d = *device;
  const ClientSettings& s = g.Settings;

  d.Update();
  const int buttons = d.NumButtons();
  const int ax = d.Axis(0);
  const int ay = d.Axis(1);

  // The presses the joystick made last frame are released.
  if (!g.KeyboardUsed)
    for (int key : {s.KRIGHT, s.KLEFT, s.KDOWN, s.KUP, s.KS, s.KD, s.KSPACE, s.KESCAPE, s.KA, s.KQ, s.KZ, s.KE})
      SetKey(g, key, 0);

  MapButton(g, d, s.JOYS, buttons, s.KS);
  MapButton(g, d, s.JOYD, buttons, s.KD);
  MapButton(g, d, s.JOYSPACE, buttons, s.KSPACE);
  MapButton(g, d, s.JOYESCAPE, buttons, s.KESCAPE);
  MapButton(g, d, s.JOYQ, buttons, s.KQ);
  MapButton(g, d, s.JOYA, buttons, s.KA);
  MapButton(g, d, s.JOYZ, buttons, s.KZ);
  MapButton(g, d, s.JOYE, buttons, s.KE);

  // Escape first closes an open chat input. Otherwise, with no window open, it opens the menu.
  // With some other window open, it closes only the menu.
  if (KeyHeld(g, s.KESCAPE) && !g.KeyboardUsed) {
    if (g.ChatInputOpen) {
      g.ChatInputOpen = false;
    } else if (!g.MenuOpen && !g.InDialogue && !g.InputMode && !g.SelectionActive && !g.EchangeOpen &&
               !g.CoffreOpen) {
      if (services.OpenMenu) services.OpenMenu();
    } else {
      g.MenuOpen = false;
    }
    GameClock(g).Delay(kButtonPause);
  }

  // The action event fires only when no window, prompt or dialogue is open and the player is
  // alive.
  if (KeyHeld(g, s.KSPACE) && !g.KeyboardUsed && !g.ChatInputOpen && !g.InputMode && !g.MenuOpen &&
      !g.EchangeOpen && !g.InDialogue && !g.CoffreOpen && !g.SelectionActive && !g.PlayerDead) {
    if (services.DeclencheEvenement) services.DeclencheEvenement("Appuie sur bouton");
    GameClock(g).Delay(kButtonPause);
  }

  // When direction buttons are assigned, they replace the stick completely.
  if (s.JOYUP != -1) {
    MapButton(g, d, s.JOYUP, buttons, s.KUP);
    MapButton(g, d, s.JOYDOWN, buttons, s.KDOWN);
    MapButton(g, d, s.JOYLEFT, buttons, s.KLEFT);
    MapButton(g, d, s.JOYRIGHT, buttons, s.KRIGHT);
    return;
  }
  // The stick: -1 and 0 both count as centred.
  if (ax != -1 && ax != 0) {
    if (ax > kStickThreshold) SetKey(g, s.KRIGHT, 1);
    if (ax < -kStickThreshold) SetKey(g, s.KLEFT, 1);
    g.KeyboardUsed = false;
  }
  if (ay != -1 && ay != 0) {
    if (ay > kStickThreshold) SetKey(g, s.KDOWN, 1);
    if (ay < -kStickThreshold) SetKey(g, s.KUP, 1);
    g.KeyboardUsed = false;
  }
}

void GereJoystick() {
  if (!Program.JoystickHandle) return;
  // The services are built once and forward to ProgramHooks on each call.
  static const JoystickServices services{
      [] { ProgramHooks.OpenMenu(); },
      [](const std::string& kind) { ProgramHooks.DeclencheEvenement(kind); },
  };
  // The device is rebuilt on each call over the program's handle and never closes it.
  SdlJoystickDevice device(Program.JoystickHandle);
  GereJoystick(Game, &device, services);
}

}  // namespace qm
