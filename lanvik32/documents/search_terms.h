#pragma once
// The user's find text as the search engines take it: lower-cased when case doesn't matter, and
// split into terms when it joins them with the "and" or the "or" connector (the quoted words the
// library made at start-up).
#include <string>
#include <string_view>
#include <vector>

namespace lanvik32 {

enum class FindExpression { kSingle, kAnd, kOr };

struct FindTerms {
  FindExpression expression = FindExpression::kSingle;
  std::vector<std::string> terms;  // in order; empty pieces are left out
};

// Lower case of UTF-8 text; bytes that are no valid UTF-8 stay as they are.
std::string LowerCaseFindText(std::string_view text);

// An "and" expression when the text holds the "and" connector, else an "or" expression when it
// holds the "or" connector, else one term; the other connector stays inside a term.
FindTerms PrepareFindTerms(std::string_view findText, bool matchCase, std::string_view andConnector,
                           std::string_view orConnector);

}  // namespace lanvik32
