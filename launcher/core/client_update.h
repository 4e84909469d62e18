// Bringing the client program up to date ("checksum:" and "do:"). The
// launcher later runs this file, so a new one replaces the old only when it is
// exactly what the server announced (its CRC-32) and, where the deployment
// set an update key in the launcher's settings, carries a valid Ed25519
// signature of that key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "launcher/core/launcher_settings.h"
#include "shared/connection.h"

namespace qm::launcher {

class LauncherView;

inline constexpr const char* kClientServerName = "Client\\client.macp";
inline constexpr const char* kClientLocalName = "Client/client";
inline constexpr const char* kKeyBindingLocalName = "Client/redefinekeys";

enum class UpdateResult { Current, Installed, RefusedChecksum, RefusedSignature };

// The local name of a server item fetched outside the client folder: accents
// replaced, "\" turned into "/", every ".macp" removed.
std::string ProgramLocalName(std::string_view serverName);

// Whether `signature` is a valid detached signature of `content` for `key`.
bool SignatureValid(std::string_view content, std::string_view signature, const PublicKey& key);

// `DownloadFile`("Client\client.macp", "") with the checks above; `folder`
// is the launcher's program folder. The signature item is asked for only when
// `key` is set. A refused file leaves the old program and a line in the
// message pane. Errors throw.
UpdateResult UpdateClientProgram(Connection& sock, LauncherView& view, const std::string& folder,
                                 const std::optional<PublicKey>& key);

}  // namespace qm::launcher
