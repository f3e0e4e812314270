/*
 * Searches a text block for a term with up to a given number of errors, in two stages.
 * BuildApproxTables cuts the term into one piece more than there are errors; since each error can
 * spoil only one piece, a match must hold at least one piece unchanged. SearchBlockApprox skips
 * through the text looking for such pieces and collects windows around them, and Verifier runs the
 * exact but slower check on those windows alone.
 */
#include "lanvik32/documents/approximate_search.h"

#include <algorithm>

namespace lanvik32 {

namespace {

// Windows closer than this merge into one verification pass.
constexpr std::size_t kWindowMergeGap = 10;

// Weights rise by 4 towards the last byte: "abc" gives 97 + 4 * 98 + 16 * 99 = 2073. Different
// pieces may share a hash, which costs a verification but loses no match.
std::uint32_t PieceHash(const std::uint8_t* lastByte, std::size_t count, const std::array<std::uint8_t, 256>& fold) {
  std::uint32_t hash = 0;
  std::uint32_t weight = 1;
  for (std::size_t i = count; i > 0; --i) {
    hash += weight * fold[*(lastByte - (i - 1))];
    weight *= 4;
  }
  return hash;
}

// Bit-parallel matching with one state word per error count. A clear bit 31 - j means that the
// term's first j + 1 bytes match up to here with at most that many errors.
struct Verifier {
  const ApproxTables& tables;
  std::uint8_t lineEnd;
  std::array<std::uint32_t, kMaxApproximateTerm + 1> start{};

  explicit Verifier(const ApproxTables& t, std::uint8_t end) : tables(t), lineEnd(end) {
    start[0] = ~0u;
    // Level d starts with its top d bits clear, as if the first d term bytes were left out:
    // start[1] is 0x7FFFFFFF and start[2] is 0x3FFFFFFF.
    for (std::size_t d = 1; d <= tables.errors; ++d) start[d] = (start[d - 1] >> 1) & start[d - 1];
  }

