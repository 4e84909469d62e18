#include "client/windows/window_state.h"

namespace qm {

WindowState Windows;

}  // namespace qm
