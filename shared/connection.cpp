/*
 * Frames text and raw integers over a Transport, and buffers received bytes in buf_ from head_ so
 * that frames and the raw data after them can be read in any mix. Fill adds at least one received
 * chunk or throws. Every send or receive failure goes through Fail, which marks the connection
 * broken before throwing, so later sends and fills throw at once.
 */
#include "shared/connection.h"

#include <cstring>

#include "shared/byte_order.h"
#include "shared/net_error.h"

namespace qm {
namespace {
constexpr std::size_t kRecvChunk = 65536;
}

Connection::Connection(std::unique_ptr<Transport> transport, Clock& clock)
    : transport_(std::move(transport)), clock_(clock), keys_(ProgramKeyTable()) {}

Connection::~Connection() { Close(); }

void Connection::Close() {
  if (transport_) transport_->Close();
  broken_ = true;
}

void Connection::ShiftKeyTable(std::uint8_t delta) { qm::ShiftKeyTable(keys_, delta); }

void Connection::Fail(const std::string& why) {
  broken_ = true;
  throw NetError(why);
}

void Connection::SendMsg(std::string_view text) {
  // Random(252) gives 0..251, so the start index is 1..252 and the step 0..19; the two draws
  // happen in this order, which a scripted Clock relies on.
  const int r = 1 + clock_.Random(252);  // drawn first: start index, then step
  const int s = clock_.Random(20);
  SendMsgWith(text, r, s);
}

void Connection::SendMsgWith(std::string_view text, int r, int s) {
  if (text.find('\xFF') != std::string_view::npos) throw NetError("text holds the byte 0xFF and cannot be framed");
  if (broken_ || !transport_) throw NetError("connection closed");
  out_.clear();
  EncodeFrameInto(out_, keys_, text, r, s);
  if (!transport_->Send(out_.data(), out_.size())) Fail("send failed");
}

void Connection::SendRaw(const void* data, std::size_t n) {
  if (broken_ || !transport_) throw NetError("connection closed");
  if (!transport_->Send(data, n)) Fail("send failed");
}

void Connection::SendInt32(std::int32_t v) {
  std::uint8_t b[4];
  WriteLE32(b, v);
  SendRaw(b, 4);
}

void Connection::Fill() {
  if (broken_ || !transport_) throw NetError("connection closed");
  if (timeoutMs_ > 0) {
    const int ready = transport_->WaitReadable(static_cast<int>(timeoutMs_));
    if (ready < 0) Fail("connection failed");
    if (ready == 0) Fail("receive timed out");
  }
  // When every buffered byte was consumed, for example by ReadExact, the buffer restarts empty
  // instead of growing.
  if (head_ > 0 && head_ == buf_.size()) {
    buf_.clear();
    head_ = 0;
  }
  // One landing area for every receive: growing the buffer by a whole
  // chunk first would clear 64 KiB for each byte a slow peer trickles in.
  if (!recv_) recv_ = std::make_unique_for_overwrite<std::uint8_t[]>(kRecvChunk);
  const long got = transport_->Recv(recv_.get(), kRecvChunk);
  if (got <= 0) Fail(got == 0 ? "connection closed by peer" : "receive failed");
  buf_.insert(buf_.end(), recv_.get(), recv_.get() + got);
}

std::string Connection::ReadFrame() {
  // Scan for two consecutive 0xFF from the unread start; bytes after the
  // terminator stay buffered for the next read (raw data follows frames).
  std::size_t scanned = head_;
  int run = 0;
  for (;;) {
    while (scanned < buf_.size()) {
      // run is kept across Fill calls, so a terminator split between two receives is still found.
      run = (buf_[scanned] == 0xFF) ? run + 1 : 0;
      ++scanned;
      if (run == 2) {
        const std::size_t start = head_;
        head_ = scanned;
        // The decoded span runs from head_ through the second 0xFF, terminator included.
        return DecodeFrame(keys_, buf_.data() + start, scanned - start);
      }
      if (scanned - head_ > kMaxFrame) Fail("frame too long");
    }
    // offset keeps how far the scan got, so after the erase shifts bytes down the scan resumes at
    // the same byte instead of rescanning.
    const std::size_t offset = scanned - head_;
    if (head_ > 0) {  // keep the buffer from growing with consumed bytes
      buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    scanned = offset;
    Fill();
  }
}

std::string Connection::ReadMsg() {
  std::string text = ReadFrame();
  if (readPauseMs_ > 0) clock_.Delay(readPauseMs_);
  return text;
}

bool Connection::DataWaiting() {
  if (head_ < buf_.size()) return true;
  if (broken_ || !transport_) return false;
  // A negative result also counts as true, leaving the error to the read that follows.
  return transport_->WaitReadable(0) != 0;
}

bool Connection::PollMsg(std::string& text) {
  // Broken with nothing buffered throws; broken with bytes still buffered lets them be read.
  if (broken_ && head_ == buf_.size()) throw NetError("connection closed");
  if (!DataWaiting()) return false;
  text = ReadFrame();
  return true;
}

void Connection::ReadExact(void* dst, std::size_t n) {
  auto* out = static_cast<std::uint8_t*>(dst);
  while (n > 0) {
    if (head_ == buf_.size()) Fill();
    // take is capped by what is buffered, so a request spanning several receives is copied in
    // pieces, with Fill called whenever the buffer is drained.
    const std::size_t take = std::min(n, buf_.size() - head_);
    std::memcpy(out, buf_.data() + head_, take);
    head_ += take;
    out += take;
    n -= take;
  }
}

std::int32_t Connection::ReadInt32() {
  std::uint8_t b[4];
  ReadExact(b, 4);
  return ReadLE32(b);
}

}  // namespace qm
