#include "harrowg9/preview/find_settings.h"

#include <algorithm>
#include <cstring>

namespace harrowg9 {

void CopyFindText(char (&field)[kFindTextSize], std::string_view text) {
  std::size_t length = std::min(text.size(), kFindTextSize - 1);
  // A UTF-8 sequence cut in the middle is dropped whole.
  if (length < text.size())
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::memset(field, 0, kFindTextSize);
  std::memcpy(field, text.data(), length);
}

std::vector<std::string> PushFindHistory(const std::vector<std::string>& history, const std::string& text,
                                         std::size_t limit) {
  std::vector<std::string> result{text};
  for (const std::string& entry : history)
    if (entry != text && result.size() < limit) result.push_back(entry);
  return result;
}

}  // namespace harrowg9
