/*
 * Turns a password into storable text and back. The bytes under the base64 are a four-byte salt
 * and then one byte for each password byte. The salt replaces the start of the fixed key, and the
 * key stream shuffles a 256-entry table that maps the bytes. Both directions must build the same
 * table, so a change to the key, the stream or the shuffle makes stored texts unreadable.
 */
#include "common/password_scrambler.h"

#include "common/base64.h"

#include <ctime>
#include <utility>

namespace {

// Fixed for all time: texts stored by any version must read back.
constexpr std::array<std::uint8_t, 15> kScrambleKey = {0x5A, 0xC3, 0x17, 0x8E, 0x61, 0xF2, 0x3B, 0x94,
                                                       0x0D, 0xA7, 0x4C, 0xE9, 0x26, 0xB5, 0x78};

ScramblePermutation PermutationForSalt(const std::uint8_t salt[4]) {
  ScrambleState state;
  state.bytes = kScrambleKey;
  for (int i = 0; i < 4; ++i) state.bytes[i] = salt[i];
  ScramblePermutation permutation;
  BuildScramblePermutation(state, permutation);
  return permutation;
}

}  // namespace

std::uint8_t NextScrambleKeyByte(ScrambleState& state) {
  auto& s = state.bytes;
  state.position = (state.position + 14) % 15;
  const int p = state.position;
  // (p + 14) % 15 is the slot before p: from position 0 the first call uses p = 14 and adds slots
  // 13 and 8, modulo 256. The sum stays in the state and feeds later calls.
  s[p] = static_cast<std::uint8_t>(s[p] + s[(p + 14) % 15] + s[(p + 9) % 15]);
  return s[p];
}

void BuildScramblePermutation(ScrambleState& state, ScramblePermutation& permutation) {
  auto& forward = permutation.forward;
  for (int i = 0; i < 256; ++i) forward[i] = static_cast<std::uint8_t>(i);
  state.position = 0;
  // Key bytes and position carry over into the second round, so the 510 swaps use one continuous
  // stream.
  for (int round = 0; round < 2; ++round)
    for (int j = 255; j >= 1; --j) std::swap(forward[j], forward[NextScrambleKeyByte(state)]);
  for (int i = 0; i < 256; ++i) permutation.inverse[forward[i]] = static_cast<std::uint8_t>(i);
}

std::string ScrambleStoredPassword(std::string_view password) {
  return ScrambleStoredPassword(password, static_cast<std::uint32_t>(std::time(nullptr)));
}

std::string ScrambleStoredPassword(std::string_view password, std::uint32_t salt) {
  if (password.empty()) return {};
  std::string raw(4, '\0');
  // Low byte first: salt 0x01020304 is stored as 04 03 02 01, and UnscrambleStoredPassword takes
  // these bytes as they are.
  for (int i = 0; i < 4; ++i) raw[i] = static_cast<char>(salt >> (8 * i));
  const ScramblePermutation permutation =
      PermutationForSalt(reinterpret_cast<const std::uint8_t*>(raw.data()));
  std::uint8_t chain = 0;
  for (const char byte : password) {
    chain = permutation.forward[static_cast<std::uint8_t>(chain + static_cast<std::uint8_t>(byte))];
    raw.push_back(static_cast<char>(chain));
  }
  return EncodeBase64(raw);
}

std::string UnscrambleStoredPassword(std::string_view storedText) {
  const std::string raw = DecodeBase64(storedText);
  if (raw.size() <= 4) return {};
  const ScramblePermutation permutation =
      PermutationForSalt(reinterpret_cast<const std::uint8_t*>(raw.data()));
  std::string password;
  std::uint8_t chain = 0;
  for (std::size_t i = 4; i < raw.size(); ++i) {
    const auto scrambled = static_cast<std::uint8_t>(raw[i]);
    // Undoes the chained lookup: the inverse table gives chain + byte modulo 256, and the previous
    // scrambled byte is then taken off.
    password.push_back(static_cast<char>(permutation.inverse[scrambled] - chain));
    chain = scrambled;
  }
  return password;
}
