// The program's hooks for the player controls and the joystick.
#include "client/core/frame_hooks.h"
#include "client/core/joystick.h"
#include "client/core/player_controls.h"

namespace qm {

void InstallControlHooks() {
  ProgramHooks.GereJoystick = [] { GereJoystick(); };
  ProgramHooks.GereJoueur = [] { GereJoueur(); };
  ProgramHooks.ResetControlsOnAnswer = [] { ResetControlsOnAnswer(Game); };
}

}  // namespace qm
