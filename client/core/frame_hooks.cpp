#include "client/core/frame_hooks.h"

namespace qm {

FrameHooks ProgramHooks;

}  // namespace qm
