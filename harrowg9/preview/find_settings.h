#pragma once
// The find text the preview keeps in the settings block's 256-byte field, and its history.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/viewer_settings_block.h"

namespace harrowg9 {

// The text cut to fit the field with its NUL, at a character boundary; the rest of the field
// zeroed.
void CopyFindText(char (&field)[kFindTextSize], std::string_view text);

// The history after a search for `text`: it first, an earlier equal entry dropped, at most
// `limit` entries.
std::vector<std::string> PushFindHistory(const std::vector<std::string>& history, const std::string& text,
                                         std::size_t limit);

}  // namespace harrowg9
