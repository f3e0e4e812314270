// Find and Find Next of the preview windows, and the sheet walkers' cell test.
#include <cstring>
#include <string>

#include "common/preview_state_window.h"
#include "lanvik32/documents/find_session.h"
#include "lanvik32/documents/sheet_services.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/image/library_state.h"
#include "platform/base/global_memory.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_requests.h"

namespace lanvik32 {

namespace {

constexpr std::uint16_t kEditLineEnd = 10;
// Type codes 400 to 499, both ends included, are searched as sheets.
constexpr std::uint16_t kFirstSheetCode = 400;
constexpr std::uint16_t kLastSheetCode = 499;

// The sheet text of one search is freed after it.
void ReleaseSheetText(PreviewState& state) {
  // AuxHandle also holds the rich text cache, which FindRTF reads again on each call, so only
  // sheet codes are freed here. The cleared handle makes the next search ask for the sheet's text
  // again.
  if (state.TypeCode < kFirstSheetCode || state.TypeCode > kLastSheetCode || state.AuxHandle == nullptr) return;
  platform::GlobalFree(static_cast<platform::HGLOBAL>(state.AuxHandle));
  state.AuxHandle = nullptr;
}

// The rich text child's text, cached in AuxHandle on the first search and kept with the
// preview; a later change of the child's text isn't seen.
std::string_view CachedEditText(PreviewState& state) {
  if (state.AuxHandle == nullptr) {
    const std::string text = platform::GetWindowText(state.ContentWindow);
    // GHND zeroes the block, so the one extra byte is already the terminator after the copy.
    platform::HGLOBAL block = platform::GlobalAlloc(platform::GHND, text.size() + 1);
    if (block == nullptr) return {};
    std::memcpy(platform::GlobalLock(block), text.data(), text.size());
    platform::GlobalUnlock(block);
    state.AuxHandle = block;
    state.TextSpan = static_cast<std::uint32_t>(text.size() + 1);
    state.TextStart = 0;
  }
  const auto cached = static_cast<platform::HGLOBAL>(state.AuxHandle);
  const auto* bytes = static_cast<const char*>(platform::GlobalLock(cached));
  const std::size_t size = platform::GlobalSize(cached);
  platform::GlobalUnlock(cached);
  // The view leaves out the terminator and points into the cached block without copying, so it
  // must not outlive AuxHandle.
  return std::string_view(bytes, size > 0 ? size - 1 : 0);
}

// Picks the source in order: the rich text child, then a sheet's block, then the file at `path`.
// No value means there is nothing to search.
std::optional<SearchText> TextOfPreview(PreviewState& state, const char* path) {
  if (state.DisplayKind == kDisplayRichEdit) {
    state.ParagraphChar = kEditLineEnd;
    SearchText text;
    text.inMemory = true;
    text.memory = std::string(CachedEditText(state));
    text.length = text.memory.size();
    text.lineEnd = kEditLineEnd;
    // A new Find puts FindRTF back at the top of the text, even when the cache already existed.
    state.TextStart = 0;
    return text;
  }
  if (state.TypeCode >= kFirstSheetCode && state.TypeCode <= kLastSheetCode) {
    // The sheet's text, left in AuxHandle by its previewer, DocTextLength bytes long.
    state.ParagraphChar = kEditLineEnd;
    if (state.AuxHandle == nullptr) return std::nullopt;
    const auto sheet = static_cast<platform::HGLOBAL>(state.AuxHandle);
    const ViewerSettingsBlock* block = SettingsBlock();
    // The smaller of the two lengths keeps the copy below within the block.
    const std::size_t length = std::min<std::size_t>(block->DocTextLength, platform::GlobalSize(sheet));
    SearchText text;
    text.inMemory = true;
    // Copied, because FindTextinFile frees the sheet's block before it searches.
    text.memory.assign(static_cast<const char*>(platform::GlobalLock(sheet)), length);
    platform::GlobalUnlock(sheet);
    text.length = length;
    return text;
  }
  if (path == nullptr) return std::nullopt;
  SearchText text;
  text.path = path;
  text.length = UINT64_MAX;
  // A paragraph character of 0 falls back to 10; a set one, such as 13, is kept.
  text.lineEnd = static_cast<std::uint8_t>(state.ParagraphChar != 0 ? state.ParagraphChar : kEditLineEnd);
  return text;
}

}  // namespace

}  // namespace lanvik32

