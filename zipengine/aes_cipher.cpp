/*
 * Encrypts, decrypts and authenticates one archive member's data in place, piece by piece. Create
 * derives all the keys at once through DeriveKey and sets up an AES and an HMAC context; Encrypt
 * and Decrypt run each piece through both, and AuthCode closes the HMAC. The counter, the unused
 * key stream and the HMAC state carry over between calls, so an object serves one member in one
 * direction, its pieces given in order.
 */
#include "zipengine/aes_cipher.h"

#include "platform/base/recent_values.h"
#include "zipengine/crypto_functions.h"
#include "zipengine/pbkdf2_sha1.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace zipengine {
namespace {

constexpr int kPbkdf2Rounds = 1000;
constexpr std::size_t kBlock = 16;
constexpr std::size_t kBlocksPerBatch = 256;

// Codes 1, 2 and 3 give 16, 24 and 32 bytes; 0 marks an unknown code, which Create refuses.
std::size_t KeySize(std::uint8_t strength) { return strength >= 1 && strength <= 3 ? 8u + 8u * strength : 0; }

// A program reads its protected task files several times in one run, each time deriving the same
// keys from the same password and salt, a thousand rounds each. The last few derivations are kept
// for this process; a new salt (every archive written) simply misses.
using DerivedKey = std::array<std::uint8_t, 2 * 32 + kAesVerifierSize>;

bool DeriveKey(std::string_view password, const std::uint8_t* salt, std::size_t saltSize, std::uint8_t* out,
               std::size_t size) {
  static platform::RecentValues<std::string, DerivedKey> derivations;
  std::string key(reinterpret_cast<const char*>(salt), saltSize);
  // The length joins the lookup key because each strength asks for its own: 34, 50 or 66 bytes,
  // which fits one char.
  key += static_cast<char>(size);
  key += password;
  if (const std::optional<DerivedKey> kept = derivations.Find(key)) {
    std::memcpy(out, kept->data(), size);
    return true;
  }
  if (!Pbkdf2HmacSha1(password, salt, saltSize, kPbkdf2Rounds, out, size)) return false;
  DerivedKey derived{};
  std::memcpy(derived.data(), out, size);
  derivations.Keep(std::move(key), derived);
  return true;
}

// The algorithms, fetched from the library's providers once for the process: a fetch per member
// costs more than the member's own crypto for the small ones a program reads at its start.
EVP_MAC* HmacAlgorithm() {
  static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  return mac;
}

const EVP_CIPHER* AesEcb(std::size_t keySize) {
  static EVP_CIPHER* const aes128 = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
  static EVP_CIPHER* const aes192 = EVP_CIPHER_fetch(nullptr, "AES-192-ECB", nullptr);
  static EVP_CIPHER* const aes256 = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
  return keySize == 32 ? aes256 : keySize == 24 ? aes192 : aes128;
}

}  // namespace

std::size_t AesSaltSize(std::uint8_t strength) { return KeySize(strength) / 2; }

void PrepareCiphers() {
  if (!platform::CryptoLibraryLoaded()) return;
  HmacAlgorithm();
  // One call is enough for all three key sizes: the function's statics are set together when it
  // first runs, and a thread arriving meanwhile waits for them.
  AesEcb(32);
}

struct AesCipher::Impl {
  EVP_CIPHER_CTX* cipher = nullptr;
  EVP_MAC_CTX* macContext = nullptr;
  std::uint64_t counter = 0;
  std::uint8_t stream[kBlock * kBlocksPerBatch];
  // Equal to streamFill from the start, so the first byte asked for makes the first batch.
  std::size_t streamUsed = sizeof stream;
  std::size_t streamFill = sizeof stream;

  ~Impl() {
    EVP_CIPHER_CTX_free(cipher);
    EVP_MAC_CTX_free(macContext);
  }
};

