/*
 * Refills one buffer from a source callback and gives its bytes out as copies or as a view. The
 * unread bytes lie between position_ and length_; a refill overwrites the buffer, so it happens
 * only once the two meet.
 */
#include "archivers/decoders/gz_input.h"

#include <cstring>

namespace harrowg9 {

// The callback holds a reference, so the stream must outlive this object.
GzInput::GzInput(std::istream& in)
    : GzInput([&in](std::uint8_t* buffer, std::size_t size) {
        in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(in.gcount());
      }) {}

bool GzInput::Fill() {
  position_ = 0;
  length_ = source_(buffer_.data(), buffer_.size());
  filled_ += length_;
  return length_ > 0;
}

// On false, the bytes before the end have already been copied and consumed.
bool GzInput::ReadExact(std::uint8_t* out, std::size_t size) {
  while (size > 0) {
    if (position_ == length_ && !Fill()) return false;
    const std::size_t piece = std::min(size, length_ - position_);
    std::memcpy(out, buffer_.data() + position_, piece);
    position_ += piece;
    out += piece;
    size -= piece;
  }
  return true;
}

// The view holds only until the next refill, and reading it consumes nothing; Consume does that.
std::span<const std::uint8_t> GzInput::Buffered() {
  if (position_ == length_) Fill();
  return {buffer_.data() + position_, length_ - position_};
}

bool GzInput::AtEnd() { return Buffered().empty(); }

}  // namespace harrowg9
