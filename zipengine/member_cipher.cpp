/*
 * Encrypts one member for writing, either with AES-256 or with the traditional ZIP cipher. Start
 * creates one of the two ciphers, Encrypt runs the data through it in place, and Trailer closes an
 * AES member with its authentication code. Both ciphers carry state forward, so the data must pass
 * through Encrypt once and in order, before Trailer.
 */
#include "zipengine/member_cipher.h"

#include "zipengine/zip_format.h"

namespace zipengine {

using namespace format;

namespace {

constexpr std::size_t kAesSaltSize256 = 16;

}  // namespace

bool MemberCipher::Start(EncryptionMethod method, const std::string& password, std::uint32_t crc,
                         std::string& framing) {
  framing.clear();
  if (method == EncryptionMethod::kAes256) {
    std::uint8_t salt[kAesSaltSize256];
    if (!RandomBytes(salt, sizeof salt)) return false;
    aes_ = AesCipher::Create(password, salt, kAesStrength256);
    if (!aes_) return false;
    framing.assign(reinterpret_cast<const char*>(salt), sizeof salt);
    framing.append(reinterpret_cast<const char*>(aes_->Verifier()), kAesVerifierSize);
    return true;
  }
  std::uint8_t head[kTraditionalHeaderSize];
  if (!RandomBytes(head, sizeof head)) return false;
  // The top CRC bytes go in low byte first: a CRC of 0x12345678 gives 0x34, then 0x12.
  head[10] = static_cast<std::uint8_t>(crc >> 16);
  head[11] = static_cast<std::uint8_t>(crc >> 24);
  traditional_ = std::make_unique<TraditionalCipher>(password);
  // Encrypting the header also advances the key state from which the member's data continues.
  traditional_->Encrypt(head, sizeof head);
  framing.assign(reinterpret_cast<const char*>(head), sizeof head);
  return true;
}

void MemberCipher::Encrypt(std::uint8_t* data, std::size_t size) {
  if (traditional_) traditional_->Encrypt(data, size);
  if (aes_) aes_->Encrypt(data, size);
}

std::string MemberCipher::Trailer() {
  if (!aes_) return {};
  std::uint8_t code[kAesAuthCodeSize];
  aes_->AuthCode(code);
  return std::string(reinterpret_cast<const char*>(code), sizeof code);
}

std::string MemberCipher::AesExtra(std::uint16_t method) {
  std::string extra;
  Put16(extra, kExtraAes);
  // Counts the bytes after this field: version 2, "AE" 2, strength 1, method 2.
  Put16(extra, 7);
  Put16(extra, kAesVendorVersion);
  extra += "AE";
  extra.push_back(static_cast<char>(kAesStrength256));
  Put16(extra, method);
  return extra;
}

}  // namespace zipengine