// Only finds out whether the text matches and records that in the state; the selection is moved by
// FindRTF.
extern "C" void FindTextinFile(platform::HWND window, const char* path) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  PreviewState* state = FindPreviewState(window);
  if (block == nullptr || state == nullptr) return;
  // Set before the text is fetched, since TextOfPreview limits a sheet's copy by DocTextLength.
  block->DocTextLength = state->TextLength;
  block->LoadedFileSize = state->TextLength;
  block->DocTextStart = 0;
  block->FindMatchCount = 0;
  const lanvik32::FindTerms terms = lanvik32::TermsOfSettings(*block);
  if (state->TypeCode >= lanvik32::kFirstSheetCode && state->TypeCode <= lanvik32::kLastSheetCode &&
      state->AuxHandle == nullptr) {
    // The current sheet's text, made by its family for this one search.
    const lanvik32::SheetServices* sheet = lanvik32::FindSheetServices(state->TypeCode);
    if (sheet != nullptr && sheet->searchText != nullptr) state->AuxHandle = sheet->searchText(window, path);
  }
  const std::optional<lanvik32::SearchText> text = lanvik32::TextOfPreview(*state, path);
  // Comes before the early return below, so a sheet's block is freed even when there are no terms.
  lanvik32::ReleaseSheetText(*state);
  if (terms.terms.empty() || !text) return;
  // One pass evaluates the whole expression, looking up its terms in the same text with the same
  // number of errors allowed.
  const auto pass = [&](std::size_t errors) {
    return lanvik32::MatchExpression(terms, [&](const std::string& term) {
      return lanvik32::SearchPreparedText(*block, *text, term, errors);
    });
  };
  if (pass(0)) {
    state->FindErrors = 0;
    state->FindHit = 1;
    return;
  }
  if (block->FindApproximate == 0) return;
  // The limit comes from the first term, which exists because an empty list has returned above.
  // Counts are tried upwards, so FindErrors gets the smallest that matches: if 0 and 1 fail and 2
  // succeeds, it is 2, and FindRTF then searches with 2.
  const std::size_t most = lanvik32::MaxApproximateErrors(terms.terms.front().size());
  for (std::size_t errors = 1; errors <= most; ++errors) {
    if (pass(errors)) {
      state->FindErrors = static_cast<std::uint16_t>(errors);
      state->FindHit = 1;
      return;
    }
  }
}

// Searches from TextStart to the end without wrapping round. After the last hit it returns 0 and
// leaves selection and TextStart alone, so further calls return 0 too.
extern "C" int FindRTF(platform::HWND window) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  PreviewState* state = FindPreviewState(window);
  if (block == nullptr || state == nullptr) return 0;
  // Has to come before TextStart is read, because building the cache sets it to 0.
  const std::string_view text = lanvik32::CachedEditText(*state);
  if (state->TextStart > text.size()) return 0;
  const lanvik32::FindTerms terms = lanvik32::TermsOfSettings(*block);
  const std::size_t errors = block->FindApproximate != 0 ? state->FindErrors : 0;
  const std::string_view rest = text.substr(state->TextStart);
  // The term found is selected, not the whole find text: an expression's connectors and other
  // terms aren't in the document there.
  std::size_t length = 0;
  const long found = lanvik32::SearchEditText(*block, terms, rest, errors, lanvik32::kEditLineEnd, &length);
  if (found < 0) return 0;
  platform::CHARRANGE range;
  // `found` counts from TextStart, not from the top. With TextStart 10, a hit at 5 and length 4,
  // the selection is 15 to 19 and the next search starts at 19.
  range.cpMin = static_cast<platform::LONG>(state->TextStart + found);
  range.cpMax = static_cast<platform::LONG>(std::min(text.size(), state->TextStart + found + length));
  platform::SendMessage(state->ContentWindow, platform::EM_EXSETSEL, 0, reinterpret_cast<platform::LPARAM>(&range));
  platform::SendMessage(state->ContentWindow, platform::EM_SCROLLCARET, 0, 0);
  // Going on behind the hit means overlapping hits are passed over: an exact search for "aa" in
  // "aaa" selects once.
  state->TextStart = static_cast<std::uint32_t>(range.cpMax);
  return 1;
}

extern "C" void MatchCellText(platform::HWND window, const char* cellText) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  if (block == nullptr || cellText == nullptr) return;
  // The answer for this one cell is left here as 0 or 1. It is cleared before the later returns,
  // so a hit in the previous cell isn't taken for one in this cell.
  block->FindMatchCount = 0;
  const PreviewState* state = FindPreviewState(window);
  // Uses the error count that the last successful FindTextinFile stored, or 0 when approximate
  // search is off or the window has no state.
  const std::size_t errors = block->FindApproximate != 0 && state != nullptr ? state->FindErrors : 0;
  const lanvik32::FindTerms terms = lanvik32::TermsOfSettings(*block);
  if (terms.terms.empty()) return;
  const std::string_view cell(cellText);
  if (cell.size() + errors < terms.terms.front().size()) return;
  if (lanvik32::SearchEditText(*block, terms, cell, errors, lanvik32::kEditLineEnd) >= 0) block->FindMatchCount = 1;
}
