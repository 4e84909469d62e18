// Writes the demo world for local play.
//   qm_world_gen WORLD_DIR [--client-program FILE] [--client-dir DIR] [--server HOST] [--sound 0|1]
// WORLD_DIR receives world.ini and the server's files; --client-program puts
// a copy of the client program into the world (the launcher brings it up to
// date from there); --client-dir makes a client folder ready for local play
// (font, loading pictures, client.ini naming HOST, 127.0.0.1 by default);
// --sound 0 writes a new client.ini with music and sound off (no audio device).
#include <cstdio>
#include <exception>
#include <string>

#include "tests/tools/demo_world.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WORLD_DIR [--client-program FILE] [--client-dir DIR] [--server HOST] [--sound 0|1]\n", argv[0]);
    return 2;
  }
  auto folder = [](std::string dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; };
  const std::string worldDir = folder(argv[1]);
  std::string clientProgram, clientDir, server = "127.0.0.1";
  bool sound = true;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", arg.c_str());
      return 2;
    }
    const std::string value = argv[++i];
    if (arg == "--client-program") {
      clientProgram = value;
    } else if (arg == "--client-dir") {
      clientDir = folder(value);
    } else if (arg == "--server") {
      server = value;
    } else if (arg == "--sound") {
      sound = value != "0";
    } else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  try {
    qm::test::demo::WriteWorld(worldDir);
    if (!clientProgram.empty()) qm::test::demo::AddClientProgram(worldDir, clientProgram);
    if (!clientDir.empty()) qm::test::demo::PrepareClientFolder(clientDir, server, sound);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qm_world_gen: %s\n", e.what());
    return 1;
  }
  std::printf("Demo world written to %s\n", worldDir.c_str());
  return 0;
}
