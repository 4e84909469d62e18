#pragma once

#include <stdexcept>
#include <string>

namespace qm {

// A broken, closed or misbehaving connection, raised to the caller of a read
// or a send instead of a spin or an endless wait.
class NetError : public std::runtime_error {
 public:
  explicit NetError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace qm
