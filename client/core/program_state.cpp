#include "client/core/program_state.h"

namespace qm {

ProgramState Program;

}  // namespace qm
