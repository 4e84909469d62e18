// A transport over bytes in memory: reads take what was fed (as many bytes per
// receive as `chunk` allows), a read past the end reports a closed peer.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "shared/transport.h"

namespace qm::test {

class MemoryTransport final : public Transport {
 public:
  explicit MemoryTransport(std::string input, std::size_t chunk = 65536, std::string* sent = nullptr)
      : in_(std::move(input)), chunk_(chunk), sent_(sent) {}
  bool Send(const void* data, std::size_t n) override {
    if (sent_) sent_->append(static_cast<const char*>(data), n);
    return true;
  }
  long Recv(void* data, std::size_t max) override {
    const std::size_t n = std::min({max, chunk_, in_.size() - pos_});
    std::memcpy(data, in_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }
  int WaitReadable(int) override { return 1; }
  void Close() override {}

 private:
  std::string in_;
  std::size_t pos_ = 0;
  std::size_t chunk_;
  std::string* sent_;
};

}  // namespace qm::test