  // Index of the last byte of the first match in [from, to), or -1.
  long Run(const std::uint8_t* text, std::size_t from, std::size_t to) const {
    const std::size_t k = tables.errors;
    const std::uint32_t accept = 1u << (31 - (tables.termLength - 1));
    std::array<std::uint32_t, kMaxApproximateTerm + 1> state = start;
    for (std::size_t at = from; at < to; ++at) {
      if (text[at] == lineEnd) {
        // Starting afresh at a line end keeps a match from spanning two lines.
        state = start;
        continue;
      }
      const std::uint32_t mask = tables.masks[text[at]];
      std::uint32_t previousOld = state[0];
      state[0] = (state[0] >> 1) | mask;
      for (std::size_t d = 1; d <= k; ++d) {
        const std::uint32_t old = state[d];
        // A clear bit survives from any of four cases: the byte matches, it replaces a term byte,
        // a term byte is left out, or the text byte is extra. previousOld is the lower level
        // before this byte, state[d - 1] the same level after it.
        state[d] = ((old >> 1) | mask) & (previousOld >> 1) & (state[d - 1] >> 1) & previousOld;
        previousOld = old;
      }
      if ((state[k] & accept) == 0) return static_cast<long>(at);
    }
    return -1;
  }
};

}  // namespace

bool ApproximateSearchPossible(std::size_t termLength, std::size_t errors) {
  // Fewer errors than bytes leaves at least one byte for each of the errors + 1 pieces;
  // BuildApproxTables relies on this.
  return termLength <= kMaxApproximateTerm && errors < termLength;
}

ApproxTables BuildApproxTables(std::string_view term, std::size_t errors, bool matchCase) {
  ApproxTables tables;
  const std::size_t m = term.size();
  const std::size_t k = errors;
  tables.termLength = m;
  tables.errors = k;
  for (int byte = 0; byte < 256; ++byte) {
    tables.fold[byte] = static_cast<std::uint8_t>(!matchCase && byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
  }
  std::basic_string<std::uint8_t> folded;
  for (const char c : term) folded += tables.fold[static_cast<std::uint8_t>(c)];

  // Pieces: the last (k + 1) * n bytes in k + 1 runs of n.
  const std::size_t n = m / (k + 1);
  tables.pieceLength = n;
  const std::size_t firstPiece = m - (k + 1) * n;
  tables.pieceSkip.fill(static_cast<std::uint32_t>(n));
  std::bitset<256> lastBytes;
  for (std::size_t piece = 0; piece <= k; ++piece) {
    const std::size_t end = firstPiece + (piece + 1) * n - 1;
    lastBytes.set(folded[end]);
    for (std::size_t d = 0; d < n; ++d) {
      // Keeps the smallest distance to a piece's end: in that example 'd' gets 0, 'c' 1 and the
      // absent 'a' stays at 2.
      auto& entry = tables.pieceSkip[folded[end - d]];
      entry = std::min<std::uint32_t>(entry, static_cast<std::uint32_t>(d));
    }
    tables.pieceHashes.set(PieceHash(&folded[end], std::min<std::size_t>(3, n), tables.fold));
  }
  tables.shift = static_cast<std::uint32_t>(n);
  for (std::size_t piece = 0; piece <= k; ++piece) {
    const std::size_t end = firstPiece + (piece + 1) * n - 1;
    for (std::size_t d = 1; d < n; ++d) {
      // How far the scan may move on from a piece's last byte without passing the end of another
      // piece that contains that byte.
      if (lastBytes.test(folded[end - d])) tables.shift = std::min<std::uint32_t>(tables.shift, static_cast<std::uint32_t>(d));
    }
  }
  // The scan looks text bytes up unfolded, so capitals need the entries of their small letters.
  for (int byte = 'A'; !matchCase && byte <= 'Z'; ++byte) tables.pieceSkip[byte] = tables.pieceSkip[byte + 32];

  tables.masks.fill(~0u);
  for (std::size_t j = 0; j < m; ++j) tables.masks[folded[j]] &= ~(1u << (31 - j));
  for (int byte = 'A'; !matchCase && byte <= 'Z'; ++byte) tables.masks[byte] = tables.masks[byte + 32];
  return tables;
}

long SearchBlockApprox(const ApproxTables& tables, const std::uint8_t* text, std::size_t length, std::uint8_t lineEnd) {
  const std::size_t m = tables.termLength;
  const std::size_t k = tables.errors;
  const std::size_t n = tables.pieceLength;
  if (m == 0 || n == 0) return -1;
  const std::size_t hashBytes = std::min<std::size_t>(3, n);
  const Verifier verifier(tables, lineEnd);
  const auto verify = [&](std::size_t from, std::size_t to) -> long {
    const long end = verifier.Run(text, from, to);
    // The verifier knows only where a match ends, so the start is reckoned from the term's length
    // and can be off by the errors.
    return end < 0 ? -1 : std::max<long>(0, end + 1 - static_cast<long>(m));
  };

  bool haveWindow = false;
  std::size_t windowStart = 0;
  std::size_t windowEnd = 0;
  for (std::size_t at = n - 1; at < length;) {
    const std::uint32_t skip = tables.pieceSkip[text[at]];
    if (skip != 0) {
      at += skip;
      continue;
    }
    if (tables.pieceHashes.test(PieceHash(&text[at], hashBytes, tables.fold))) {
      // A match spans at most m + k bytes around the piece: with m 8, k 2 and at 100 the window is
      // 88 up to 111. The comparison keeps the unsigned subtraction from wrapping.
      const std::size_t start = at > m + k + 2 ? at - (m + k + 2) : 0;
      const std::size_t end = std::min(length, at + m + k + 1);
      if (haveWindow && start <= windowEnd + kWindowMergeGap) {
        windowEnd = end;
      } else {
        if (haveWindow) {
          const long found = verify(windowStart, windowEnd);
          if (found >= 0) return found;
        }
        haveWindow = true;
        windowStart = start;
        windowEnd = end;
      }
    }
    at += tables.shift;
  }
  // The last window is still waiting here, since a window is verified only when a separate one
  // follows.
  return haveWindow ? verify(windowStart, windowEnd) : -1;
}

}  // namespace lanvik32
