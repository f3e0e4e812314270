#pragma once
// Cuts the bytes a control connection receives into server replies. A line ends with CR LF;
// a multi-line reply ("230-" ... "230 ") is joined into one text with its lines separated by
// line feeds. Bytes after the last CR LF of a receive are kept for the next one, so a reply
// that TCP split in two still arrives whole.
#include <deque>
#include <string>
#include <string_view>

namespace harrowg9 {

class FtpReplyAssembler {
 public:
  // Adds received bytes; each reply they complete goes to the end of `replies` as the code, a
  // blank and the text.
  void Add(std::string_view bytes, std::deque<std::string>& replies);

 private:
  void TakeLine(const std::string& line, std::deque<std::string>& replies);

  std::string kept_;           // received text that held no line end yet
  std::string pendingReply_;   // the multi-line reply being joined; empty when none is open
  std::string pendingPrefix_;  // its code and a blank
};

}  // namespace harrowg9
