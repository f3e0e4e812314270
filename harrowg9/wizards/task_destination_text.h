#pragma once
// The destination of the task being edited, owned by the wizard's caller while the sheet runs:
// the first, destination and summary pages share it, the finish writes it into the script.
// It holds at most kMaxLength characters; a longer path is refused whole, never cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace harrowg9 {

class TaskDestinationText {
 public:
  static constexpr std::size_t kMaxLength = 4159;

  TaskDestinationText() = default;
  // A text longer than kMaxLength leaves the destination empty.
  explicit TaskDestinationText(std::string_view text) { Assign(text); }

  const std::string& Text() const { return text_; }
  // False, and the text unchanged, when the path is longer than kMaxLength.
  bool Assign(std::string_view text);
  static bool Fits(std::string_view text) { return text.size() <= kMaxLength; }

 private:
  std::string text_;
};

}  // namespace harrowg9
