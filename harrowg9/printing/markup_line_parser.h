#pragma once
// Markup lines: control codes inside a printed text place its segments. 0x1F centres the next
// segment, 0x1E puts it flush right, 0x1C runs a dot leader from the previous segment to the
// next, a line feed starts the next segment one line lower at the left. A doubled code stands
// for the character itself.
#include <cstddef>
#include <string>
#include <string_view>

namespace harrowg9 {

inline constexpr char kMarkCentre = '\x1F';
inline constexpr char kMarkRight = '\x1E';
inline constexpr char kMarkLeader = '\x1C';

enum GPrintAlign : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

struct GPrintSegment {
  std::string text;
  int align = kAlignLeft;
  bool leader = false;
  bool newLine = false;
};

enum : int { kSegmentsEnd = 1, kSegmentEnded = 2, kSegmentLineEnded = 3 };

class GPrintTextLineParser {
 public:
  // 1 when the text has no more segments; 2 for a segment ended by a code or the text's end;
  // 3 for a segment ended by a line feed. The segment carries what was pending when it began.
  int NextSegment(std::string_view text, GPrintSegment& segment);

 private:
  bool started_ = false;
  bool ended_ = false;
  std::size_t position_ = 0;
  int pendingAlign_ = kAlignLeft;
  bool pendingLeader_ = false;
  bool pendingNewLine_ = false;
};

bool HasLeaderMarks(std::string_view text);
// Line feeds + 1; 0 for no text.
int CountTextLines(const char* text);

}  // namespace harrowg9
