#pragma once
// The traditional PKWARE stream cipher: three keys driven by CRC-32 steps, a 12-byte header
// whose last byte checks the password.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zipengine {

constexpr std::size_t kTraditionalHeaderSize = 12;

class TraditionalCipher {
 public:
  explicit TraditionalCipher(std::string_view password);
  void Decrypt(std::uint8_t* data, std::size_t size);
  void Encrypt(std::uint8_t* data, std::size_t size);

 private:
  void UpdateKeys(std::uint8_t plain);
  std::uint8_t StreamByte() const;
  std::uint32_t keys_[3];
};

}  // namespace zipengine
