#pragma once
// Passwords in the settings store and its per-user mirror: the scrambled text of the password
// with its terminating zero, so a 59-character password, the longest a page accepts, takes 88
// characters. An empty password is stored as the empty text.
#include <string>

namespace harrowg9 {

constexpr int kMaxPasswordLength = 59;

std::string StoredPasswordText(const std::string& password);
// At most 59 characters: the stored form is read into a 60-byte buffer with its zero.
std::string PasswordFromStoredText(const std::string& storedText);

}  // namespace harrowg9
