#include "client/play/program_state.h"

namespace qm {

ProgramState Program;

}  // namespace qm
