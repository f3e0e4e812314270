#include "archivers/gzip/gz_unlzw.h"

#include <vector>

#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

constexpr int kBlockModeFlag = 0x80;
constexpr int kMaxBitsMask = 0x1F;
constexpr int kMaxBitsLimit = 16;
constexpr int kInitialBits = 9;
constexpr unsigned kClearCode = 256;
constexpr std::size_t kOutputPiece = 16384;

// Codes are packed from the low bits up, in groups of eight codes: a change of width (or a
// clear) drops the rest of the current group, as the compressor wrote whole groups.
class CodeReader {
 public:
  explicit CodeReader(GzInput& input) : input_(input) {}

  // The next code of the current width; false when fewer bits than that are left.
  bool Next(int width, unsigned& code) {
    while (bitCount_ < width) {
      const int value = input_.ReadByte();
      if (value < 0) return false;
      bits_ |= static_cast<std::uint64_t>(value) << bitCount_;
      bitCount_ += 8;
    }
    code = static_cast<unsigned>(bits_ & ((1u << width) - 1));
    bits_ >>= width;
    bitCount_ -= width;
    ++codesInGroup_;
    return true;
  }

  // Skips to the end of the current group of eight codes of the given width.
  void EndGroup(int width) {
    for (int left = (8 - codesInGroup_ % 8) % 8 * width; left > 0; --left) {
      if (bitCount_ == 0) {
        const int value = input_.ReadByte();
        if (value < 0) break;
        bits_ = static_cast<std::uint64_t>(value);
        bitCount_ = 8;
      }
      bits_ >>= 1;
      --bitCount_;
    }
    codesInGroup_ = 0;
  }

 private:
  GzInput& input_;
  std::uint64_t bits_ = 0;
  int bitCount_ = 0;
  int codesInGroup_ = 0;
};

bool Fail(platform::DWORD error) {
  platform::SetLastError(error);
  return false;
}

}  // namespace

bool UnLzw(GzInput& input, const LzWrite& write) {
  const int flags = input.ReadByte();
  if (flags < 0) return Fail(platform::ERROR_HANDLE_EOF);
  const int maxBits = flags & kMaxBitsMask;
  const bool blockMode = (flags & kBlockModeFlag) != 0;
  if (maxBits > kMaxBitsLimit || maxBits < kInitialBits) return Fail(platform::ERROR_INVALID_DATA);
  const unsigned tableLimit = 1u << maxBits;
  const unsigned firstFree = blockMode ? kClearCode + 1 : kClearCode;

  std::vector<std::uint16_t> prefix(tableLimit);
  std::vector<std::uint8_t> suffix(tableLimit);
  for (unsigned c = 0; c < 256; ++c) suffix[c] = static_cast<std::uint8_t>(c);
  std::vector<std::uint8_t> stack;
  std::vector<std::uint8_t> out;
  out.reserve(kOutputPiece + tableLimit);

  CodeReader reader(input);
  int width = kInitialBits;
  unsigned freeCode = firstFree;
  bool haveOld = false;
  unsigned oldCode = 0;
  std::uint8_t firstByte = 0;
  unsigned code = 0;
  for (;;) {
    if (freeCode > (1u << width) - 1 && width < maxBits) {
      reader.EndGroup(width);
      ++width;
    }
    if (!reader.Next(width, code)) break;
    if (blockMode && code == kClearCode) {
      reader.EndGroup(width);
      width = kInitialBits;
      freeCode = firstFree;
      haveOld = false;
      continue;
    }
    if (!haveOld) {  // the first code after the start or a clear is a byte of its own
      if (code >= 256) return Fail(platform::ERROR_INVALID_DATA);
      firstByte = static_cast<std::uint8_t>(code);
      out.push_back(firstByte);
      oldCode = code;
      haveOld = true;
      continue;
    }
    if (code > freeCode || (code == freeCode && freeCode >= tableLimit))
      return Fail(platform::ERROR_INVALID_DATA);
    const unsigned newCode = code;
    stack.clear();
    if (code == freeCode) {  // the previous string plus its own first byte
      stack.push_back(firstByte);
      code = oldCode;
    }
    while (code >= 256) {
      stack.push_back(suffix[code]);
      code = prefix[code];
    }
    firstByte = suffix[code];
    stack.push_back(firstByte);
    out.insert(out.end(), stack.rbegin(), stack.rend());
    if (freeCode < tableLimit) {
      prefix[freeCode] = static_cast<std::uint16_t>(oldCode);
      suffix[freeCode] = firstByte;
      ++freeCode;
    }
    oldCode = newCode;
    if (out.size() >= kOutputPiece) {
      if (!write(out.data(), out.size())) return false;
      out.clear();
    }
  }
  return write(out.data(), out.size());
}

}  // namespace harrowg9
