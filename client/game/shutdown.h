// The end of the client: FermeClient after the frame loop (and after a
// failure caught at the top), and the shutdown of the libraries an early end
// of the start-up runs.
#pragma once

namespace qm {

// Writes the quick slots back into client.ini, then frees the tables, the
// sprites, the pictures and the lists, closes the connection, the font and
// the sound and shuts the libraries down. Every step runs on its own: a
// failing one is logged and the next one still runs, and a step whose
// resource was never set up does nothing, so it can follow any failure.
void FermeClient();

// Closes the joystick and the connection and shuts down the sound, the
// network, font and display libraries that were started.
void ShutdownLibraries();

}  // namespace qm
