/*
 * Derives Ed25519 key pairs from fixed seeds with libsodium, so the same public key and signatures
 * come out on every run. Each public function rebuilds its pair from the seed, and the two signing
 * functions go through Sign.
 */
#include "tests/tools/update_signing_key.h"

#include <sodium.h>

#include <stdexcept>

namespace qm::test {
namespace {

// Seed of the test key pair (SHA-256 of a fixed phrase).
constexpr std::uint8_t kTestSeed[32] = {
    0xb3, 0x19, 0xbe, 0xfb, 0xdd, 0x85, 0xd3, 0xb9, 0x04, 0x75, 0x21, 0xbd, 0xa7, 0x14, 0x92, 0x24,
    0xff, 0x96, 0x68, 0x7a, 0xdc, 0xd1, 0xc1, 0x4e, 0x2e, 0x62, 0x2d, 0x7f, 0xb5, 0x6c, 0xa1, 0xcb,
};
// A second fixed seed: its pair differs from the test pair, so its signatures do not verify under
// the test public key.
constexpr std::uint8_t kOtherSeed[32] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                         7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};

struct KeyPair {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
};

KeyPair FromSeed(const std::uint8_t (&seed)[32]) {
  // sodium_init may run more than once; later calls return 1, which passes this check.
  if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
  KeyPair kp;
  crypto_sign_seed_keypair(kp.pk, kp.sk, seed);
  return kp;
}

std::string Sign(const KeyPair& kp, const std::string& content) {
  unsigned char sig[crypto_sign_BYTES];
  // A null length pointer is allowed; the detached signature is always crypto_sign_BYTES long.
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(content.data()), content.size(), kp.sk);
  return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
}

}  // namespace

std::array<std::uint8_t, 32> TestUpdatePublicKey() {
  const KeyPair kp = FromSeed(kTestSeed);
  std::array<std::uint8_t, 32> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = kp.pk[i];
  return out;
}

std::string SignWithTestKey(const std::string& content) { return Sign(FromSeed(kTestSeed), content); }

std::string SignWithOtherKey(const std::string& content, std::array<std::uint8_t, 32>* publicKey) {
  const KeyPair kp = FromSeed(kOtherSeed);
  if (publicKey) {
    for (std::size_t i = 0; i < publicKey->size(); ++i) (*publicKey)[i] = kp.pk[i];
  }
  return Sign(kp, content);
}

}  // namespace qm::test
