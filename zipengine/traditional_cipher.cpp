/*
 * Derives three running keys from a password and XORs data in place with bytes drawn from them;
 * each plain byte then changes the keys, so one object must take a stream's bytes in order.
 */
#include "zipengine/traditional_cipher.h"

#include <zlib.h>

namespace zipengine {
namespace {

// A bare CRC-32 table step, without the inversions zlib's crc32() applies before and after.
std::uint32_t CrcStep(std::uint32_t crc, std::uint8_t byte) {
  static const z_crc_t* table = get_crc_table();
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

}  // namespace

TraditionalCipher::TraditionalCipher(std::string_view password)
    : keys_{305419896u, 591751049u, 878082192u} {
  for (char c : password) UpdateKeys(static_cast<std::uint8_t>(c));
}

void TraditionalCipher::UpdateKeys(std::uint8_t plain) {
  keys_[0] = CrcStep(keys_[0], plain);
  keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
  keys_[2] = CrcStep(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
}

std::uint8_t TraditionalCipher::StreamByte() const {
  // Unsigned 32-bit arithmetic: the 16-bit product would overflow a promoted int.
  const std::uint32_t temp = (keys_[2] | 2) & 0xFFFF;
  return static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
}

void TraditionalCipher::Decrypt(std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    data[i] ^= StreamByte();
    // The XOR has already made this byte plain, which is what the keys must advance on.
    UpdateKeys(data[i]);
  }
}

void TraditionalCipher::Encrypt(std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    // Kept because the XOR overwrites it before the keys advance.
    const std::uint8_t plain = data[i];
    data[i] ^= StreamByte();
    UpdateKeys(plain);
  }
}

}  // namespace zipengine
