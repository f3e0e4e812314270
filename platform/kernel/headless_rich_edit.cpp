/*
 * Keeps a text, its optional formatted runs and a selection in memory, and answers the edit
 * messages from them. Each window's closure shares ownership of one EditState. Setting either
 * plain or rich text replaces both text and runs and resets the selection, so stored offsets don't
 * outlive the text they were clamped to.
 */
#include "platform/kernel/headless_rich_edit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/clipboard.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/window_handles.h"

namespace platform {

namespace {

struct EditState {
  std::string text;
  std::vector<RichTextRun> runs;  // empty for plain text
  CHARFORMAT defaultFormat;
  CHARRANGE selection;
};

// A negative offset means the end of the text: with 10 bytes, -1 and 25 both give 10, while 4
// stays 4.
LONG Clamp(LONG offset, const std::string& text) {
  return std::clamp<LONG>(offset < 0 ? static_cast<LONG>(text.size()) : offset, 0, static_cast<LONG>(text.size()));
}

LRESULT HandleEditMessage(EditState& edit, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      edit.text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
      // Without this, EM_GETRICHTEXT would still return the runs of the previous text.
      edit.runs.clear();
      edit.selection = {};
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(edit.text.size());
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      // Keeps one byte for the terminator: a 4-byte buffer takes "hel" of "hello" plus the NUL,
      // and 3 is returned.
      const std::size_t copied = std::min<std::size_t>(edit.text.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), edit.text.data(), copied);
      reinterpret_cast<char*>(lParam)[copied] = '\0';
      return static_cast<LRESULT>(copied);
    }
    case EM_EXSETSEL: {
      const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
      if (range == nullptr) return 0;
      // The ends are clamped separately and not sorted, so cpMin may be the larger one.
      edit.selection = {Clamp(range->cpMin, edit.text), Clamp(range->cpMax, edit.text)};
      return edit.selection.cpMax;
    }
    case EM_EXGETSEL:
      if (lParam != 0) *reinterpret_cast<CHARRANGE*>(lParam) = edit.selection;
      return 0;
    case WM_COPY: {
      // Sorts the ends first: a selection of 7 to 3 copies the four bytes from offset 3. An empty
      // one leaves the clipboard alone.
      const auto [from, to] = std::minmax(edit.selection.cpMin, edit.selection.cpMax);
      if (from < to) PutClipboardText(window, std::string_view(edit.text).substr(from, to - from));
      return 0;
    }
    case EM_SETRICHTEXT: {
      const auto* runs = reinterpret_cast<const std::vector<RichTextRun>*>(lParam);
      edit.runs = runs != nullptr ? *runs : std::vector<RichTextRun>{};
      edit.text.clear();
      // The joined runs become the plain text, so lengths, selection and line counts work the same
      // for rich text.
      for (const RichTextRun& run : edit.runs) edit.text += run.text;
      edit.selection = {};
      return TRUE;
    }
    case EM_GETRICHTEXT:
      if (lParam == 0) return FALSE;
      *reinterpret_cast<std::vector<RichTextRun>*>(lParam) =
          edit.runs.empty() ? std::vector<RichTextRun>{RichTextRun{.text = edit.text}} : edit.runs;
      return TRUE;
    case EM_SETCHARFORMAT:
      if (lParam == 0) return FALSE;
      edit.defaultFormat = *reinterpret_cast<const CHARFORMAT*>(lParam);
      return TRUE;
    case EM_GETCHARFORMAT:
      if (lParam == 0) return FALSE;
      *reinterpret_cast<CHARFORMAT*>(lParam) = edit.defaultFormat;
      return TRUE;
    case EM_SETTARGETDEVICE:
      return TRUE;
    case EM_GETLINECOUNT:
      // Counts newlines plus one: an empty text has 1 line, and "a\n" has 2.
      return 1 + std::count(edit.text.begin(), edit.text.end(), '\n');
    default:
      return 0;
  }
}

}  // namespace

HWND CreateHeadlessRichEdit() {
  auto state = std::make_shared<EditState>();
  return CreateMessageTarget([state](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HandleEditMessage(*state, window, message, wParam, lParam);
  });
}

}  // namespace platform
