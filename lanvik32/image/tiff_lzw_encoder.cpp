/*
 * Turns a strip of bytes into LZW codes. EncodeStrip extends the current string while the
 * dictionary knows it, then emits its code through PutCode and enters the longer string; PutCode
 * packs the bits and widens the codes as the table grows. The bytes 7 7 7 become the codes 256, 7,
 * 258, 257. The buffers are sized once by the constructor and reused for each strip, and the first
 * error is kept and returned by later calls.
 */
#include "lanvik32/image/tiff_lzw_encoder.h"

#include <algorithm>

namespace lanvik32 {

namespace {

constexpr unsigned kClearCode = 256;
constexpr unsigned kEndCode = 257;
constexpr unsigned kFirstCode = 258;
constexpr unsigned kLastCode = 4093;  // inserting it fills the table
constexpr unsigned kDictionarySize = 4096;
constexpr std::size_t kMaxOutput = 65535;
constexpr int kMaxSearchSteps = 10000;

// Every byte its own code, in rounds of 9- to 12-bit codes with a clear code per full table.
std::size_t WorstCaseBytes(std::size_t count) {
  std::size_t bits = 0;
  while (count > 0) {
    for (const auto& [codes, width] : {std::pair{254u, 9u}, {512u, 10u}, {1024u, 11u}, {2048u, 12u}}) {
      const std::size_t taken = std::min<std::size_t>(count, codes);
      bits += taken * width;
      count -= taken;
      if (width == 12) bits += 12;
      if (count == 0) break;
    }
  }
  return (bits + 19) / 8;
}

}  // namespace

TiffLzwEncoder::TiffLzwEncoder(std::size_t stripBytes) {
  const std::size_t size = WorstCaseBytes(stripBytes);
  if (size > kMaxOutput) {
    error_ = kTiffLzwLimit;
    return;
  }
  try {
    output_.resize(size);
    dictionary_.resize(kDictionarySize);
  } catch (const std::bad_alloc&) {
    error_ = kTiffLzwNoMemory;
  }
}

void TiffLzwEncoder::ResetDictionary() {
  std::fill(dictionary_.begin(), dictionary_.end(), Entry{});
  for (unsigned i = 0; i < 256; ++i) dictionary_[i].byte = static_cast<std::uint16_t>(i);
}

bool TiffLzwEncoder::PutCode(unsigned code) {
  // Bits already written drop off the top of the buffer; at most 7 wait for the next code.
  bitBuffer_ = (bitBuffer_ << width_) | code;
  bitCount_ += static_cast<int>(width_);
  while (bitCount_ >= 8) {
    if (outputBytes_ == output_.size()) return false;
    bitCount_ -= 8;
    output_[outputBytes_++] = static_cast<std::uint8_t>(bitBuffer_ >> bitCount_);
  }
  // The clear code itself still goes out in the old width; only the codes after it have 9 bits.
  if (code == kClearCode) {
    width_ = 9;
    counter_ = kFirstCode;
    return true;
  }
  ++counter_;
  // counter_ keeps step with the next free entry: the 254th code after a clear brings it to 512,
  // and the following code has 10 bits.
  if (counter_ == 512 || counter_ == 1024 || counter_ == 2048) ++width_;
  return counter_ < kDictionarySize;
}

int TiffLzwEncoder::EncodeStrip(const std::uint8_t* bytes, std::size_t count, std::string& out) {
  if (error_ != kTiffLzwDone) return error_;
  outputBytes_ = 0;
  bitBuffer_ = 0;
  bitCount_ = 0;
  width_ = 9;
  counter_ = kFirstCode;
  ResetDictionary();
  bool fits = PutCode(kClearCode);
  unsigned next = kFirstCode;
  int current = -1;  // the code of the string matched so far
  for (std::size_t i = 0; i < count && fits; ++i) {
    const std::uint8_t byte = bytes[i];
    if (current < 0) {
      current = byte;
      continue;
    }
    // Points at the link itself, so a failed search ends on the very slot where the new entry must
    // be hooked in. 0 can mean "none" because entered codes start at 258.
    std::uint16_t* link = &dictionary_[current].child;
    int steps = 0;
    while (*link != 0 && dictionary_[*link].byte != byte) {
      if (++steps > kMaxSearchSteps) return error_ = kTiffLzwLimit;
      link = byte < dictionary_[*link].byte ? &dictionary_[*link].smaller : &dictionary_[*link].larger;
    }
    if (*link != 0) {
      current = *link;
      continue;
    }
    const unsigned inserted = next++;
    dictionary_[inserted] = Entry{byte, 0, 0, 0};
    *link = static_cast<std::uint16_t>(inserted);
    fits = PutCode(static_cast<unsigned>(current));
    current = byte;
    if (inserted == kLastCode && fits) {
      // The table is full, so the byte that would start the next string is sent on its own before
      // the clear code; current = -1 then makes the next byte start afresh.
      fits = PutCode(byte) && PutCode(kClearCode);
      ResetDictionary();
      next = kFirstCode;
      current = -1;
    }
  }
  if (fits && current >= 0) fits = PutCode(static_cast<unsigned>(current));
  if (fits) fits = PutCode(kEndCode);
  // Left-over bits are moved to the top of a last byte: 101 becomes 10100000.
  if (fits && bitCount_ > 0) {
    if (outputBytes_ == output_.size()) fits = false;
    else output_[outputBytes_++] = static_cast<std::uint8_t>(bitBuffer_ << (8 - bitCount_));
  }
  if (!fits) return error_ = kTiffLzwLimit;
  // Reached only on success, so a failed strip adds nothing to the caller's output.
  out.append(reinterpret_cast<const char*>(output_.data()), outputBytes_);
  return kTiffLzwDone;
}

}  // namespace lanvik32
