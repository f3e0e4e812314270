#pragma once
// Buffered byte input of the gzip-family decoders, with direct access to the buffered bytes
// so that inflate can hand back what it did not consume (the trailer follows the data).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <span>
#include <vector>

namespace harrowg9 {

class GzInput {
 public:
  // Fills `buffer` with up to `size` bytes; fewer only at the end of the input.
  using Source = std::function<std::size_t(std::uint8_t* buffer, std::size_t size)>;

  explicit GzInput(Source source) : source_(std::move(source)), buffer_(kBufferSize) {}
  explicit GzInput(std::istream& in);

  // The next byte, or -1 at the end of the input.
  int ReadByte() {
    if (position_ == length_ && !Fill()) return -1;
    return buffer_[position_++];
  }

  // Exactly `size` bytes, or false when the input ends first.
  bool ReadExact(std::uint8_t* out, std::size_t size);

  // The bytes waiting in the buffer, refilled when it is empty; empty at the end of the input.
  std::span<const std::uint8_t> Buffered();
  void Consume(std::size_t count) { position_ += count; }

  bool AtEnd();

  // Bytes of the input taken so far.
  std::uint64_t Offset() const { return filled_ - (length_ - position_); }

 private:
  static constexpr std::size_t kBufferSize = 32768;
  bool Fill();

  Source source_;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  std::uint64_t filled_ = 0;
};

}  // namespace harrowg9
