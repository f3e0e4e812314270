#pragma once
// What a posting's subject says about the piece it carries: "file.zip (2/5)",
// "file.zip part 2 of 5" and the like; the numbers follow the name.
#include <optional>
#include <string>
#include <string_view>

namespace harrowg9 {

struct SubjectPiece {
  std::string name;
  int piece = 0;  // 0: the file's description
  int total = 0;
};

// The file name, piece number and total; nothing for replies ("Re: ...") or when the subject
// names no piece of a known total.
std::optional<SubjectPiece> ParseSubjectPiece(std::string_view subject);

}  // namespace harrowg9
