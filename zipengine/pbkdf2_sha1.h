#pragma once
// PBKDF2 with HMAC-SHA1 (RFC 2898), the key derivation of WinZip AES.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zipengine {

// Fills `out` with `size` derived bytes; false when the crypto library fails.
bool Pbkdf2HmacSha1(std::string_view password, const std::uint8_t* salt, std::size_t saltSize, unsigned rounds,
                    std::uint8_t* out, std::size_t size);

}  // namespace zipengine
