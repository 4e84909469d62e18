#include "client/world/event_pages.h"

namespace qm {

void RefreshEvents() {}

}  // namespace qm
