#include "harrowg9/archivers/gz_unlzh.h"

#include <array>
#include <vector>

#include "harrowg9/archivers/huffman_table.h"
#include "harrowg9/archivers/msb_bit_reader.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

constexpr int kDictionarySize = 8192;
constexpr int kMaxCodeBits = kHuffmanMaxCodeBits;
constexpr int kLiteralCodes = 510;       // 256 bytes and 254 copy lengths (3 to 256)
constexpr int kLengthCodes = 19;         // code-length code: 0-2 runs of zeros, 3-18 lengths 1-16
constexpr int kPositionCodes = 14;
constexpr int kLengthCountBits = 5;
constexpr int kLiteralCountBits = 9;
constexpr int kPositionCountBits = 4;
constexpr int kZeroRunAfter = 3;         // the code-length table has a zero run after 3 entries
constexpr int kCopyLengthBase = 253;     // code c copies c - 253 bytes

class LzhDecoder {
 public:
  LzhDecoder(GzInput& input, MemberOutput& output) : bits_(input), output_(output) {}

  bool Run() {
    for (;;) {
      const std::uint32_t blockCodes = bits_.Bits(16);
      if (bits_.pastEnd() || blockCodes == 0) break;  // the data end with a zero count
      if (!ReadLengthTable(kLengthCodes, kLengthCountBits, kZeroRunAfter) || !ReadLiteralTable() ||
          !ReadLengthTable(kPositionCodes, kPositionCountBits, -1))
        return Fail(platform::ERROR_INVALID_DATA);
      for (std::uint32_t n = 0; n < blockCodes; ++n)
        if (!DecodeOne()) return false;
    }
    return Flush();
  }

 private:
  bool Fail(platform::DWORD error) {
    platform::SetLastError(error);
    return false;
  }

  // The code-length and position tables: lengths in 3 bits, 7 and above continued in unary.
  bool ReadLengthTable(int codes, int countBits, int zeroRunAfter) {
    HuffmanTable& table = codes == kLengthCodes ? lengthTable_ : positionTable_;
    const int count = static_cast<int>(bits_.Bits(countBits));
    if (count == 0) {
      const int symbol = static_cast<int>(bits_.Bits(countBits));
      if (symbol >= codes) return false;
      table.SetSingle(symbol);
      return !bits_.pastEnd();
    }
    if (count > codes) return false;
    std::vector<int> lengths(static_cast<std::size_t>(codes), 0);
    for (int i = 0; i < count;) {
      int length = static_cast<int>(bits_.Bits(3));
      if (length == 7) {
        while (bits_.Bit() == 1) {
          if (++length > kMaxCodeBits) return false;
        }
      }
      lengths[static_cast<std::size_t>(i++)] = length;
      if (i == zeroRunAfter) {
        const int zeros = static_cast<int>(bits_.Bits(2));
        if (i + zeros > codes) return false;
        i += zeros;  // already zero
      }
    }
    return !bits_.pastEnd() && table.Build(lengths);
  }

  bool ReadLiteralTable() {
    const int count = static_cast<int>(bits_.Bits(kLiteralCountBits));
    if (count == 0) {
      const int symbol = static_cast<int>(bits_.Bits(kLiteralCountBits));
      if (symbol >= kLiteralCodes) return false;
      literalTable_.SetSingle(symbol);
      return !bits_.pastEnd();
    }
    if (count > kLiteralCodes) return false;
    std::vector<int> lengths(kLiteralCodes, 0);
    for (int i = 0; i < count;) {
      const int code = lengthTable_.Decode(bits_);
      if (code < 0) return false;
      if (code <= 2) {
        const int zeros = code == 0   ? 1
                          : code == 1 ? static_cast<int>(bits_.Bits(4)) + 3
                                      : static_cast<int>(bits_.Bits(kLiteralCountBits)) + 20;
        if (i + zeros > kLiteralCodes) return false;
        i += zeros;
      } else {
        lengths[static_cast<std::size_t>(i++)] = code - 2;
      }
    }
    return !bits_.pastEnd() && literalTable_.Build(lengths);
  }

  bool DecodeOne() {
    const int code = literalTable_.Decode(bits_);
    if (code < 0 || bits_.pastEnd()) return Fail(platform::ERROR_INVALID_DATA);
    if (code < 256) return Put(static_cast<std::uint8_t>(code));
    const int length = code - kCopyLengthBase;
    const int position = positionTable_.Decode(bits_);
    if (position < 0) return Fail(platform::ERROR_INVALID_DATA);
    std::uint32_t distance = 0;
    if (position > 0) distance = (1u << (position - 1)) + bits_.Bits(position - 1);
    if (bits_.pastEnd() || distance + 1 > total_ || distance + 1 > kDictionarySize)
      return Fail(platform::ERROR_INVALID_DATA);
    for (int n = 0; n < length; ++n) {
      const std::size_t from = (total_ - distance - 1) % kDictionarySize;
      if (!Put(dictionary_[from])) return false;
    }
    return true;
  }

  bool Put(std::uint8_t byte) {
    dictionary_[total_ % kDictionarySize] = byte;
    ++total_;
    if (total_ % kDictionarySize == 0) return Flush();
    return true;
  }

  // Writes the dictionary's bytes not yet written.
  bool Flush() {
    const std::size_t start = static_cast<std::size_t>(flushed_ % kDictionarySize);
    const std::size_t size = static_cast<std::size_t>(total_ - flushed_);
    flushed_ = total_;
    return output_.Write(dictionary_.data() + start, size);
  }

  MsbBitReader bits_;
  MemberOutput& output_;
  HuffmanTable lengthTable_, literalTable_, positionTable_;
  std::array<std::uint8_t, kDictionarySize> dictionary_{};
  std::uint64_t total_ = 0;
  std::uint64_t flushed_ = 0;
};

}  // namespace

bool UnLzh(GzInput& input, MemberOutput& output) { return LzhDecoder(input, output).Run(); }

}  // namespace harrowg9
