/*
 * Turns a fuzz script into the bytes a server would send, and gives the targets one shared clock,
 * in-memory connections and a private temporary folder. ServerBytes walks the parts between
 * kPartSeparator: frames are encoded with the program key table, integers become four
 * little-endian bytes, and a cut ends the output. ScriptWriter writes the same script text forward
 * for seed corpora. FreshFolder creates the folder on its first call and removes it at process
 * exit. On each call it aborts when anything sits beside Client, then empties Client and resets
 * FuzzClock.
 */
#include "tests/fuzz/fuzz_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/tools/memory_transport.h"

namespace qm::fuzz {
namespace {

// Frames with a start index and step drawn from the text, so both vary.
void AppendFrame(std::string& out, std::string_view text) {
  // Built on the first frame and kept for the process.
  static const KeyTable table = ProgramKeyTable();
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    // Bytes equal to kFrameTerminator are dropped before encoding, so the text never holds the
    // frame's end mark.
    if (static_cast<unsigned char>(c) != kFrameTerminator) clean.push_back(c);
  }
  // r falls in 1..252 and s in 0..19, both taken from the cleaned length; a 300-byte text gives r
  // = 1 + 48 = 49 and s = 0.
  const int r = 1 + static_cast<int>(clean.size() % 252);
  const int s = static_cast<int>(clean.size() % 20);
  EncodeFrameInto(out, table, clean, r, s);
}

void AppendInt(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  // Low byte first: -1 gives FF FF FF FF, and 258 gives 02 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

std::int32_t ParseInt(std::string_view text) {
  std::int64_t v = 0;
  bool neg = false;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    neg = true;
    ++i;
  }
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Accumulation stops once v passes 32 bits, so it cannot overflow; "4294967297" breaks at
    // 4294967297 and the cast returns 1.
    if (v > 0xFFFFFFFFLL) break;
  }
  // A minus sign is applied before wrapping through 32 bits, so "-1" gives -1 and a text with no
  // digits gives 0.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(neg ? -v : v));
}

}  // namespace

std::string ServerBytes(std::string_view script) {
  std::string out;
  std::size_t pos = 0;
  // The <= still visits the empty part after a trailing separator, or in an empty script; empty
  // parts are skipped.
  while (pos <= script.size()) {
    std::size_t end = script.find(kPartSeparator, pos);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view part = script.substr(pos, end - pos);
    if (!part.empty()) {
      // body drops the kind byte; the default case appends the whole part instead.
      const std::string_view body = part.substr(1);
      switch (part[0]) {
        case 'F': AppendFrame(out, body); break;
        case 'I': AppendInt(out, ParseInt(body)); break;
        case 'C': {
          // The count is read unsigned, so "C-1" asks for 4294967295 bytes and empties the output;
          // any parts after the cut are ignored.
          const auto cut = static_cast<std::size_t>(static_cast<std::uint32_t>(ParseInt(body)));
          out.resize(out.size() > cut ? out.size() - cut : 0);
          return out;
        }
        default: out.append(part); break;
      }
    }
    // pos may step past the end here, which ends the loop.
    pos = end + kPartSeparator.size();
  }
  return out;
}

ScriptWriter& ScriptWriter::Frame(std::string_view text) {
  // The separator goes only between parts, so the first part opens the text.
  if (!Text.empty()) Text += kPartSeparator;
  Text += 'F';
  Text += text;
  return *this;
}
ScriptWriter& ScriptWriter::Int(std::int32_t value) {
  if (!Text.empty()) Text += kPartSeparator;
  Text += 'I' + std::to_string(value);
  return *this;
}
ScriptWriter& ScriptWriter::Raw(std::string_view bytes) {
  if (!Text.empty()) Text += kPartSeparator;
  // 'R' is no kind ServerBytes knows, so this part goes out with the 'R' byte in front of the
  // bytes.
  Text += 'R';
  Text += bytes;
  return *this;
}

test::FakeClock& FuzzClock() {
  // A function-local static, so every target, connection and Game.Clk shares the one clock.
  static test::FakeClock clock;
  return clock;
}

// The clock is assigned in place, so references already handed out stay valid.
void ResetClock() { FuzzClock() = test::FakeClock{}; }

std::unique_ptr<Connection> MemoryConnection(std::string wire, std::size_t chunk) {
  auto conn = std::make_unique<Connection>(std::make_unique<test::MemoryTransport>(std::move(wire), chunk),
                                           FuzzClock());
  conn->SetReadPause(0);
  return conn;
}

namespace {

struct Folders {
  std::string Outer;   // with "/"
  std::string Client;  // Outer + "Client/"
  Folders() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used when it is set and not empty, otherwise /tmp; mkdtemp fills the XXXXXX in
    // place and aborts on failure.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qmfuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    Outer = pattern + "/";
    Client = Outer + "Client/";
    ::mkdir(Client.c_str(), 0700);
  }
  // Runs at process exit and removes the whole tree, ignoring errors.
  ~Folders() {
    std::error_code ec;
    std::filesystem::remove_all(Outer, ec);
  }
};

}  // namespace

const std::string& FreshFolder() {
  static Folders folders;
  ResetClock();
  DIR* outer = ::opendir(folders.Outer.c_str());
  if (!outer) std::abort();
  while (dirent* e = ::readdir(outer)) {
    const std::string name = e->d_name;
    // Only Client may sit in the outer folder; any other name was written outside it.
    if (name == "." || name == ".." || name == "Client") continue;
    std::fprintf(stderr, "a file was written outside the client folder: %s\n", name.c_str());
    std::abort();
  }
  ::closedir(outer);
  std::error_code ec;
  // The entries are removed one by one so that Client itself remains; errors are ignored.
  for (const auto& entry : std::filesystem::directory_iterator(folders.Client, ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
  ::chmod(folders.Client.c_str(), 0700);
  return folders.Client;
}

// Always returns at least one part: "a\n" gives "a" and "", and empty text gives one empty part.
std::vector<std::string> SplitAt(std::string_view text, char sep) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = text.find(sep, pos);
    if (end == std::string_view::npos) {
      parts.emplace_back(text.substr(pos));
      return parts;
    }
    parts.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
}

}  // namespace qm::fuzz
