// The client's start-up: from the program file's folder, the hand-off file
// and client.ini to the window, the login, the first map, the player's
// sprites and the first picture, ready for the frame loop.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

// The program file: the running executable (/proc/self/exe), else argv0
// made absolute.
std::string ProgramFilePath(const char* argv0);
// The folder of a file path, with its trailing "/".
std::string FolderOf(const std::string& path);

// The game server's port: 4468, or 4469 in plain-data mode. A test against
// a local server names its port in QM_SERVER_PORT (1 to 65535; any other
// value is ignored).
std::uint16_t ServerPortFor(bool plainDataMode, const char* portOverride);
std::uint16_t ServerPortFor(bool plainDataMode);

// How long a blocking read waits for the server's next byte before it fails
// like a closed connection: the key file's limit, or a test's shorter one
// named in QM_SERVER_SILENCE_MS (a positive number of milliseconds).
std::uint32_t ServerSilenceLimitFor(const char* limitOverride);
std::uint32_t ServerSilenceLimit();

// Wires the routines of the other parts the link, the map load and the
// sound call (the dispatcher, the map load of the login, the poll answer's
// before and after steps, downloads of sounds, the reload of the player's
// sheet at a map load).
void InstallProgramHooks();

// Runs the start-up steps in order. True when the frame loop may begin;
// otherwise the program ends with `exitCode` (never 0): the failing step has
// written its error line (none for an unusable hand-off file or a missing
// screen size) and the libraries that were started are shut down. A failure
// no step handles is raised to the caller.
bool Startup(const std::string& programPath, int& exitCode);

}  // namespace qm
