/*
 * Walks the text one pair of double quotes at a time, either collecting what is inside or
 * rewriting it in place.
 */
#include "common/quoted_texts.h"

#include "platform/base/display_path.h"

std::vector<std::string> QuotedTexts(std::string_view text) {
  std::vector<std::string> texts;
  for (std::size_t open = text.find('"'); open != std::string_view::npos;) {
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    texts.emplace_back(text.substr(open + 1, close - open - 1));
    // Searching resumes after the closing quote, so it is not taken for the next opening one. An
    // empty pair yields an empty text.
    open = text.find('"', close + 1);
  }
  return texts;
}

std::string QuotedPathsForDisplay(std::string_view text) {
  std::string shown;
  std::size_t from = 0;
  for (std::size_t open = text.find('"'); open != std::string_view::npos;) {
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    shown.append(text.substr(from, open + 1 - from));
    shown += platform::ToDisplayPath(text.substr(open + 1, close - open - 1));
    shown += '"';
    from = close + 1;
    open = text.find('"', from);
  }
  // Copies the rest unchanged, including a quote that is never closed.
  return shown.append(text.substr(from));
}