AesCipher::AesCipher(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AesCipher::~AesCipher() = default;

std::unique_ptr<AesCipher> AesCipher::Create(std::string_view password, const std::uint8_t* salt,
                                             std::uint8_t strength) {
  const std::size_t keySize = KeySize(strength);
  if (keySize == 0 || !platform::CryptoLibraryLoaded()) return nullptr;
  std::uint8_t derived[2 * 32 + kAesVerifierSize];
  // For strength 3, bytes 0 to 31 are the AES key, 32 to 63 the HMAC key and 64 to 65 the
  // verifier, 66 in all.
  const std::size_t derivedSize = 2 * keySize + kAesVerifierSize;
  if (!DeriveKey(password, salt, AesSaltSize(strength), derived, derivedSize)) return nullptr;
  auto impl = std::make_unique<Impl>();
  const EVP_CIPHER* ecb = AesEcb(keySize);
  impl->cipher = EVP_CIPHER_CTX_new();
  if (!impl->cipher || !ecb || !HmacAlgorithm() ||
      EVP_EncryptInit_ex(impl->cipher, ecb, nullptr, derived, nullptr) != 1) {
    return nullptr;
  }
  EVP_CIPHER_CTX_set_padding(impl->cipher, 0);
  impl->macContext = EVP_MAC_CTX_new(HmacAlgorithm());
  char digest[] = "SHA1";
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                         OSSL_PARAM_construct_end()};
  if (!impl->macContext ||
      EVP_MAC_init(impl->macContext, derived + keySize, keySize, params) != 1) {
    return nullptr;
  }
  std::unique_ptr<AesCipher> cipher(new AesCipher(std::move(impl)));
  std::memcpy(cipher->verifier_, derived + 2 * keySize, kAesVerifierSize);
  return cipher;
}

void AesCipher::ApplyKeyStream(std::uint8_t* data, std::size_t size) {
  Impl& s = *impl_;
  while (size > 0) {
    // A batch is 256 blocks, or 4096 bytes. For a first call of 5000 bytes the loop uses one whole
    // batch and 904 bytes of the next; the remaining 3192 serve the following call.
    if (s.streamUsed == s.streamFill) {
      std::uint8_t counters[sizeof s.stream] = {};
      for (std::size_t b = 0; b < kBlocksPerBatch; ++b) {
        // Incremented before use, so the first block has counter 1. Its eight bytes go lowest
        // first, and the upper eight of the block stay zero.
        const std::uint64_t value = ++s.counter;
        for (int i = 0; i < 8; ++i) counters[b * kBlock + i] = static_cast<std::uint8_t>(value >> (8 * i));
      }
      int produced = 0;
      EVP_EncryptUpdate(s.cipher, s.stream, &produced, counters, static_cast<int>(sizeof counters));
      s.streamUsed = 0;
      s.streamFill = static_cast<std::size_t>(produced);
    }
    const std::size_t n = std::min(size, s.streamFill - s.streamUsed);
    for (std::size_t i = 0; i < n; ++i) data[i] ^= s.stream[s.streamUsed + i];
    s.streamUsed += n;
    data += n;
    size -= n;
  }
}

void AesCipher::Encrypt(std::uint8_t* data, std::size_t size) {
  ApplyKeyStream(data, size);
  EVP_MAC_update(impl_->macContext, data, size);
}

void AesCipher::Decrypt(std::uint8_t* data, std::size_t size) {
  // The HMAC covers the encrypted bytes, so it must read them before they are decrypted in place;
  // Encrypt has the reverse order for the same reason.
  EVP_MAC_update(impl_->macContext, data, size);
  ApplyKeyStream(data, size);
}

void AesCipher::AuthCode(std::uint8_t code[kAesAuthCodeSize]) {
  std::uint8_t full[EVP_MAX_MD_SIZE];
  std::size_t length = 0;
  // This ends the HMAC computation, so it comes once, after the last piece. SHA-1 yields 20 bytes,
  // of which the first 10 are kept.
  EVP_MAC_final(impl_->macContext, full, &length, sizeof full);
  std::memcpy(code, full, kAesAuthCodeSize);
}

bool RandomBytes(std::uint8_t* out, std::size_t size) {
  return platform::CryptoLibraryLoaded() && RAND_bytes(out, static_cast<int>(size)) == 1;
}

}  // namespace zipengine
