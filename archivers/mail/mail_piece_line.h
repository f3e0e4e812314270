#pragma once
// Body lines with which posting programs announce the piece of a uuencoded file that follows:
//   section 2 of file foo.zip            (the rest of the part; total unknown)
//   section 2/5  file foo.zip ...
//   POST V2.0.0 foo.zip (Part 2/5)
//   File: foo.zip -- part 2 of 5 -- ...
//   [Section: 2/5  File: foo.zip ...]
//   [foo.zip ... - part 2 of 5]
#include <optional>
#include <string>
#include <string_view>

namespace harrowg9 {

struct PieceLine {
  std::string name;  // up to 79 characters
  int piece = 0;
  int total = 0;  // 0: not given
};

// The piece a line (without its line end) announces; nothing for any other line.
std::optional<PieceLine> ParsePieceLine(std::string_view line);

}  // namespace harrowg9
