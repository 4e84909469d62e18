// The one place where the client's rooms are linked at start-up: every hook
// through which another room (the frame hooks, the dispatcher, the controls,
// the script) reaches the game windows is set here.
#pragma once

namespace qm {

// Sets the script room's hooks (the vocabularies, the event engine, page
// selection), then those of FrameHooks, DispatchServices, ControlServices and
// the script's window hooks to the windows' routines. Called once by the
// program before it starts; tests that run the program call it too.
void InstallRoomLinks();

}  // namespace qm
