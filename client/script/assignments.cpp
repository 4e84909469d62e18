#include "client/script/assignments.h"

namespace qm {

bool ExecuteAssignment(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::string&,
                       const std::string&) {
  return false;
}

void SetEventProperty(const std::string&, const std::string&) {}

}  // namespace qm
