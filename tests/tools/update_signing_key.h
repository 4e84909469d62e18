// The TEST key pair that signs client program updates in tests. Its public
// half is the default update key of the key file; the secret half lives only
// here, under tests/.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qm::test {

std::array<std::uint8_t, 32> TestUpdatePublicKey();
// The 64-byte detached Ed25519 signature of `content` with the test key.
std::string SignWithTestKey(const std::string& content);
// The same with another key pair, whose public half is returned in `publicKey`.
std::string SignWithOtherKey(const std::string& content, std::array<std::uint8_t, 32>* publicKey = nullptr);

}  // namespace qm::test
