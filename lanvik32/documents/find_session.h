#pragma once
// One search as the settings block describes it: the terms of the find text, case and word
// rules, and the expression rules that join the terms' results.
#include <functional>
#include <string>

#include "lanvik32/documents/search_preparation.h"
#include "lanvik32/documents/search_terms.h"
#include "records/viewer_settings_block.h"

namespace lanvik32 {

// The find text of the block split into terms, with the connectors of the library's start-up.
FindTerms TermsOfSettings(const ViewerSettingsBlock& block);

// Searches the whole prepared text for one term with k errors (0: exact); k is ignored for terms
// the approximate engine can't take. Adds 1 to FindMatchCount on a hit.
bool SearchPreparedText(ViewerSettingsBlock& block, const SearchText& text, const std::string& term, std::size_t errors,
                        const volatile int* cancel = nullptr);

// The expression rules of whole-text searches: "or" needs one term, "and" every term.
bool MatchExpression(const FindTerms& terms, const std::function<bool(const std::string&)>& searchTerm);

// The errors FindTextinFile tries for a term: 1, 2, ... while below its length and at most
// min(4, length / 2).
std::size_t MaxApproximateErrors(std::size_t termLength);

// Offset of the first term found in the text (the word engine, or the approximate one with k
// errors), -1 when none is: for "and" and "or" alike, as the edit and cell searches take it.
// `termLength` gets the length of the term found.
long SearchEditText(const ViewerSettingsBlock& block, const FindTerms& terms, std::string_view text,
                    std::size_t errors, std::uint8_t lineEnd, std::size_t* termLength = nullptr);

}  // namespace lanvik32
