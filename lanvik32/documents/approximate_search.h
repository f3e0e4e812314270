#pragma once
// The approximate engine: a match with up to k insertions, deletions and substitutions, found by
// a bit-parallel matcher that only verifies windows around places where one of k + 1 pieces of
// the term occurs exactly (one piece survives any k errors). Matches never run across a line end.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanvik32 {

// The bit vectors hold one position per term byte.
inline constexpr std::size_t kMaxApproximateTerm = 32;

struct ApproxTables {
  std::size_t termLength = 0;
  std::size_t errors = 0;
  std::size_t pieceLength = 0;
  std::array<std::uint8_t, 256> fold{};
  std::array<std::uint32_t, 256> pieceSkip{};
  std::uint32_t shift = 1;  // after a piece end was looked at
  std::bitset<8192> pieceHashes;
  std::array<std::uint32_t, 256> masks{};
};

// False when the engine can't take the term: longer than kMaxApproximateTerm, or not longer
// than the errors allowed (it would match anything).
bool ApproximateSearchPossible(std::size_t termLength, std::size_t errors);

// BuildPieceFilter and BuildApproxMasks together; call only when ApproximateSearchPossible.
ApproxTables BuildApproxTables(std::string_view term, std::size_t errors, bool matchCase);

// Where the first match begins (its end less the term length, at least 0), or -1.
long SearchBlockApprox(const ApproxTables& tables, const std::uint8_t* text, std::size_t length, std::uint8_t lineEnd);

}  // namespace lanvik32
