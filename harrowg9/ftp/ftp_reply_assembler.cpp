/*
 * Buffers received bytes, cuts them at CR LF and hands each line to a small state machine, in
 * which a non-empty pendingReply_ means that a multi-line reply is open.
 */
#include "harrowg9/ftp/ftp_reply_assembler.h"

#include <cctype>

#include "common/text_compare.h"

namespace harrowg9 {

void FtpReplyAssembler::Add(std::string_view bytes, std::deque<std::string>& replies) {
  kept_.append(bytes);
  std::size_t start = 0;
  for (std::size_t end; (end = kept_.find("\r\n", start)) != std::string::npos; start = end + 2)
    TakeLine(kept_.substr(start, end - start), replies);
  kept_.erase(0, start);
}

void FtpReplyAssembler::TakeLine(const std::string& line, std::deque<std::string>& replies) {
  const bool open = !pendingReply_.empty();
  if (line.find('-') == 3) {
    // The first such line alone sets the code: "230-Hi" then "230-there" leaves "230 " followed by
    // both texts, each with a line feed.
    if (!open) pendingPrefix_ = pendingReply_ = line.substr(0, 3) + " ";
    pendingReply_ += line.substr(4) + "\n";
    return;
  }
  if (!line.empty() && line[0] == ' ') {
    const std::size_t text = line.find_first_not_of(' ');
    pendingReply_ += (text == std::string::npos ? std::string() : line.substr(text)) + "\n";
    return;
  }
  if (!open) {
    replies.push_back(line);
    return;
  }
  if (line.find(' ') == 3) {
    if (EqualsIgnoringCase(std::string_view(line).substr(0, 4), pendingPrefix_)) {
      pendingReply_ += line.substr(4);
      replies.push_back(std::move(pendingReply_));
      pendingReply_.clear();
      pendingPrefix_.clear();
      return;
    }
    const bool letterInCode = std::isalpha(static_cast<unsigned char>(line[0])) ||
                              std::isalpha(static_cast<unsigned char>(line[1])) ||
                              std::isalpha(static_cast<unsigned char>(line[2]));
    // A prefix without letters that differs from the awaited code starts another reply, so the
    // unfinished text is dropped and this line goes out alone. With a letter there, the line
    // counts as text.
    if (!letterInCode) {
      pendingReply_.clear();
      pendingPrefix_.clear();
      replies.push_back(line);
      return;
    }
  }
  pendingReply_ += line + "\n";
}

}  // namespace harrowg9
