/*
 * Checks that stored passwords survive scrambling and unscrambling, and that the permutation and
 * its inverse match.
 */
#include "common/password_scrambler.h"

#include "common/base64.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(PasswordScrambler, RoundTripsAndDiffersBySalt) {
  const std::string passwords[] = {"a", "secret", std::string(59, 'p'), std::string("\0\xff\x80", 3)};
  for (const std::string& password : passwords) {
    const std::string first = ScrambleStoredPassword(password, 1000);
    const std::string second = ScrambleStoredPassword(password, 1001);
    EXPECT_NE(first, second);
    EXPECT_EQ(UnscrambleStoredPassword(first), password);
    EXPECT_EQ(UnscrambleStoredPassword(second), password);
    // The stored form is Base64 of 4 salt bytes plus the password, and adding 2 rounds the
    // division up: "secret" gives 10 bytes, hence 16 characters.
    EXPECT_EQ(first.size(), 4 * ((password.size() + 4 + 2) / 3));
  }
}

TEST(PasswordScrambler, StoredFormEdges) {
  EXPECT_EQ(ScrambleStoredPassword(""), "");
  EXPECT_EQ(UnscrambleStoredPassword(""), "");
  const std::string stored = ScrambleStoredPassword("x", 0x01020304);
  EXPECT_EQ(DecodeBase64(stored).size(), 5u);
  // The salt comes first, lowest byte first.
  EXPECT_EQ(DecodeBase64(stored).substr(0, 4), std::string("\x04\x03\x02\x01", 4));
  // Leading blanks are skipped, and decoding ends at the first character outside the Base64
  // alphabet.
  EXPECT_EQ(UnscrambleStoredPassword(" \t" + stored), "x");
  EXPECT_EQ(UnscrambleStoredPassword(stored + "!garbage"), "x");
}

TEST(PasswordScrambler, PermutationIsABijection) {
  ScrambleState state;
  ScramblePermutation permutation;
  BuildScramblePermutation(state, permutation);
  std::set<int> seen(permutation.forward.begin(), permutation.forward.end());
  // With 256 distinct values no two bytes share an image, which is what makes an inverse possible.
  EXPECT_EQ(seen.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(permutation.inverse[permutation.forward[i]], i);
}

}  // namespace
