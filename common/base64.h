#pragma once
// Base64 with the standard alphabet and '=' padding, in one place for every reader and writer
// of it (stored passwords, mail parts).
#include <array>
#include <string>
#include <string_view>

std::string EncodeBase64(std::string_view bytes);

// Skips leading blanks and tabs, decodes up to the first character outside the alphabet; a
// group cut short there gives the bytes its characters hold. The stored-password form.
std::string DecodeBase64(std::string_view text);

// Decodes text that arrives in pieces (the lines of a mail part). Characters outside the
// alphabet either end the data or are skipped; a '=' ends it, giving the bytes of the group it
// cuts short. What follows the end is ignored.
class Base64Decoder {
 public:
  enum class Outside { Ends, Skipped };

  explicit Base64Decoder(Outside outside) : outside_(outside) {}

  // Appends the bytes `text` completes to `bytes`.
  void Feed(std::string_view text, std::string& bytes);
  // The data ends here: the bytes of a group cut short.
  void Finish(std::string& bytes);
  bool Ended() const { return ended_; }

 private:
  Outside outside_;
  std::array<int, 4> group_{};
  int have_ = 0;
  bool ended_ = false;
};
