/*
 * Works out what a column offers for editing: whether a mode starts on a typed character, which
 * choices it has, and which choice a text stands for. ColumnChoices turns the column's raw choice
 * pointer into a vector, and the other functions search that vector, so an index they return
 * refers to the same order. No state is kept here. A search that finds nothing gives -1, except
 * that cycling falls back to the first choice.
 */
#include "controls/tree_list_edit_modes.h"

#include <cstring>

namespace harrowg9 {

namespace {

constexpr int kDefaultChoiceLimit = 1024;
constexpr std::size_t kMaxChoiceLength = 255;

}  // namespace

bool ModeAcceptsTyping(int mode) { return mode == 1 || mode == 2 || mode == 5 || mode == 7; }

std::vector<std::string> ColumnChoices(const TreeListColumn& column) {
  std::vector<std::string> choices;
  if (column.choices == nullptr) return choices;
  const std::size_t limit = static_cast<std::size_t>(column.choiceCount > 0 ? column.choiceCount : kDefaultChoiceLimit);
  if (column.editFlags & kEditChoiceArray) {
    const auto* const* entries = static_cast<const char* const*>(column.choices);
    for (std::size_t at = 0; at < limit && entries[at] != nullptr; ++at) choices.emplace_back(entries[at]);
    return choices;
  }
  const char* rest = static_cast<const char*>(column.choices);
  while (*rest != '\0' && choices.size() < limit) {
    // Searching for a '\0' separator would find the terminator and step past it, so without a
    // separator the whole string is one entry.
    const char* end = column.separator != '\0' ? std::strchr(rest, column.separator) : nullptr;
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - rest) : std::strlen(rest);
    choices.emplace_back(rest, std::min(length, kMaxChoiceLength));
    if (end == nullptr) break;
    // With ';' as separator, "a;;b;" gives "a", "" and "b": an inner empty entry is kept, a
    // trailing one is not.
    rest = end + 1;
  }
  return choices;
}

int NextChoiceIndex(const std::vector<std::string>& choices, const std::string& text) {
  if (choices.empty()) return -1;
  const int found = text.empty() ? -1 : ChoiceIndexOf(choices, text);
  // With three choices, index 2 gives (2 + 1) % 3 = 0.
  return found < 0 ? 0 : (found + 1) % static_cast<int>(choices.size());
}

int ChoiceIndexOf(const std::vector<std::string>& choices, const std::string& text) {
  for (std::size_t at = 0; at < choices.size(); ++at)
    if (choices[at] == text) return static_cast<int>(at);
  return -1;
}

int ChoiceNamedBy(const TreeListColumn& column, const std::vector<std::string>& choices, const std::string& text) {
  if (column.editFlags & kEditChoiceArray) {
    for (std::size_t at = choices.size(); at > 0; --at)
      if (choices[at - 1] == text) return static_cast<int>(at - 1);
    return -1;
  }
  // List order decides, not length: with "a" before "ab", the text "abc" names "a".
  for (std::size_t at = 0; at < choices.size(); ++at)
    if (text.compare(0, choices[at].size(), choices[at]) == 0) return static_cast<int>(at);
  return -1;
}

}  // namespace harrowg9
