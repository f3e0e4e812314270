/*
 * Trims spaces and tabs, reads the rest as a decimal number and answers with either the value or a
 * message whose %1 and %2 markers are filled in.
 */
#include "hgmsche/core/dialog_number.h"

#include <cerrno>
#include <cstdlib>

#include "common/resource_strings.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kEnterIntegerText = 61712;
constexpr platform::UINT kEnterIntegerBetweenText = 61713;
constexpr platform::UINT kTextTooLongText = 61710;

void ReplaceAll(std::string& text, const std::string& marker, const std::string& value) {
  // Searching resumes after the inserted value, so a value containing the marker cannot loop
  // forever.
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
}

}  // namespace

NumberCheck CheckDialogNumber(const std::string& text, int low, int high) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  const std::string trimmed = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  char* end = nullptr;
  // strtol does not reset errno on success, so an old ERANGE must be cleared.
  errno = 0;
  const long value = trimmed.empty() ? 0 : std::strtol(trimmed.c_str(), &end, 10);
  // The empty test comes first because end is still null then. For "12a" end stops at the a, and
  // the text is refused.
  if (trimmed.empty() || *end != '\0' || errno == ERANGE) return {std::nullopt, LoadResString(kEnterIntegerText)};
  if (value < low || value > high) {
    std::string message = LoadResString(kEnterIntegerBetweenText);
    ReplaceAll(message, "%1", std::to_string(low));
    ReplaceAll(message, "%2", std::to_string(high));
    return {std::nullopt, message};
  }
  return {static_cast<int>(value), {}};
}

std::string TextTooLongMessage() {
  std::string message = LoadResString(kTextTooLongText);
  ReplaceAll(message, "%1", std::to_string(kFieldTextLimit));
  return message;
}

}  // namespace hgmsche
