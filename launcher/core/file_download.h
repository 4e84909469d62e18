// Making one file of the client folder current: "checksum:" to compare a
// present file with the server's copy, "do:" to fetch it in chunks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shared/connection.h"

namespace qm::launcher {

class LauncherView;

inline constexpr std::int32_t kChunkSize = 6056;

// Reads the answer to "do:" and hands each chunk's bytes to `sink`: chunks
// of 6,056 bytes are followed by another, a shorter one (0 or negative
// included) is the last, and one unused integer follows when any chunk
// carried bytes. A chunk over 6,056 bytes throws NetError.
void ReadDoAnswer(Connection& sock, const std::function<void(const char*, std::size_t)>& sink);

// Whether the server may have a download written under this local name:
// one plain name (SafeLocalName) that is none of the launcher's and the
// client's own files.
bool DownloadTargetAllowed(std::string_view localName);

// The file status answer: whether `path` is a regular file (not followed
// through a link).
bool IsRegularFile(const std::string& path);
// Whether anything stands at `path` (a link counts, not followed).
bool PathExists(const std::string& path);

// Makes the item `serverName` current in `clientFolder` (which ends with
// "/"): the local name is the server's with its accents replaced. Refused
// names get a line in the message pane and no exchange. Errors throw.
void DownloadFile(Connection& sock, LauncherView& view, const std::string& clientFolder,
                  const std::string& serverName);

}  // namespace qm::launcher
