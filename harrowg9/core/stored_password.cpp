/*
 * Converts a password to and from its stored form, passing empty text through without the
 * scrambler.
 */
#include "harrowg9/core/stored_password.h"

#include "common/password_scrambler.h"

namespace harrowg9 {

std::string StoredPasswordText(const std::string& password) {
  if (password.empty()) return {};
  return ScrambleStoredPassword(std::string_view(password.c_str(), password.size() + 1));
}

std::string PasswordFromStoredText(const std::string& storedText) {
  if (storedText.empty()) return {};
  std::string password = UnscrambleStoredPassword(storedText);
  password.resize(std::min<std::size_t>(password.size(), kMaxPasswordLength + 1));
  // Cuts at the first zero, dropping the terminator and whatever follows: "abc\0x" gives "abc".
  return password.substr(0, password.find('\0'));
}

}  // namespace harrowg9
