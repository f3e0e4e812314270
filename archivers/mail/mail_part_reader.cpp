/*
 * Serves a message as lines, taking text that was pushed back before the stream, and stops at a
 * line that begins with an active boundary. Such a line sets the pending state, and ReadLine then
 * returns false without reading until ConsumeBoundary clears it. A Place copies the unread text,
 * the boundaries and the pending state along with the stream offset, so another reader can go on
 * from the same point.
 */
#include "archivers/mail/mail_part_reader.h"

namespace harrowg9 {
namespace {

// Boundaries are kept up to 70 characters, as RFC 2046 allows no longer ones.
constexpr std::size_t kMaxBoundaryLength = 70;

}  // namespace

MailPartReader::MailPartReader(std::istream& in, const Place& place)
    : in_(in),
      pushed_(place.pushed),
      boundaries_(place.boundaries),
      pending_(place.pending),
      pendingIndex_(place.pendingIndex),
      pendingClosing_(place.pendingClosing) {
  // A stream that was read to its end refuses to seek until its failure bits are cleared.
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(place.offset));
}

std::optional<MailPartReader::Place> MailPartReader::CurrentPlace() {
  // Only the unread rest of the pushed text is copied, which is why a reader built from a place
  // starts at its beginning.
  Place place{0, pushed_.substr(pushedAt_), boundaries_, pending_, pendingIndex_, pendingClosing_};
  if (in_.eof()) {
    // Read to its end: the place is the end, wherever that is.
    in_.clear();
    in_.seekg(0, std::ios::end);
  }
  const std::streamoff offset = in_.tellg();
  if (offset < 0) return std::nullopt;
  place.offset = static_cast<std::uint64_t>(offset);
  return place;
}

std::size_t MailPartReader::PushBoundary(const std::string& boundary) {
  // Cutting a longer boundary does no harm to matching, because CheckBoundary compares only as
  // many characters as were kept.
  boundaries_.push_back(boundary.substr(0, kMaxBoundaryLength));
  return boundaries_.size() - 1;
}

void MailPartReader::PopBoundary() {
  if (!boundaries_.empty()) boundaries_.pop_back();
}

bool MailPartReader::NextRawLine(std::string& line) {
  line.clear();
  if (pushedAt_ < pushed_.size()) {
    const std::size_t end = pushed_.find('\n', pushedAt_);
    const std::size_t next = end == std::string::npos ? pushed_.size() : end + 1;
    line.assign(pushed_, pushedAt_, next - pushedAt_);
    pushedAt_ = next;
    if (pushedAt_ == pushed_.size()) {
      pushed_.clear();
      pushedAt_ = 0;
    }
    if (line.back() == '\n') return true;
  }
  // Pushed text without a line end is continued from the stream: `ab` pushed before `cd` and a
  // line end comes out as one line, `abcd`.
  for (int c; (c = in_.get()) != std::char_traits<char>::eof();) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

// The longest active boundary that the line starts with ends the part.
void MailPartReader::CheckBoundary(const std::string& line) {
  if (line.size() < 2 || line[0] != '-' || line[1] != '-') return;
  std::size_t bestLength = 0;
  for (std::size_t index = 0; index < boundaries_.size(); ++index) {
    const std::string& boundary = boundaries_[index];
    if (line.compare(2, boundary.size(), boundary) != 0 || line.size() < 2 + boundary.size()) continue;
    // With `ab` and `abc` active, the line `--abc` belongs to `abc`, whichever was pushed first.
    // Between equal boundaries the later, inner one wins.
    if (pending_ && boundary.size() < bestLength) continue;
    pending_ = true;
    bestLength = boundary.size();
    pendingIndex_ = index;
    pendingClosing_ = line.compare(2 + boundary.size(), 2, "--") == 0;
  }
}

bool MailPartReader::ReadLine(std::string& line) {
  if (pending_) return false;
  if (!NextRawLine(line)) {
    pendingIndex_ = 0;
    return false;
  }
  CheckBoundary(line);
  return !pending_;
}

void MailPartReader::SkipPart() {
  std::string line;
  while (ReadLine(line)) {
  }
}

}  // namespace harrowg9
