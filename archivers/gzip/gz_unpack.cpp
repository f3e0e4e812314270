#include "archivers/gzip/gz_unpack.h"

#include <array>
#include <vector>

#include "archivers/decoders/msb_bit_reader.h"
#include "platform/base/last_error.h"

namespace harrowg9 {
namespace {

constexpr int kMaxCodeLength = 25;
constexpr int kMaxLeaves = 256;
constexpr std::size_t kOutputPiece = 32768;

bool Fail(platform::DWORD error) {
  platform::SetLastError(error);
  return false;
}

// The tree as stored: leaf counts per code length, then the leaf bytes in order of length.
// At each length the internal nodes take the lowest codes and the leaves the codes after them;
// the last leaf of the longest length is the end code, which is not stored.
struct PackTree {
  int maxLength = 0;
  std::array<int, kMaxCodeLength + 1> leaves{};
  std::array<std::uint32_t, kMaxCodeLength + 1> internal{};
  std::array<int, kMaxCodeLength + 1> firstLeaf{};
  std::vector<std::uint8_t> literals;
  int endIndex = 0;
};

bool ReadTree(GzInput& input, PackTree& tree) {
  tree.maxLength = input.ReadByte();
  if (tree.maxLength < 1 || tree.maxLength > kMaxCodeLength) return false;
  int stored = 0;
  for (int length = 1; length <= tree.maxLength; ++length) {
    tree.leaves[length] = input.ReadByte();
    if (tree.leaves[length] < 0) return false;
    stored += tree.leaves[length];
  }
  // The count of the longest length is stored less two; one of those two is the end code.
  tree.leaves[tree.maxLength] += 1;
  if (stored + 1 > kMaxLeaves) return false;
  for (int length = 1; length <= tree.maxLength; ++length) {
    tree.firstLeaf[length] = static_cast<int>(tree.literals.size());
    for (int n = 0; n < tree.leaves[length]; ++n) {
      const int value = input.ReadByte();
      if (value < 0) return false;
      tree.literals.push_back(static_cast<std::uint8_t>(value));
    }
  }
  tree.endIndex = static_cast<int>(tree.literals.size());
  tree.leaves[tree.maxLength] += 1;
  // Every level must pair up into the one above, ending in the root's two children.
  std::uint64_t nodes = 0;
  for (int length = tree.maxLength; length >= 1; --length) {
    if (nodes % 2 != 0) return false;
    nodes /= 2;
    tree.internal[length] = static_cast<std::uint32_t>(nodes);
    nodes += static_cast<std::uint64_t>(tree.leaves[length]);
  }
  return nodes == 2;
}

}  // namespace

bool Unpack(GzInput& input, const LzWrite& write) {
  std::uint8_t lengthBytes[4];
  if (!input.ReadExact(lengthBytes, sizeof lengthBytes)) return Fail(platform::ERROR_HANDLE_EOF);
  const std::uint32_t originalLength = (std::uint32_t{lengthBytes[0]} << 24) |
                                       (std::uint32_t{lengthBytes[1]} << 16) |
                                       (std::uint32_t{lengthBytes[2]} << 8) | lengthBytes[3];
  PackTree tree;
  if (!ReadTree(input, tree)) return Fail(platform::ERROR_INVALID_DATA);

  MsbBitReader bits(input);
  std::vector<std::uint8_t> out;
  out.reserve(kOutputPiece);
  std::uint64_t written = 0;
  for (;;) {
    int length = 1;
    std::uint32_t code = bits.Bit();
    while (code < tree.internal[length]) {
      code = (code << 1) | bits.Bit();
      ++length;
    }
    if (bits.pastEnd()) return Fail(platform::ERROR_HANDLE_EOF);
    const int index = tree.firstLeaf[length] + static_cast<int>(code - tree.internal[length]);
    if (index == tree.endIndex) break;
    if (++written > originalLength) return Fail(platform::ERROR_INVALID_DATA);
    out.push_back(tree.literals[static_cast<std::size_t>(index)]);
    if (out.size() == kOutputPiece) {
      if (!write(out.data(), out.size())) return false;
      out.clear();
    }
  }
  if (written != originalLength) return Fail(platform::ERROR_INVALID_DATA);
  return write(out.data(), out.size());
}

}  // namespace harrowg9
