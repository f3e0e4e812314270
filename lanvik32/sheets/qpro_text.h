#pragma once
// The text of a notebook's pages laid out in fixed columns: one line per row of a page, each the
// width of the page's columns plus CR LF, cells placed at their column's offset and aligned in
// its width. Also the cell-by-cell search of the find protocol.
#include <functional>
#include <string_view>

namespace lanvik32 {

struct QpWalkRequest {
  enum Scope { kPagesFrom = 1, kOnePage = 2 };
  Scope scope = kPagesFrom;
  int pageIndex = 0;
  // With kOnePage outside find mode: 1 keeps only the cell (column, row).
  int selectionKind = 0;
  int column = 0;
  int row = 0;
  // Find mode when set: each cell at or after (row, column) of the page, in row order, is
  // offered with its text until one matches; nothing is written.
  std::function<bool(const char* text, int column, int row)> match;
};

enum class QpWalkResult {
  kDone,       // the text was written; in find mode: no match
  kFound,      // find mode: a cell matched
  kProtected,  // the notebook has a password
  kFailed,     // a damaged notebook, or the output could not take the text
};

// `write` receives the text piece by piece and returns false when it cannot take it.
QpWalkResult WalkQpText(std::string_view image, const QpWalkRequest& request,
                        const std::function<bool(std::string_view text)>& write);

}  // namespace lanvik32
