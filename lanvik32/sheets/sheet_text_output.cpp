// Where the sheet walkers' text goes, and their cell test in find mode.
#include <cstring>

#include "common/preview_state_window.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/sheets/sheet_frame.h"

namespace lanvik32 {

// Collects the text of the sheet walkers in memory or writes it straight to an open file, and
// tests single cells in find mode. Append feeds either target under one byte limit, and its first
// failure is final. TakeText then hands a memory text over as a global handle that the caller
// owns.
SheetTextOutput::SheetTextOutput(std::size_t initialSize) { text_.reserve(initialSize); }

SheetTextOutput::SheetTextOutput(platform::FileHandle file) : file_(file) {}

bool SheetTextOutput::Append(const char* text, std::size_t length) {
  // Subtracting avoids the overflow that written_ + length could cause: with limit 100 and 90
  // written, 20 more bytes fail. LimitTo belongs before the first Append.
  if (failed_ || length > limit_ - written_) {
    failed_ = true;
    return false;
  }
  written_ += length;
  if (ToFile()) {
    platform::DWORD written = 0;
    // A short write, as on a full disk, counts as a failure too.
    if (!platform::WriteFile(file_, text, static_cast<platform::DWORD>(length), &written) || written != length) {
      failed_ = true;
    }
    return !failed_;
  }
  text_.append(text, length);
  return true;
}

platform::HGLOBAL SheetTextOutput::TakeText() {
  if (ToFile() || failed_ || text_.empty()) return nullptr;
  platform::HGLOBAL handle = platform::GlobalAlloc(platform::GMEM_MOVEABLE, text_.size() + 1);
  if (handle == nullptr) return nullptr;
  auto* bytes = static_cast<char*>(platform::GlobalLock(handle));
  if (bytes == nullptr) {
    platform::GlobalFree(handle);
    return nullptr;
  }
  std::memcpy(bytes, text_.data(), text_.size());
  bytes[text_.size()] = '\0';
  platform::GlobalUnlock(handle);
  // The length includes the NUL: "abc" is stored as 4.
  if (ViewerSettingsBlock* block = SettingsBlock()) block->DocTextLength = static_cast<std::uint32_t>(text_.size() + 1);
  text_.clear();
  return handle;
}

bool MatchSheetCell(platform::HWND window, const char* text, int column, int row) {
  ViewerSettingsBlock* block = SettingsBlock();
  PreviewState* state = FindPreviewState(window);
  if (block == nullptr || state == nullptr) return false;
  // Zeroed first, so a count above zero afterwards can only come from this cell.
  block->FindMatchCount = 0;
  MatchCellText(window, text);
  if (block->FindMatchCount == 0) return false;
  state->SheetSelColumn = static_cast<std::int16_t>(column);
  state->SheetSelRow = static_cast<std::int16_t>(row);
  state->SelectionKind = 1;
  return true;
}

}  // namespace lanvik32
