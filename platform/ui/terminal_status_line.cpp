#include "platform/ui/terminal_status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

// Back to the first column, then erase to the end of the line.
constexpr std::string_view kReturnAndErase = "\r\x1b[K";

}  // namespace

TerminalStatusLine::TerminalStatusLine(int descriptor) : descriptor_(descriptor), terminal_(isatty(descriptor) == 1) {}

void TerminalStatusLine::Rewrite(std::string_view text) {
  if (!terminal_) return;
  std::lock_guard lock(mutex_);
  shown_ = std::string(FitToWidth(text));
  Write(std::string(kReturnAndErase) + shown_);
}

void TerminalStatusLine::Clear() {
  if (!terminal_) return;
  std::lock_guard lock(mutex_);
  if (shown_.empty()) return;
  shown_.clear();
  Write(kReturnAndErase);
}

void TerminalStatusLine::WriteLine(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (!terminal_ || shown_.empty()) {
    Write(std::string(text) + "\n");
    return;
  }
  Write(std::string(kReturnAndErase) + std::string(text) + "\n" + shown_);
}

void TerminalStatusLine::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a closed terminal loses the line, as a log would
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// One column is left free: a line that fills the last column makes some terminals wrap.
std::string_view TerminalStatusLine::FitToWidth(std::string_view text) const {
  winsize size{};
  if (ioctl(descriptor_, TIOCGWINSZ, &size) != 0 || size.ws_col < 2) return text;
  const std::size_t width = size.ws_col - 1u;
  if (text.size() <= width) return text;
  // Never cut inside a UTF-8 character.
  std::size_t cut = width;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

}  // namespace platform
