#pragma once
// A view of the next `size` bytes of a stream, so that a member's decoder cannot read into the
// headers and data that follow it: past the bound it sees the end of its input.
#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <streambuf>

namespace harrowg9 {

class BoundedStreamBuf : public std::streambuf {
 public:
  BoundedStreamBuf(std::istream& in, std::uint64_t size) : in_(in), left_(size) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (left_ == 0) return traits_type::eof();
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left_, buffer_.size()));
    in_.read(buffer_.data(), static_cast<std::streamsize>(wanted));
    const std::size_t got = static_cast<std::size_t>(in_.gcount());
    left_ = got == wanted ? left_ - got : 0;
    if (got == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::istream& in_;
  std::uint64_t left_;
  std::array<char, 16384> buffer_{};
};

}  // namespace harrowg9
