/*
 * Replaces the client program only after checking it. The server's CRC-32 is asked for first, and
 * a present file that matches it is left alone. Otherwise the content is streamed into a temporary
 * file while its CRC is computed. When an update key is set, the signature is fetched as well and
 * checked over the bytes actually written. Only a matching CRC and, where a key is set, a valid
 * signature let the temporary file be renamed over the program.
 */
#include "launcher/core/client_update.h"

#include <sodium.h>

#include <stdexcept>

#include "launcher/core/file_download.h"
#include "launcher/core/file_replace.h"
#include "launcher/core/launcher_texts.h"
#include "launcher/core/launcher_view.h"
#include "qm_keys.h"
#include "shared/crc32.h"
#include "shared/file_names.h"

namespace qm::launcher {

std::string ProgramLocalName(std::string_view serverName) {
  std::string local = EnleveAccents(serverName);
  for (char& c : local) {
    if (c == '\\') c = '/';
  }
  // Searching again from pos works because the erase moves the following text into place;
  // Client\client.macp ends up as Client/client.
  for (auto pos = local.find(".macp"); pos != std::string::npos; pos = local.find(".macp", pos)) {
    local.erase(pos, 5);
  }
  return local;
}

bool SignatureValid(std::string_view content, std::string_view signature, const PublicKey& key) {
  // libsodium must be initialised before any verification, and a failure there counts as an
  // invalid signature.
  if (sodium_init() < 0) return false;
  if (signature.size() != crypto_sign_BYTES || key == PublicKey{}) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                                     key.data()) == 0;
}

UpdateResult UpdateClientProgram(Connection& sock, LauncherView& view, const std::string& folder,
                                 const std::optional<PublicKey>& key) {
  const std::string serverName = kClientServerName;
  const std::string local = ProgramLocalName(serverName);
  const std::string path = folder + local;

  // The server's CRC is asked for a missing program as well: it is what a
  // download must match.
  const bool present = IsRegularFile(path);
  if (present) view.AddLog(text::kChecking + local);
  sock.SendMsg("checksum:" + serverName);
  const auto serverCrc = static_cast<std::uint32_t>(sock.ReadInt32());
  if (present && serverCrc == GetFileCrc32(path)) return UpdateResult::Current;

  view.AddLog(text::kDownloading + local);
  try {
    // Mode 0755 keeps the replaced program executable. Leaving this scope without Commit, on a
    // refusal or a throw, deletes the temporary file, and the old program stays.
    ReplacementFile file(path, 0755);
    // The running CRC starts with all bits set and is inverted once at the end, before it is
    // compared with serverCrc.
    std::uint32_t crc = 0xFFFFFFFFu;
    std::string writeError;
    sock.SendMsg("do:" + serverName);
    ReadDoAnswer(sock, [&](const char* data, std::size_t n) {
      crc = UpdateCrc32(crc, data, n);
      if (!writeError.empty()) return;
      try {
        file.Write(data, n);
      } catch (const std::exception& e) {
        writeError = e.what();
      }
    });
    std::string signature;
    if (key) {
      sock.SendMsg("do:" + serverName + keys::UpdateSignatureSuffix);
      ReadDoAnswer(sock, [&](const char* data, std::size_t n) {
        // Only the first chunk can hold a signature; more is not one.
        if (signature.size() <= crypto_sign_BYTES) signature.append(data, n);
      });
    }
    // The write error is thrown only after the signature answer has been read, so no unread answer
    // is left on the connection.
    if (!writeError.empty()) throw std::runtime_error(writeError);

    if ((crc ^ 0xFFFFFFFFu) != serverCrc) {
      view.AddLog(text::kUpdateBadChecksum);
      return UpdateResult::RefusedChecksum;
    }
    if (key && !SignatureValid(file.ReadBack(), signature, *key)) {
      view.AddLog(text::kUpdateBadSignature);
      return UpdateResult::RefusedSignature;
    }
    file.Commit();
    return UpdateResult::Installed;
  } catch (...) {
    view.AddLog(text::kUpdateFailed);
    throw;
  }
}

}  // namespace qm::launcher
