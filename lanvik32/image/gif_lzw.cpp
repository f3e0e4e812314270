/*
 * Turns LZW codes into GIF data sub-blocks and back, packing bits from the low end across byte and
 * block borders. The reader keeps unused bits between calls and serves the decoder template in the
 * header. The encoder sends a clear code when built, takes one Add per pixel in file order, and
 * needs one Finish, without which the last string and bits are lost.
 */
#include "lanvik32/image/gif_lzw.h"

#include <cstring>

namespace lanvik32 {

namespace {

constexpr int kHashSlots = 5003;
// Whole bytes that make one data sub-block.
constexpr std::size_t kBlockFlush = 254;

}  // namespace

bool SkipGifDataBlocks(ByteCursor& file) {
  for (;;) {
    const int length = file.Byte();
    if (length < 0) return false;
    if (length == 0) return true;
    if (!file.Skip(static_cast<std::size_t>(length))) return false;
  }
}

bool GifCodeReader::Next(int bits, int& code) {
  while (pendingBits_ < bits) {
    if (ended_) return false;
    if (blockLeft_ == 0) {
      const int length = file_.Byte();
      if (length <= 0) {
        ended_ = true;
        return false;
      }
      blockLeft_ = length;
    }
    const int byte = file_.Byte();
    if (byte < 0) {
      ended_ = true;
      return false;
    }
    --blockLeft_;
    pending_ |= static_cast<std::uint32_t>(byte) << pendingBits_;
    pendingBits_ += 8;
  }
  // With 3-bit codes the byte 0x8C gives 4, then 1, and leaves two bits for the next byte to
  // complete.
  code = static_cast<int>(pending_ & ((1u << bits) - 1));
  pending_ >>= bits;
  pendingBits_ -= bits;
  return true;
}

bool GifCodeReader::SkipRest() {
  // Next has already consumed the zero-length block, so skipping again would eat the following
  // block.
  if (ended_) return true;
  ended_ = true;
  return file_.Skip(static_cast<std::size_t>(blockLeft_)) && SkipGifDataBlocks(file_);
}

GifLzwEncoder::GifLzwEncoder(int minCodeSize, std::string& out)
    : out_(out),
      minCodeSize_(minCodeSize),
      clear_(1 << minCodeSize),
      next_(clear_ + 2),
      bits_(minCodeSize + 1),
      limit_(1 << bits_),
      table_(std::make_unique<Slot[]>(kHashSlots)) {
  ResetTable();
  Emit(clear_);
}

GifLzwEncoder::~GifLzwEncoder() = default;

void GifLzwEncoder::ResetTable() { std::memset(table_.get(), 0, sizeof(Slot) * kHashSlots); }

void GifLzwEncoder::Emit(int code) {
  // Checked before adding: a block of 253 bytes gains at most two, from 7 waiting bits plus a
  // 12-bit code, and so fits a length byte.
  if (block_.size() >= kBlockFlush) {
    out_ += static_cast<char>(block_.size());
    out_ += block_;
    block_.clear();
  }
  accumulator_ |= static_cast<std::uint32_t>(code) << accumulatedBits_;
  accumulatedBits_ += bits_;
  while (accumulatedBits_ >= 8) {
    block_ += static_cast<char>(accumulator_ & 0xFF);
    accumulator_ >>= 8;
    accumulatedBits_ -= 8;
  }
}

void GifLzwEncoder::Add(BYTE pixel) {
  if (prefix_ < 0) {
    prefix_ = pixel;
    return;
  }
  // Probing ends at the string's code or at a free slot, which then takes the new string. Assigned
  // codes start above the clear code, so 0 can mean free.
  int slot = ((pixel << 5) ^ prefix_) % kHashSlots;
  for (int step = 1; table_[slot].code != 0; step += 2) {
    if (table_[slot].prefix == prefix_ && table_[slot].suffix == pixel) {
      prefix_ = table_[slot].code;
      return;
    }
    slot += step;
    while (slot >= kHashSlots) slot -= kHashSlots;
  }
  Emit(prefix_);
  const int assigned = next_;
  if (next_ < kGifMaxCodes) {
    table_[slot] = Slot{static_cast<std::uint16_t>(prefix_), static_cast<std::uint16_t>(next_), pixel};
    ++next_;
  }
  // With minimum size 2, codes widen to 4 bits once 8 is assigned; the decoder, one entry behind,
  // widens at the same code.
  if (assigned == limit_) {
    if (bits_ == 12) {
      // Sent before the reset, because the decoder still reads 12 bits here.
      Emit(clear_);
      ResetTable();
      bits_ = minCodeSize_ + 1;
      next_ = clear_ + 2;
      limit_ = 1 << bits_;
    } else {
      ++bits_;
      limit_ <<= 1;
    }
  }
  prefix_ = pixel;
}

void GifLzwEncoder::Finish() {
  if (prefix_ >= 0) Emit(prefix_);
  Emit(clear_ + 1);
  if (accumulatedBits_ > 0) block_ += static_cast<char>(accumulator_ & 0xFF);
  accumulator_ = 0;
  accumulatedBits_ = 0;
  // A last block may pass 255 bytes by the partial byte: it is cut in two.
  while (!block_.empty()) {
    const std::size_t length = block_.size() > 255 ? 255 : block_.size();
    out_ += static_cast<char>(length);
    out_.append(block_, 0, length);
    block_.erase(0, length);
  }
  out_ += '\0';
}

}  // namespace lanvik32
