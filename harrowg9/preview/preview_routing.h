#pragma once
// How the general preview decides what shows a file: the type codes that go to the web page and
// movie controls, the picture kinds a file's first bytes give away, and the status texts of the
// kind shown.
#include <optional>
#include <string>
#include <string_view>

#include "records/preview_state.h"

namespace harrowg9 {

inline constexpr int kMovieControlCode = 500;
inline constexpr int kWebBrowserCode = 501;
// The bytes the content test reads when a picture decoder gave nothing.
inline constexpr std::size_t kPictureSniffBytes = 110;

// The code the chain starts with: web pages, office kinds and drawings go to the browser, movies
// and sound to the movie control; the FLIC animation (101) keeps its code. A file the browser
// refuses goes back to its own code, so that its previewer, status texts and menus follow it.
int RoutePreviewCode(int code);

// The picture code the first bytes show: 201 GIF, 202 JPEG, 0 neither.
int PictureCodeFromContent(std::string_view head);

// The texts of status parts 1 and 2 for what the record shows; a part left empty keeps its text
// (a media code outside the known ones keeps part 1, a document keeps its line count in part 2).
struct PreviewStatusTexts {
  std::optional<std::string> part1;
  std::optional<std::string> part2;
};
PreviewStatusTexts StatusTextsFor(const PreviewState& state);

// A count with thousands separators ("12,345").
std::string WithThousands(unsigned long value);

}  // namespace harrowg9
