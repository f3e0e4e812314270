/*
 * Splits marked-up text into segments, one for each NextSegment call. The parser remembers its
 * place and the marks that apply to the next segment, so the same text has to be passed until
 * kSegmentsEnd, and another text needs a new parser.
 */
#include "harrowg9/printing/markup_line_parser.h"

#include <algorithm>

namespace harrowg9 {

int GPrintTextLineParser::NextSegment(std::string_view text, GPrintSegment& segment) {
  if (started_ && ended_) return kSegmentsEnd;
  started_ = true;
  segment = GPrintSegment{};
  segment.align = pendingAlign_;
  segment.leader = pendingLeader_;
  segment.newLine = pendingNewLine_;
  pendingAlign_ = kAlignLeft;
  pendingLeader_ = false;
  pendingNewLine_ = false;
  while (position_ < text.size()) {
    const char c = text[position_++];
    if (c == '\0') break;
    const bool code = c == kMarkCentre || c == kMarkRight || c == kMarkLeader;
    // A doubled code adds one literal character and the segment goes on. A single code at the very
    // end of the text has no partner and acts as a mark.
    if (code && position_ < text.size() && text[position_] == c) {
      segment.text += c;
      ++position_;
      continue;
    }
    switch (c) {
      case '\n':
        pendingNewLine_ = true;
        return kSegmentLineEnded;
      case kMarkCentre:
        pendingAlign_ = kAlignCentre;
        return kSegmentEnded;
      case kMarkRight:
        pendingAlign_ = kAlignRight;
        return kSegmentEnded;
      case kMarkLeader:
        pendingLeader_ = true;
        break;
      default:
        segment.text += c;
    }
  }
  ended_ = true;
  return kSegmentEnded;
}

bool HasLeaderMarks(std::string_view text) { return text.find(kMarkLeader) != std::string_view::npos; }

int CountTextLines(const char* text) {
  if (text == nullptr) return 0;
  const std::string_view view(text);
  return static_cast<int>(std::count(view.begin(), view.end(), '\n')) + 1;
}

}  // namespace harrowg9
