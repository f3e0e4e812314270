#include "harrowg9/printing/wrapped_cell_text.h"

#include <string>
#include <vector>

#include "platform/draw/text_output.h"

namespace harrowg9 {
namespace {

int WrappedHeight(platform::HDC dc, std::string_view text, int width, platform::UINT format) {
  if (text.empty()) return 0;
  platform::RECT rect{0, 0, width, 0};
  const std::string copy(text);
  return platform::DrawText(dc, copy.c_str(), static_cast<int>(copy.size()), &rect,
                            format | platform::DT_WORDBREAK | platform::DT_CALCRECT);
}

// Where a line may end: after each run of spaces or a line feed, and at the text's end.
std::vector<std::size_t> BreakPoints(std::string_view text) {
  std::vector<std::size_t> points;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool space = text[i] == ' ' || text[i] == '\n' || text[i] == '\t';
    const bool nextIsText = i + 1 < text.size() && text[i + 1] != ' ' && text[i + 1] != '\n' && text[i + 1] != '\t';
    if (space && nextIsText) points.push_back(i + 1);
  }
  points.push_back(text.size());
  return points;
}

}  // namespace

WrappedFit FitWrappedText(platform::HDC dc, std::string_view text, int width, int height, platform::UINT format) {
  const int whole = WrappedHeight(dc, text, width, format);
  if (whole <= height) return {text.size(), whole};
  const std::vector<std::size_t> points = BreakPoints(text);
  // The longest prefix ending at a break point whose lines fit the height.
  std::size_t low = 0, high = points.size();
  WrappedFit best;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    const int used = WrappedHeight(dc, text.substr(0, points[middle]), width, format);
    if (used <= height) {
      best = {points[middle], used};
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return best;
}

}  // namespace harrowg9
