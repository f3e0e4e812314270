#pragma once
// The number boxes of the scheduler's dialogs: a typed text read as a whole integer in a range,
// with the texts the user sees when it is not one.
#include <optional>
#include <string>

namespace hgmsche {

// The checked value, or the message to show: "Enter an integer." for text that is no integer,
// "Enter an integer between <low> and <high>." for one outside the range.
struct NumberCheck {
  std::optional<int> value;
  std::string message;
};
NumberCheck CheckDialogNumber(const std::string& text, int low, int high);

// The longest text the schedule's records carry in one field.
inline constexpr std::size_t kFieldTextLimit = 255;
// The message for a text longer than kFieldTextLimit.
std::string TextTooLongMessage();

}  // namespace hgmsche
