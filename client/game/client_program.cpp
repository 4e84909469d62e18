#include "client/game/client_program.h"

#include <csignal>
#include <exception>
#include <string>

#include "client/game/frame_loop.h"
#include "client/game/shutdown.h"
#include "client/game/startup.h"
#include "client/play/frame_capture.h"
#include "client/play/program_state.h"
#include "qm_keys.h"
#include "shared/logger.h"

namespace qm {
namespace {

int Unhandled(const std::string& what) {
  LogError("Erreur non g\xE9r\xE9" "e : " + what, "Client");
  FermeClient();
  return keys::ClientExitUnhandled;
}

}  // namespace

int RunClient(const char* argv0) { return RunClientAt(ProgramFilePath(argv0)); }

int RunClientAt(const std::string& programPath) {
  // A connection the server closed must give an error, not a SIGPIPE that
  // would end the program before anything is written back.
  std::signal(SIGPIPE, SIG_IGN);

  try {
    StartLog(programPath);
  } catch (const std::exception&) {
    return keys::ClientExitStartup;
  }
  Program.Capture = CaptureFromEnvironment();
  Program.Keys = KeyScriptFromEnvironment();

  int code = 0;
  try {
    if (Startup(programPath, code)) {
      FrameLoop();
      FermeClient();
      code = 0;
    }
  } catch (const std::exception& e) {
    code = Unhandled(e.what());
  } catch (...) {
    code = Unhandled("erreur inconnue");
  }
  StopLog();
  return code;
}

}  // namespace qm
