// The key derivation of AES members against published vectors and against libcrypto's own.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zipengine/pbkdf2_sha1.h"

namespace zipengine {
namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// A failed derivation is recorded by EXPECT_TRUE, yet the buffer is still returned, so the
// caller's comparison runs as well.
std::vector<std::uint8_t> Derive(const std::string& password, const std::string& salt, unsigned rounds,
                                 std::size_t size) {
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(Pbkdf2HmacSha1(password, reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size(), rounds,
                             out.data(), size));
  return out;
}

// The 25-byte case needs more than one 20-byte SHA-1 digest, so it covers joining a second,
// shortened block. The last case has NUL bytes inside password and salt; the explicit lengths 9
// and 5 keep the literals from ending there.
TEST(Pbkdf2HmacSha1, MatchesThePublishedVectors) {
  const struct {
    std::string password;
    std::string salt;
    unsigned rounds;
    std::size_t size;
    const char* expected;
  } cases[] = {
      {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Derive(c.password, c.salt, c.rounds, c.size)), c.expected);
}

// AES keys of every strength from passwords around HMAC's block size (a longer one is hashed).
TEST(Pbkdf2HmacSha1, AgreesWithTheLibraryForAesKeysAndLongPasswords) {
  const std::string salt = "0123456789abcdef";
  // HMAC-SHA1 works on 64-byte blocks: 63 and 64 fit, 65 is the first length to be hashed down,
  // and 0 checks the empty password.
  for (const std::size_t length : {0, 1, 63, 64, 65, 200}) {
    const std::string password(length, 'p');
    // These sizes take one to four digests, and none is a multiple of 20, so the last digest is
    // always cut: 66 is three whole ones and 6 bytes.
    for (const std::size_t size : {18, 34, 50, 66}) {
      std::vector<std::uint8_t> expected(size);
      // An assertion, because without the library's result there is nothing to compare with.
      ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(length),
                                       reinterpret_cast<const unsigned char*>(salt.data()), 16, 1000,
                                       static_cast<int>(size), expected.data()),
                1);
      EXPECT_EQ(Derive(password, salt, 1000, size), expected) << length << " " << size;
    }
  }
}

}  // namespace
}  // namespace zipengine
