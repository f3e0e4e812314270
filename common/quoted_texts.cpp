#include "common/quoted_texts.h"

std::vector<std::string> QuotedTexts(std::string_view text) {
  std::vector<std::string> texts;
  for (std::size_t open = text.find('"'); open != std::string_view::npos;) {
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    texts.emplace_back(text.substr(open + 1, close - open - 1));
    open = text.find('"', close + 1);
  }
  return texts;
}
