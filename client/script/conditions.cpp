#include "client/script/conditions.h"

namespace qm {

bool EvaluateCondition(int, int, const std::string&) { return true; }

}  // namespace qm
