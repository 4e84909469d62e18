/*
 * Brings each named server file into the client folder. Names are split and vetted, and each local
 * path is probed. Non-empty files are queued for a checksum comparison; missing or empty ones are
 * queued for download, except that a single name without CheckCrc is accepted as Present when
 * non-empty. After any outstanding poll answer is taken in, "ck:" requests compare checksums in
 * batches. Every queued file not confirmed current is then fetched with "do:" into a temporary
 * file, renamed into place, and followed by a name file. Each item ends with one status, and
 * errors are logged rather than thrown.
 */
#include "client/state/file_updater.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "client/state/game_state.h"
#include "shared/crc32.h"
#include "shared/file_names.h"
#include "shared/item_names.h"
#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {
namespace {

constexpr const char* kArea = "download";
// With a chunk of 6,056 bytes this is 96,896 bytes, exactly sixteen full chunks.
constexpr std::size_t kWriteBlock = 16 * static_cast<std::size_t>(kDownloadChunk);

struct Entry {
  std::size_t Index;  // into the status list
  std::string Item;
  std::string Path;  // appDir + local name
};

// NotAFile covers anything stat finds that is not a regular file, such as a directory; those items
// are refused rather than overwritten.
enum class Presence { Missing, Empty, NonEmpty, NotAFile };

Presence Probe(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Presence::Missing;
  if (!S_ISREG(st.st_mode)) return Presence::NotAFile;
  return st.st_size > 0 ? Presence::NonEmpty : Presence::Empty;
}

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// The download goes here first and is renamed into place once complete, so a
// broken transfer never leaves a truncated file under the real name.
std::string TempPath(const std::string& appDir) {
  // One path per process, for example "/g/" with pid 1234 gives "/g/.download-1234.part". Every
  // fetch of the process reuses it, and the name file adds ".nam".
  return appDir + ".download-" + std::to_string(static_cast<long>(::getpid())) + ".part";
}

// The content stays the same; the modification time becomes now, which the
// launcher's date-based inventory relies on.
void TouchFirstByte(const std::string& path) {
  File f(std::fopen(path.c_str(), "r+b"), &std::fclose);
  if (!f) throw std::runtime_error("cannot open " + path);
  // Only non-empty files reach this, so EOF means a read failure. The fseek between the read and
  // the write is required when a C stream switches from input to output.
  const int c = std::fgetc(f.get());
  if (c == EOF) throw std::runtime_error("cannot read " + path);
  if (std::fseek(f.get(), 0, SEEK_SET) != 0 || std::fputc(c, f.get()) == EOF) {
    throw std::runtime_error("cannot write " + path);
  }
  if (std::fclose(f.release()) != 0) throw std::runtime_error("cannot write " + path);
}

// Written beside and renamed into place: never through an existing link.
void WriteNameFile(const std::string& appDir, const std::string& localName, const std::string& item) {
  const std::string nameFile = NameFileName(localName);
  if (!SafeLocalName(nameFile)) throw std::runtime_error("bad name file " + nameFile);
  const std::string tmp = TempPath(appDir) + ".nam";
  {
    File f(std::fopen(tmp.c_str(), "wb"), &std::fclose);
    if (!f) throw std::runtime_error("cannot create " + nameFile);
    const std::string line = item + "\n";
    const bool ok = std::fwrite(line.data(), 1, line.size(), f.get()) == line.size();
    // The stream is closed before the write result is checked, so the temporary file can be
    // removed in both failure cases.
    if (std::fclose(f.release()) != 0 || !ok) {
      std::remove(tmp.c_str());
      throw std::runtime_error("cannot write " + nameFile);
    }
  }
  // rename replaces any existing name file in one step.
  if (std::rename(tmp.c_str(), (appDir + nameFile).c_str()) != 0) {
    std::remove(tmp.c_str());
    throw std::runtime_error("cannot write " + nameFile);
  }
}

class ProtocolError : public NetError {
 public:
  using NetError::NetError;
};

// "do:" and its chunks into a temporary file, renamed to the local name when
// the last chunk has arrived.
void FetchOne(Connection& conn, const std::string& appDir, const Entry& e, const std::string& localName,
              Clock& clock) {
  conn.SendMsg("do:" + e.Item);
  const std::string tmp = TempPath(appDir);
  File f(std::fopen(tmp.c_str(), "wb"), &std::fclose);
  if (!f) throw std::runtime_error("cannot create " + localName);
  try {
    clock.Delay(100);
    // Chunks gather in one block that reaches the file in a single write
    // when full: a system call per sixteen chunks rather than one or two
    // per chunk through the stream's small buffer.
    std::setvbuf(f.get(), nullptr, _IONBF, 0);
    // Allocated once per thread and reused by every fetch; only the first `used` bytes matter.
    static thread_local std::vector<std::uint8_t> block(kWriteBlock);
    std::size_t used = 0;
    auto flush = [&] {
      if (used > 0 && std::fwrite(block.data(), 1, used, f.get()) != used) {
        throw std::runtime_error("cannot write " + localName);
      }
      used = 0;
    };
    bool any = false;
    for (;;) {
      // A count of exactly kDownloadChunk means more chunks follow, and anything shorter ends the
      // file. For example, 12,112 bytes arrive as 6056, 6056, 0. A negative count ends it with
      // nothing added.
      const std::int32_t n = conn.ReadInt32();
      if (n > kDownloadChunk) {
        conn.Close();  // the rest of the stream cannot be trusted
        throw ProtocolError("chunk of " + std::to_string(n) + " bytes");
      }
      if (n > 0) {
        // Since n never exceeds one chunk, sixteen full chunks fill the block before this flush
        // triggers.
        if (used + static_cast<std::size_t>(n) > block.size()) flush();
        conn.ReadExact(block.data() + used, static_cast<std::size_t>(n));
        used += static_cast<std::size_t>(n);
        any = true;
      }
      if (n < kDownloadChunk) break;
    }
    flush();
    // Read only when data arrived, so an empty download consumes just its single 0.
    if (any) (void)conn.ReadInt32();  // a trailing integer the client does not use
    if (std::fclose(f.release()) != 0) throw std::runtime_error("cannot write " + localName);
    if (std::rename(tmp.c_str(), e.Path.c_str()) != 0) throw std::runtime_error("cannot rename to " + localName);
  } catch (...) {
    // Closes the stream before removing the file; after a successful release f is already null and
    // this does nothing.
    f.reset();
    std::remove(tmp.c_str());
    throw;
  }
  // Runs only once the data file is in place. If it throws, the item is reported Failed although
  // the new data file stays.
  WriteNameFile(appDir, localName, e.Item);
}

bool TrimmedEmpty(std::string_view names) {
  for (char c : names) {
    if (static_cast<unsigned char>(c) > 32) return false;
  }
  return true;
}

void LogDownloadError(const std::string& item, const std::string& why) {
  LogError("Erreur download " + item + " : " + why, kArea);
}

}  // namespace

