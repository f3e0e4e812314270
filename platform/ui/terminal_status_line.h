#pragma once
// One status line on a terminal, rewritten in place as work goes on: each new text returns to
// the start of the line and replaces what stood there, cut to the terminal's width so it never
// wraps onto a second line. The same writer on a pipe or a file has no line to rewrite; its
// owner writes plain lines there instead. Any thread.
#include <mutex>
#include <string_view>

namespace platform {

class TerminalStatusLine {
 public:
  // Writes to the descriptor (standard error by default); the descriptor stays the caller's.
  explicit TerminalStatusLine(int descriptor = 2);
  TerminalStatusLine(const TerminalStatusLine&) = delete;
  TerminalStatusLine& operator=(const TerminalStatusLine&) = delete;

  bool IsTerminal() const { return terminal_; }

  // Terminal: the line now reads `text`. Elsewhere: nothing.
  void Rewrite(std::string_view text);
  // Terminal: the line is emptied, the cursor at its start. Elsewhere: nothing.
  void Clear();
  // The text and a line end. On a terminal the status line is cleared first and shown again
  // below the new line.
  void WriteLine(std::string_view text);

 private:
  void Write(std::string_view bytes);
  std::string_view FitToWidth(std::string_view text) const;

  int descriptor_;
  bool terminal_;
  std::mutex mutex_;
  std::string shown_;  // what the status line reads now
};

}  // namespace platform
