#pragma once
// Encrypts one member's data as the writer writes it: the framing before the data (the AES salt
// and password verifier, or the traditional 12-byte header whose last bytes check the code),
// the data itself, and the AES authentication code after it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "zipengine/aes_cipher.h"
#include "zipengine/traditional_cipher.h"
#include "zipengine/zip_command.h"

namespace zipengine {

constexpr std::uint16_t kAesVendorVersion = 1;  // AE-1: the CRC is kept as well

class MemberCipher {
 public:
  // Sets the cipher up and gives the framing to write before the data. The traditional header
  // checks the code against the CRC's top bytes. False when no random bytes or no cipher could
  // be had.
  bool Start(EncryptionMethod method, const std::string& password, std::uint32_t crc, std::string& framing);
  void Encrypt(std::uint8_t* data, std::size_t size);
  // What follows the data: the AES authentication code, or nothing.
  std::string Trailer();

  // The AES extra field of a member whose data is packed with `method`.
  static std::string AesExtra(std::uint16_t method);

 private:
  std::unique_ptr<TraditionalCipher> traditional_;
  std::unique_ptr<AesCipher> aes_;
};

}  // namespace zipengine
