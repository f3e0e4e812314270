#pragma once
// WinZip AES: PBKDF2-HMAC-SHA1 (1000 rounds) gives the AES key, the HMAC key and a two-byte
// password verifier; data is AES in counter mode with a little-endian counter from 1, and a
// 10-byte HMAC-SHA1 of the encrypted data follows it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace zipengine {

constexpr std::size_t kAesVerifierSize = 2;
constexpr std::size_t kAesAuthCodeSize = 10;
constexpr std::uint8_t kAesStrength256 = 3;

// Salt length of a strength code (1, 2, 3); 0 for an unknown code.
std::size_t AesSaltSize(std::uint8_t strength);

class AesCipher {
 public:
  // Null when the strength is unknown or the crypto library fails.
  static std::unique_ptr<AesCipher> Create(std::string_view password, const std::uint8_t* salt,
                                           std::uint8_t strength);
  ~AesCipher();
  const std::uint8_t* Verifier() const { return verifier_; }
  void Encrypt(std::uint8_t* data, std::size_t size);
  void Decrypt(std::uint8_t* data, std::size_t size);
  // The authentication code of everything encrypted or decrypted so far.
  void AuthCode(std::uint8_t code[kAesAuthCodeSize]);

 private:
  struct Impl;
  explicit AesCipher(std::unique_ptr<Impl> impl);
  void ApplyKeyStream(std::uint8_t* data, std::size_t size);
  std::unique_ptr<Impl> impl_;
  std::uint8_t verifier_[kAesVerifierSize] = {};
};

// Loads the crypto library and fetches the algorithms of protected members, which the first
// protected file read would otherwise wait for; a thread of its own may call it beside that read.
void PrepareCiphers();

// Fills `out` with random bytes for salts; false when the generator fails.
bool RandomBytes(std::uint8_t* out, std::size_t size);

}  // namespace zipengine