bool AllOk(const std::vector<ItemStatus>& statuses) {
  for (const auto& s : statuses) {
    if (!s.Ok()) return false;
  }
  return true;
}

std::vector<ItemStatus> DownloadFiles(Connection& conn, const std::string& appDir, PollState& poll,
                                      std::string_view names, bool CheckCrc, Clock& clock) {
  std::vector<ItemStatus> status;
  // Names made only of bytes up to 32 (spaces, control characters) yield an empty status list
  // without touching the connection.
  if (TrimmedEmpty(names)) return status;

  // Any '|' makes it a list. List items are never accepted as Present, so they are always checked
  // or fetched.
  const bool isList = names.find('|') != std::string_view::npos;
  std::vector<Entry> check, fetch;
  for (const std::string& item : SplitItemNames(names)) {
    const std::size_t index = status.size();
    status.push_back(ItemStatus{item, {}, ItemOutcome::Failed});
    const auto local = LocalItemName(item);
    if (!local) {
      status[index].Outcome = ItemOutcome::Refused;
      LogDownloadError(item, "nom de fichier refuse");
      continue;
    }
    status[index].LocalName = *local;
    Entry e{index, item, appDir + *local};
    Presence p = Probe(e.Path);
    if (p == Presence::NotAFile) {
      status[index].Outcome = ItemOutcome::Refused;
      LogDownloadError(item, "pas un fichier");
      continue;
    }
    if (!isList && !CheckCrc) {
      if (p == Presence::NonEmpty) {
        status[index].Outcome = ItemOutcome::Present;
        continue;
      }
    }
    if (p == Presence::NonEmpty) {
      check.push_back(std::move(e));
    } else {
      // An empty file is deleted before its fetch.
      if (p == Presence::Empty) std::remove(e.Path.c_str());
      fetch.push_back(std::move(e));
    }
  }
  // Nothing to ask: no request is sent and the poll is not touched.
  if (check.empty() && fetch.empty()) return status;

  // Logs every entry still Failed; their statuses are left as Failed.
  auto failRest = [&](const std::string& why) {
    for (const auto* list : {&check, &fetch}) {
      for (const Entry& e : *list) {
        if (status[e.Index].Outcome == ItemOutcome::Failed) LogDownloadError(e.Item, why);
      }
    }
  };

  try {
    // Taken in before any request goes out, so the replies read below follow directly.
    HoldPollAnswer(conn, poll);
  } catch (const std::exception& ex) {
    failRest(ex.what());
    return status;
  }

  if (CheckCrc && !check.empty()) {
    std::vector<Entry> stale;
    // For example, 23 files go out as requests of 10, 10 and 3.
    for (std::size_t start = 0; start < check.size(); start += kCrcPerRequest) {
      const std::size_t end = std::min(check.size(), start + kCrcPerRequest);
      std::vector<std::uint32_t> server(end - start);
      try {
        std::string request = "ck:";
        for (std::size_t i = start; i < end; ++i) request += check[i].Item + "|";
        conn.SendMsg(request);
        // One integer per item, in request order, reinterpreted as an unsigned checksum.
        for (auto& crc : server) crc = static_cast<std::uint32_t>(conn.ReadInt32());
      } catch (const std::exception& ex) {
        failRest(ex.what());
        return status;
      }
      for (std::size_t i = start; i < end; ++i) {
        try {
          // A mismatch or an unreadable local file both send the entry to `stale` for a fresh
          // download.
          if (GetFileCrc32(check[i].Path) == server[i - start]) {
            TouchFirstByte(check[i].Path);
            status[check[i].Index].Outcome = ItemOutcome::Current;
            continue;
          }
        } catch (const std::exception& ex) {
          LogError(std::string("Erreur GetFileCrc32 ") + ex.what(), kArea);
        }
        stale.push_back(check[i]);
      }
    }
    // Without CheckCrc the non-empty list items stay here and are fetched without any comparison.
    check = std::move(stale);
  }

  // Stale files are fetched first, then the missing ones; a failure logs and moves on to the next.
  check.insert(check.end(), fetch.begin(), fetch.end());
  fetch.clear();
  for (const Entry& e : check) {
    try {
      FetchOne(conn, appDir, e, status[e.Index].LocalName, clock);
      status[e.Index].Outcome = ItemOutcome::Fetched;
    } catch (const std::exception& ex) {
      LogDownloadError(e.Item, ex.what());
    }
  }
  return status;
}

std::vector<ItemStatus> DownloadFiles(std::string_view names, bool CheckCrc) {
  // Without a link each item is logged and Failed, keeping its local name when the name is
  // acceptable.
  if (!Game.Link && TrimmedEmpty(names)) return {};
  if (!Game.Link) {
    std::vector<ItemStatus> status;
    for (const std::string& item : SplitItemNames(names)) {
      LogDownloadError(item, "pas de connexion");
      status.push_back(ItemStatus{item, LocalItemName(item).value_or(""), ItemOutcome::Failed});
    }
    return status;
  }
  return DownloadFiles(*Game.Link, Game.AppDir, Game.Poll, names, CheckCrc, GameClock());
}

}  // namespace qm
