#pragma once
// The LZW coder of GIF image data: variable-width codes, least significant bit first, carried in
// data sub-blocks of at most 255 bytes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "lanvik32/image/codec_input.h"

namespace lanvik32 {

inline constexpr int kGifMaxCodes = 4096;

// Data sub-blocks up to and including the zero-length one; false on a short read.
bool SkipGifDataBlocks(ByteCursor& file);

// Reads codes from the data sub-blocks at a cursor placed just after the minimum code size.
class GifCodeReader {
 public:
  explicit GifCodeReader(ByteCursor& file) : file_(file) {}
  // The next code of `bits` bits; false when the data ends first (a zero-length block or the end
  // of the file).
  bool Next(int bits, int& code);
  // Past the rest of the data and its zero-length block; false on a short read.
  bool SkipRest();

 private:
  ByteCursor& file_;
  std::uint32_t pending_ = 0;
  int pendingBits_ = 0;
  int blockLeft_ = 0;
  bool ended_ = false;
};

// Decodes one image's data, handing each pixel index to `sink`, whose Put returns true once the
// picture is complete. True for a stream that ends with the end code or fills the picture; false
// for a damaged one (a minimum code size outside 2..9, an undefined code, data that ends early,
// an end code right after a clear code). A table that fills up without a clear code stays as it
// is and decoding goes on, as GIF89a files may do.
class GifLzwDecoder {
 public:
  GifLzwDecoder() : tables_(std::make_unique<Tables>()) {}

  template <typename Sink>
  bool Decode(ByteCursor& file, int minCodeSize, Sink& sink) {
    GifCodeReader reader(file);
    return Decode(reader, minCodeSize, sink);
  }
  template <typename Sink>
  bool Decode(GifCodeReader& reader, int minCodeSize, Sink& sink);

 private:
  struct Tables {
    std::array<std::uint16_t, kGifMaxCodes> prefix;
    std::array<BYTE, kGifMaxCodes> suffix;
    std::array<BYTE, kGifMaxCodes> stack;
  };
  std::unique_ptr<Tables> tables_;
};

// Codes a picture's pixels as GIF image data: the minimum code size byte is not included; the
// sub-blocks, their zero-length terminator and nothing else are appended to `out`.
class GifLzwEncoder {
 public:
  GifLzwEncoder(int minCodeSize, std::string& out);
  ~GifLzwEncoder();
  GifLzwEncoder(const GifLzwEncoder&) = delete;
  GifLzwEncoder& operator=(const GifLzwEncoder&) = delete;

  void Add(BYTE pixel);
  // Codes what is pending and ends the data.
  void Finish();

 private:
  struct Slot {
    std::uint16_t prefix;
    std::uint16_t code;  // 0: free
    BYTE suffix;
  };
  void Emit(int code);
  void ResetTable();

  std::string& out_;
  int minCodeSize_;
  int clear_;
  int next_;
  int bits_;
  int limit_;
  int prefix_ = -1;
  std::uint32_t accumulator_ = 0;
  int accumulatedBits_ = 0;
  std::string block_;
  std::unique_ptr<Slot[]> table_;
};

template <typename Sink>
bool GifLzwDecoder::Decode(GifCodeReader& reader, int minCodeSize, Sink& sink) {
  if (minCodeSize < 2 || minCodeSize > 9) return false;
  Tables& t = *tables_;
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  for (int i = 0; i < clear; ++i) {
    t.prefix[i] = 0;
    t.suffix[i] = static_cast<BYTE>(i);
  }
  int bits = minCodeSize + 1;
  int limit = 1 << bits;
  int next = clear + 2;
  int previous = -1;
  BYTE firstPixel = 0;
  bool firstCode = true;
  int code = 0;
  while (reader.Next(bits, code)) {
    if (firstCode && code == end) return true;
    firstCode = false;
    if (code == clear) {
      bits = minCodeSize + 1;
      limit = 1 << bits;
      next = clear + 2;
      do {
        if (!reader.Next(bits, code)) return false;
      } while (code == clear);
      if (code == end) return false;
      if (code >= next) code = 0;
      firstPixel = static_cast<BYTE>(code);
      previous = code;
      if (sink.Put(firstPixel)) return true;
      continue;
    }
    if (code == end) return true;
    if (code > next || (code == next && previous < 0) || code >= kGifMaxCodes) return false;
    // The string of the code, last pixel first, onto the stack.
    int depth = 0;
    int walk = code;
    if (code == next) {
      t.stack[depth++] = firstPixel;
      walk = previous;
    }
    while (walk >= clear) {
      if (depth >= kGifMaxCodes - 1) return false;
      t.stack[depth++] = t.suffix[walk];
      walk = t.prefix[walk];
    }
    t.stack[depth++] = static_cast<BYTE>(walk);
    firstPixel = static_cast<BYTE>(walk);
    if (previous >= 0 && next < kGifMaxCodes) {
      t.prefix[next] = static_cast<std::uint16_t>(previous);
      t.suffix[next] = firstPixel;
      ++next;
      if (next == limit && bits < 12) {
        ++bits;
        limit <<= 1;
      }
    }
    previous = code;
    while (depth > 0)
      if (sink.Put(t.stack[--depth])) return true;
  }
  return false;
}

}  // namespace lanvik32
