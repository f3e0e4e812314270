#include "zipengine/pbkdf2_sha1.h"

// libcrypto's plain SHA-1 states are copied by assignment; its EVP contexts cost an allocation
// per copy, and the library's own PBKDF2 makes an HMAC context per round: twice the time. Every
// protected task file a program reads derives its keys, so the rounds count at every start.
#include "zipengine/crypto_functions.h"

#include <algorithm>
#include <array>

namespace zipengine {
namespace {

constexpr std::size_t kShaBlock = SHA_CBLOCK;
constexpr std::size_t kShaDigest = SHA_DIGEST_LENGTH;

}  // namespace

bool Pbkdf2HmacSha1(std::string_view password, const std::uint8_t* salt, std::size_t saltSize, unsigned rounds,
                    std::uint8_t* out, std::size_t size) {
  if (!platform::CryptoLibraryLoaded()) return false;
  // HMAC's key: a password longer than a block is hashed first.
  std::array<std::uint8_t, kShaBlock> key{};
  if (password.size() > kShaBlock) {
    if (SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key.data()) == nullptr)
      return false;
  } else {
    std::copy(password.begin(), password.end(), key.begin());
  }
  std::array<std::uint8_t, kShaBlock> innerPad{};
  std::array<std::uint8_t, kShaBlock> outerPad{};
  for (std::size_t i = 0; i < kShaBlock; ++i) {
    innerPad[i] = key[i] ^ 0x36;
    outerPad[i] = key[i] ^ 0x5c;
  }
  SHA_CTX inner;
  SHA_CTX outer;
  if (!SHA1_Init(&inner) || !SHA1_Update(&inner, innerPad.data(), kShaBlock) || !SHA1_Init(&outer) ||
      !SHA1_Update(&outer, outerPad.data(), kShaBlock)) {
    return false;
  }
  const auto hmac = [&](const std::uint8_t* message, std::size_t length, const std::uint8_t* more,
                        std::size_t moreLength, std::uint8_t* digest) {
    SHA_CTX context = inner;
    SHA1_Update(&context, message, length);
    if (moreLength != 0) SHA1_Update(&context, more, moreLength);
    SHA1_Final(digest, &context);
    context = outer;
    SHA1_Update(&context, digest, kShaDigest);
    SHA1_Final(digest, &context);
  };
  for (std::uint32_t block = 1; size > 0; ++block) {
    const std::uint8_t index[4] = {static_cast<std::uint8_t>(block >> 24), static_cast<std::uint8_t>(block >> 16),
                                   static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)};
    std::uint8_t u[kShaDigest];
    std::uint8_t t[kShaDigest];
    hmac(salt, saltSize, index, sizeof index, u);
    std::copy(u, u + kShaDigest, t);
    for (unsigned round = 1; round < rounds; ++round) {
      hmac(u, kShaDigest, nullptr, 0, u);
      for (std::size_t i = 0; i < kShaDigest; ++i) t[i] ^= u[i];
    }
    const std::size_t taken = std::min(size, kShaDigest);
    std::copy(t, t + taken, out);
    out += taken;
    size -= taken;
  }
  OPENSSL_cleanse(key.data(), key.size());
  OPENSSL_cleanse(innerPad.data(), innerPad.size());
  OPENSSL_cleanse(outerPad.data(), outerPad.size());
  OPENSSL_cleanse(&inner, sizeof inner);
  OPENSSL_cleanse(&outer, sizeof outer);
  return true;
}

}  // namespace zipengine
