/*
 * Searches text for the terms of the settings block, choosing an exact or an error-tolerant engine
 * for each term. For whole texts, MatchExpression passes the terms to a callback, which can run
 * SearchPreparedText; that writes the term's length and the hit count back into the block.
 * SearchEditText is a separate route over text in memory that leaves the block unchanged.
 */
#include "lanvik32/documents/find_session.h"

#include <algorithm>
#include <cstring>

#include "lanvik32/image/library_state.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kMostApproximateErrors = 4;

bool UsesApproximate(const std::string& term, std::size_t errors) {
  return errors > 0 && ApproximateSearchPossible(term.size(), errors);
}

}  // namespace

FindTerms TermsOfSettings(const ViewerSettingsBlock& block) {
  // The length is bounded by the field, so a find text that fills it without a terminator isn't
  // read past its end.
  const std::string_view findText(block.FindText, strnlen(block.FindText, sizeof(block.FindText)));
  const StartupValues& words = LibraryStartupValues();
  return PrepareFindTerms(findText, block.FindMatchCase != 0, words.andWord, words.orWord);
}

bool SearchPreparedText(ViewerSettingsBlock& block, const SearchText& text, const std::string& term, std::size_t errors,
                        const volatile int* cancel) {
  const bool matchCase = block.FindMatchCase != 0;
  // The search keeps pointers to these tables, so they must live until SearchTextBlocks returns;
  // just one of the two is built and set.
  ExactTables exact;
  ApproxTables approximate;
  BlockSearch search;
  search.lineEnd = text.lineEnd;
  search.cancel = cancel;
  if (UsesApproximate(term, errors)) {
    approximate = BuildApproxTables(term, errors, matchCase);
    search.approximate = &approximate;
  } else {
    exact = BuildSearchSkipTable(term, matchCase, block.FindWholeWord != 0);
    search.exact = &exact;
  }
  block.FindPatternLength = static_cast<std::uint32_t>(term.size());
  SearchCodeFilter filter(text.filterType);
  search.filter = &filter;
  const bool found = SearchTextBlocks(search, OpenSearchSource(text));
  if (found) ++block.FindMatchCount;
  return found;
}

bool MatchExpression(const FindTerms& terms, const std::function<bool(const std::string&)>& searchTerm) {
  // Needed before all_of, which is true for an empty list and would report a match without any
  // term.
  if (terms.terms.empty()) return false;
  if (terms.expression == FindExpression::kAnd) return std::all_of(terms.terms.begin(), terms.terms.end(), searchTerm);
  if (terms.expression == FindExpression::kOr) return std::any_of(terms.terms.begin(), terms.terms.end(), searchTerm);
  return searchTerm(terms.terms.front());
}

std::size_t MaxApproximateErrors(std::size_t termLength) {
  // Length 3 allows 1 error, length 12 is held to 4, and lengths 0 and 1 allow none.
  std::size_t most = std::min(kMostApproximateErrors, termLength / 2);
  if (most >= termLength) most = termLength == 0 ? 0 : termLength - 1;
  return most;
}

long SearchEditText(const ViewerSettingsBlock& block, const FindTerms& terms, std::string_view text,
                    std::size_t errors, std::uint8_t lineEnd, std::size_t* termLength) {
  const bool matchCase = block.FindMatchCase != 0;
  // List order decides, not position: for "b" then "a" in the text "a b", without whole-word
  // matching, the result is 2. When nothing is found, termLength is left as it was.
  for (const std::string& term : terms.terms) {
    long found = -1;
    if (UsesApproximate(term, errors)) {
      const ApproxTables tables = BuildApproxTables(term, errors, matchCase);
      found = SearchBlockApprox(tables, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), lineEnd);
    } else {
      found = SearchHorspool(BuildHorspoolTables(term, matchCase, block.FindWholeWord != 0), text);
    }
    if (found >= 0) {
      if (termLength != nullptr) *termLength = term.size();
      return found;
    }
  }
  return -1;
}

}  // namespace lanvik32
