// The file searches of other callers: buffers made by InitFind and InitAFind, kept until
// DestroyFindBuffer.
#include <cstring>
#include <string>

#include "lanvik32/documents/find_session.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/image/library_state.h"

namespace lanvik32 {

namespace {

// InitFind fills the terms and sets exactReady; InitAFind sets only approximateReady. The terms
// are a snapshot, so a find text changed later is seen after the next InitFind, while the case and
// whole-word settings are read from the block at each search.
struct FileFindState {
  bool exactReady = false;
  bool approximateReady = false;
  FindTerms terms;
};

// One state serves all callers in the process: a second InitFind replaces the terms of the first.
FileFindState& State() {
  static FileFindState state;
  return state;
}

SearchText GivenText(const char* text) {
  SearchText search;
  search.inMemory = true;
  search.memory = text;
  search.length = search.memory.size();
  return search;
}

// The rules of IsMatch and IsAMatch over one prepared text.
int MatchPrepared(ViewerSettingsBlock& block, const SearchText& text, std::size_t errors, const volatile int* cancel) {
  // Counts terms, not occurrences: "and" with two terms found ends at 2, and with only the first
  // found at 1 although the result is 0.
  block.FindMatchCount = 0;
  const bool found = MatchExpression(State().terms, [&](const std::string& term) {
    if (cancel != nullptr && *cancel != 0) return false;
    return SearchPreparedText(block, text, term, errors, cancel);
  });
  // A cancel that arrives during the last term's search turns even a hit into 0.
  return found && (cancel == nullptr || *cancel == 0) ? 1 : 0;
}

}  // namespace

}  // namespace lanvik32

using lanvik32::SearchText;

extern "C" int InitFind() {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  if (block == nullptr) return 0;
  lanvik32::FileFindState& state = lanvik32::State();
  state.terms = lanvik32::TermsOfSettings(*block);
  block->FindMatchCount = 0;
  if (!state.terms.terms.empty()) block->FindPatternLength = static_cast<std::uint32_t>(state.terms.terms.front().size());
  state.exactReady = true;
  return 1;
}

extern "C" int InitAFind() {
  if (lanvik32::SettingsBlock() == nullptr) return 0;
  lanvik32::State().approximateReady = true;
  return 1;
}

// Drops the terms and both flags, so IsMatch and IsAMatch return 0 until the state is prepared
// again.
extern "C" void DestroyFindBuffer() { lanvik32::State() = {}; }

extern "C" int IsMatch(const char* source, int textFlag, const volatile int* cancel) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  if (block == nullptr || source == nullptr || !lanvik32::State().exactReady) return 0;
  SearchText text;
  if (textFlag != 0) {
    text = lanvik32::GivenText(source);
  } else {
    text.path = source;
    text.length = UINT64_MAX;
  }
  return lanvik32::MatchPrepared(*block, text, 0, cancel);
}

extern "C" int IsAMatch(const char* source, int textFlag) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  const lanvik32::FileFindState& state = lanvik32::State();
  // Both flags are needed because the terms come from InitFind alone; the two calls may come in
  // either order.
  if (block == nullptr || source == nullptr || !state.exactReady || !state.approximateReady) return 0;
  std::optional<SearchText> text;
  if (textFlag != 0) {
    text = lanvik32::GivenText(source);
  } else {
    text = lanvik32::PrepareDocumentSearch(source, block->CurrentTypeCode);
  }
  if (!text) return 0;
  // With 0 allowed errors each term takes the exact engine.
  return lanvik32::MatchPrepared(*block, *text, block->FindAllowedErrors, nullptr);
}
