#pragma once
// Passwords kept in settings and task scripts are never stored as typed: a salted byte
// permutation, then base64 (base64.h). The text differs on every save and reads back to the
// password.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct ScrambleState {
  std::array<std::uint8_t, 15> bytes{};
  int position = 0;
};

struct ScramblePermutation {
  std::array<std::uint8_t, 256> forward{};  // P
  std::array<std::uint8_t, 256> inverse{};  // Q, with Q[P[i]] == i
};

// The stored text of a password, salted with the current time; "" for an empty password.
std::string ScrambleStoredPassword(std::string_view password);
// The same with a given salt (the low 32 bits of a time in seconds).
std::string ScrambleStoredPassword(std::string_view password, std::uint32_t salt);
// The password a stored text holds; "" for an empty text.
std::string UnscrambleStoredPassword(std::string_view storedText);

std::uint8_t NextScrambleKeyByte(ScrambleState& state);
void BuildScramblePermutation(ScrambleState& state, ScramblePermutation& permutation);
