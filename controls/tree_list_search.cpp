// Incremental search: typed characters collect into a short text, and the caret moves to the next
// row whose text starts with it. A pause restarts the text; typing one letter again steps on to
// the next row starting with it.
#include "controls/tree_list_search.h"

#include <chrono>
#include <cstring>
#include <string>
#include <utility>

#include "controls/tree_list.h"
#include "controls/tree_list_edit_modes.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr std::size_t kMaxTyped = 16;
// Milliseconds a pause may last before the text restarts, by how much has been typed; longer texts
// are given more time.
constexpr std::uint64_t kPauseEmpty = 500;
constexpr std::uint64_t kPauseShort = 750;
constexpr std::uint64_t kPauseLong = 1000;
constexpr UINT kClearOthers = 0x8000;

struct SearchState {
  std::string typed;
  std::uint64_t lastTyped = 0;
  TreeListSearchClock clock;
};

// One state for the whole process: all tree lists share the typed text and the clock.
SearchState& Search() {
  static SearchState state;
  return state;
}

std::uint64_t Now() {
  if (Search().clock) return Search().clock();
  // A steady clock, so changing the system time does not disturb the pauses.
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Latin letters and the accented ones of the code page's upper half compare as capitals.
unsigned char Upper(unsigned char character) {
  // 255 is left alone because 32 less is not its capital.
  if ((character >= 'a' && character <= 'z') || (character >= 224 && character <= 254)) return character - 32;
  return character;
}

// Only text is folded here; typed must already be in capitals, as Character stores it.
bool StartsWith(const std::string& text, const std::string& typed) {
  if (text.size() < typed.size()) return false;
  for (std::size_t at = 0; at < typed.size(); ++at) {
    if (Upper(static_cast<unsigned char>(text[at])) != static_cast<unsigned char>(typed[at])) return false;
  }
  return true;
}

}  // namespace

// Hands back the previous clock so that it can be restored; an empty one brings back the steady
// clock.
TreeListSearchClock SetTreeListSearchClock(TreeListSearchClock clock) { return std::exchange(Search().clock, std::move(clock)); }

void TreeList::Character(WPARAM character, int repeat) {
  for (int count = 0; count < std::max(repeat, 1); ++count) {
    Locked op(*this);
    // Control characters such as Backspace and Enter do not search.
    if (character < 32 || s_.keyHandled) return;
    if (s_.caretColumn < s_.columnCount) {
      const TreeListColumn& settings = s_.columns[static_cast<std::size_t>(s_.caretColumn)];
      // The column takes typing as the start of an edit; what it refuses is not searched either.
      if (ModeAcceptsTyping(settings.editMode) && !(settings.editFlags & kEditNotByTyping)) {
        StartEdit(op.guard, static_cast<UINT>(character), 0);
        return;
      }
    }
    if (s_.rowCount == 0 || (s_.exStyle & TLS_EX_NOSEARCH)) return;
    SearchState& search = Search();
    const unsigned char typed = Upper(static_cast<unsigned char>(character));
    const std::uint64_t now = Now();
    const std::uint64_t pause = now - search.lastTyped;
    const std::size_t length = search.typed.size();
    const std::uint64_t limit = length == 0 ? kPauseEmpty : length <= 2 ? kPauseShort : kPauseLong;
    // The same letter typed again after a single one clears the text, leaving one character, so
    // the search below moves on instead of looking for a doubled letter.
    if (pause > limit || length >= kMaxTyped || (length == 1 && static_cast<unsigned char>(search.typed[0]) == typed))
      search.typed.clear();
    search.typed.push_back(static_cast<char>(typed));
    search.lastTyped = now;

    const int caretRow = s_.caretItem != 0 ? ShownRowOf(s_.caretItem) : -1;
    const int column = s_.caretColumn;
    // Tries each shown row once, wrapping at the end: from row 4 of 5 the order is 4, 0, 1, 2, 3.
    // Callback texts are not fetched from the parent; those rows count as empty and do not match.
    const auto find = [&](int from) -> UINT {
      for (int tried = 0; tried < s_.rowCount; ++tried) {
        const UINT index = s_.rows[static_cast<std::size_t>((from + tried) % s_.rowCount)];
        const TreeListItem* item = Item(index);
        std::string text;
        if (column == 0) {
          if (!(item->callbackFlags & kCallbackText)) text = item->text;
        } else if (const TreeListCell* cell = Cell(index, column); cell != nullptr && !(cell->callbackFlags & kCallbackText)) {
          text = cell->text;
        }
        if (StartsWith(text, search.typed)) return index;
      }
      return 0;
    };
    const bool fresh = search.typed.size() == 1;
    // A single letter starts after the caret row. A longer text starts on it, so a caret on Bern
    // after B stays there when E follows.
    UINT found = find(fresh ? caretRow + 1 : std::max(caretRow, 0));
    if (found == 0 && !fresh) {
      // Nothing matches the longer text, so the last character begins a new one: with no row for
      // ABC, the search goes on with C alone.
      search.typed.assign(1, static_cast<char>(typed));
      found = find(caretRow + 1);
    }
    if (found == 0) continue;
    const ItemRef ref = RefOf(found);
    Select(op.guard, found, column, kClearOthers);
    // Select may leave the item gone, so it is checked before scrolling to it.
    if (Resolve(ref) != nullptr) EnsureVisibleLocked(op.guard, found, column);
  }
}

// With no buffer, returns the length of the text; with one, copies it and returns 1. The buffer
// needs up to 17 bytes, 16 characters and the terminator. A text older than the short pause counts
// as empty, whatever its length.
LRESULT TreeList::GetSearchString(char* buffer) {
  const SearchState& search = Search();
  const bool recent = Now() - search.lastTyped <= kPauseShort;
  if (buffer == nullptr) return recent ? static_cast<LRESULT>(search.typed.size()) : 0;
  if (!recent) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, search.typed.c_str(), search.typed.size() + 1);
  return 1;
}

}  // namespace harrowg9
