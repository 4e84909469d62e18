// One TCP connection to the game server: scrambled frames both ways, and the
// raw little-endian data that follows some frames. Both programs and the test
// server use it; only the client shifts its table and polls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/clock.h"
#include "shared/transport.h"
#include "shared/wire_frame.h"

namespace qm {

class Connection {
 public:
  // Frames above this size are a protocol error, not a reason to grow forever.
  static constexpr std::size_t kMaxFrame = 1 << 20;

  explicit Connection(std::unique_ptr<Transport> transport, Clock& clock = SystemClock());
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  KeyTable& Keys() { return keys_; }
  const KeyTable& Keys() const { return keys_; }
  void ShiftKeyTable(std::uint8_t delta);

  // The longest wait for a byte before a read fails like a closed
  // connection; 0: no limit.
  void SetReceiveTimeout(std::uint32_t ms) { timeoutMs_ = ms; }
  std::uint32_t ReceiveTimeout() const { return timeoutMs_; }
  // The pause after every ReadMsg (50 ms in the product).
  void SetReadPause(std::uint32_t ms) { readPauseMs_ = ms; }

  // Sends the frame of `text` in one call. Throws NetError for a text holding
  // the byte 0xFF (it cannot be framed) or on a failed connection.
  void SendMsg(std::string_view text);
  // Sends a frame with a chosen start index and step (tests, known answers).
  void SendMsgWith(std::string_view text, int r, int s);
  // Waits for one whole frame and returns its text, then pauses.
  std::string ReadMsg();
  // Reads one frame only when data is already waiting. Returns whether one
  // arrived (its text may be empty).
  bool PollMsg(std::string& text);
  // Whether bytes wait, counting those already buffered. Never blocks.
  bool DataWaiting();

  // Raw data after frames: exact-length reads (a closed connection is an error).
  void ReadExact(void* dst, std::size_t n);
  std::int32_t ReadInt32();
  void SendRaw(const void* data, std::size_t n);
  void SendInt32(std::int32_t v);

  bool Broken() const { return broken_; }
  void Close();

 private:
  std::string ReadFrame();
  void Fill();  // at least one more byte into the buffer, or throw
  [[noreturn]] void Fail(const std::string& why);

  std::unique_ptr<Transport> transport_;
  Clock& clock_;
  KeyTable keys_;
  std::vector<std::uint8_t> buf_;
  std::size_t head_ = 0;  // first unread byte in buf_
  std::unique_ptr<std::uint8_t[]> recv_;  // where each receive lands
  std::uint32_t timeoutMs_ = 0;
  std::uint32_t readPauseMs_ = 50;
  bool broken_ = false;
  std::string out_;
};

}  // namespace qm
