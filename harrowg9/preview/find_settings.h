#pragma once
// What the preview's find page keeps: the find text in the settings block's 256-byte field, the
// matching choices (settings block and the profile section "Find Settings") and the history of
// searched texts, one process-wide list that the profile seeds on first use.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/viewer_settings_block.h"

namespace harrowg9 {

// The text cut to fit the field with its NUL, at a character boundary; the rest of the field
// zeroed.
void CopyFindText(char (&field)[kFindTextSize], std::string_view text);

struct FindChoices {
  bool wholeWord = false;
  bool matchCase = false;
  bool approximate = false;  // matching with errors
  bool searchComment = false;
};

// The stored choices ("Whole Word", "Case Sensitive", "Exact Match"), also put into the settings
// block; Search Comment always starts cleared.
FindChoices LoadFindChoices();

// The history, most recent first; the first call reads the profile's "Num Find" entries.
std::vector<std::string> FindHistory();

// The page's OK: the text and choices go to the settings block and the profile; when the text
// changed or is not empty the history becomes the text, then the list's entries but the selected
// one (-1: none) in their order. Returns the history stored.
std::vector<std::string> StoreFindPage(const std::string& text, const FindChoices& choices,
                                       const std::vector<std::string>& listed, int selected, bool textChanged);

// Forgets the process's history (a new profile is read on the next use).
void ResetFindHistory();

}  // namespace harrowg9
