/*
 * Decodes symbols with two adaptive Huffman trees, one for literals and one for positions, that
 * share one set of arrays. Each decode walks from a root to a leaf and then counts the use up to
 * that root. Nodes lie in order of falling frequency, and neighbours of equal frequency form a run
 * with a block number, whose first node edge_ records; this lets a count keep the order without a
 * search. The position tree starts as a single leaf and grows as output is produced. If block
 * numbers or nodes run out, intact_ becomes false and the counting loops stop.
 */
#include "archivers/lha/lha_dynamic_huffman.h"

namespace harrowg9 {
namespace {

// Frequencies are 16-bit, so a tree is halved and rebuilt at this total, well before a count could
// wrap.
constexpr std::uint16_t kLiteralRebuildAt = 0x8000;
constexpr std::uint16_t kPositionRebuildAt = 0x8000;
constexpr std::uint16_t kRootSentinel = 0xFFFF;  // the position root never joins a run
constexpr int kExtendedLiteral = 285;
constexpr int kExtendedLiteralBits = 8;
constexpr std::uint32_t kPositionSpan = 64;

}  // namespace

LhaDynamicHuffman::LhaDynamicHuffman(std::uint32_t windowSize) : windowSize_(windowSize) {
  for (int i = 0; i < kTreeSize; ++i) stock_[i] = i;
  // Leaves from the end, all used once (block 1); then their parents, pair by pair.
  int j = kLiteralSymbols * 2 - 2;
  for (int symbol = 0; symbol < kLiteralSymbols; ++symbol, --j) {
    frequency_[j] = 1;
    // Leaves are stored as the complement of the symbol, so even symbol 0 is negative (-1) and
    // cannot be taken for a child index.
    child_[j] = ~symbol;
    leaf_[symbol] = j;
    block_[j] = 1;
  }
  edge_[1] = kLiteralSymbols - 1;
  // With four symbols the leaves would sit at 3 to 6, and nodes 2, 1 and 0 would get the pairs
  // 5-6, 3-4 and 1-2. child_ holds the higher index of a pair.
  for (int i = kLiteralSymbols * 2 - 2; j >= 0; i -= 2, --j) {
    frequency_[j] = static_cast<std::uint16_t>(frequency_[i] + frequency_[i - 1]);
    child_[j] = i;
    parent_[i] = parent_[i - 1] = j;
    block_[j] = frequency_[j] == frequency_[j + 1] ? block_[j + 1] : TakeBlock();
    edge_[block_[j]] = j;
  }
  frequency_[kRootPosition] = 1;
  child_[kRootPosition] = ~kPositionLeafBase;
  leaf_[kPositionLeafBase] = kRootPosition;
  block_[kRootPosition] = TakeBlock();
  edge_[block_[kRootPosition]] = kRootPosition;
}

int LhaDynamicHuffman::TakeBlock() {
  // Block 0 is returned so that the caller can finish its step; intact_ reports the failure.
  if (avail_ >= kTreeSize) {
    intact_ = false;
    return 0;
  }
  return stock_[avail_++];
}

void LhaDynamicHuffman::ReturnBlock(int block) {
  if (avail_ > 0) stock_[--avail_] = block;
}

int LhaDynamicHuffman::WalkDown(MsbBitReader& bits, int root) {
  // Bit 0 takes the child at the stored index and bit 1 the one before it. A root that is itself a
  // leaf uses no bits.
  int node = child_[root];
  while (node > 0) node = child_[node - static_cast<int>(bits.Bit())];
  return ~node;
}

int LhaDynamicHuffman::DecodeLiteral(MsbBitReader& bits) {
  int symbol = WalkDown(bits, kRootLiteral);
  // The tree counts symbol 285 itself, so the update must come before the extra bits raise the
  // value to 285 to 540.
  UpdateLiteral(symbol);
  if (symbol == kExtendedLiteral) symbol += static_cast<int>(bits.Bits(kExtendedLiteralBits));
  return symbol;
}

int LhaDynamicHuffman::DecodePositionCode(MsbBitReader& bits, std::uint64_t produced) {
  // New codes must join before the walk, since they change the tree. With an 8192-byte window the
  // split at 8128 adds code 127, and the limit then moves out of reach.
  while (produced > nextSplit_) {
    SplitLastPosition(static_cast<int>(nextSplit_ / kPositionSpan));
    nextSplit_ += kPositionSpan;
    if (nextSplit_ >= windowSize_) nextSplit_ = UINT64_MAX;
  }
  const int code = WalkDown(bits, kRootPosition) - kPositionLeafBase;
  UpdatePosition(code);
  return code;
}

// Halves the leaves' frequencies (rounding up) and builds the inner nodes again between
// `start` and `end`, each where its frequency keeps the order; then the runs are renumbered.
void LhaDynamicHuffman::Rebuild(int start, int end) {
  int j = start, b = 0;
  for (int i = start; i < end; ++i) {
    // Leaves are gathered at the front in their old order. Rounding up keeps a leaf used once at
    // 1, and a run's number is handed back once, at its first node.
    if (child_[i] < 0) {
      frequency_[j] = static_cast<std::uint16_t>((frequency_[i] + 1) / 2);
      child_[j] = child_[i];
      ++j;
    }
    b = block_[i];
    if (edge_[b] == i) ReturnBlock(b);
  }
  --j;
  int i = end - 1;
  // Filling runs from the back, so leaves move up without overwriting unread ones. Each pair at l
  // and l + 1 must be in place before its sum can be inserted as their parent.
  for (int l = end - 2; i >= start; l -= 2) {
    for (; i >= l; --i, --j) {
      frequency_[i] = frequency_[j];
      child_[i] = child_[j];
    }
    const unsigned sum = static_cast<unsigned>(frequency_[l]) + frequency_[l + 1];
    int k = start;
    while (k < end && sum < frequency_[k]) ++k;
    for (; j >= k; --i, --j) {
      frequency_[i] = frequency_[j];
      child_[i] = child_[j];
    }
    frequency_[i] = static_cast<std::uint16_t>(sum);
    child_[i] = l + 1;
    --i;
  }
  unsigned runFrequency = 0;
  for (i = start; i < end; ++i) {
    const int below = child_[i];
    if (below < 0) {
      leaf_[~below] = i;
    } else {
      parent_[below] = parent_[below - 1] = i;
    }
    if (frequency_[i] == runFrequency) {
      block_[i] = b;
    } else {
      b = block_[i] = TakeBlock();
      edge_[b] = i;
      runFrequency = frequency_[i];
    }
  }
}

// One more use of `node`: it first trades subtrees with the first node of its run, so that
// the order holds once its frequency has risen. Returns the parent to count next.
int LhaDynamicHuffman::CountUse(int node) {
  const int b = block_[node];
  const int first = edge_[b];
  // True when the run has more than one node. In frequencies 5 3 3 3, a use of the last node moves
  // its subtree to the first 3, which becomes 4 and starts a new run. A node alone in its run
  // keeps its number unless it catches up with its left neighbour.
  if (first != node || b == block_[node + 1]) {
    if (first != node) {
      // Both nodes have the same frequency, so the exchange changes no total above them; the links
      // back from children or leaves must follow.
      const int mine = child_[node], theirs = child_[first];
      child_[node] = theirs;
      child_[first] = mine;
      if (mine >= 0) {
        parent_[mine] = parent_[mine - 1] = first;
      } else {
        leaf_[~mine] = first;
      }
      if (theirs >= 0) {
        parent_[theirs] = parent_[theirs - 1] = node;
      } else {
        leaf_[~theirs] = node;
      }
      node = first;
    }
    ++edge_[b];
    if (++frequency_[node] == frequency_[node - 1]) {
      block_[node] = block_[node - 1];
    } else {
      block_[node] = TakeBlock();
      edge_[block_[node]] = node;
    }
  } else if (++frequency_[node] == frequency_[node - 1]) {
    ReturnBlock(b);
    block_[node] = block_[node - 1];
  }
  return parent_[node];
}

void LhaDynamicHuffman::UpdateLiteral(int symbol) {
  if (frequency_[kRootLiteral] == kLiteralRebuildAt) Rebuild(kRootLiteral, kLiteralSymbols * 2 - 1);
  // The loop below stops on reaching the root, so the root is counted here.
  ++frequency_[kRootLiteral];
  int node = leaf_[symbol];
  do node = CountUse(node);
  while (node != kRootLiteral && intact_);
}

void LhaDynamicHuffman::UpdatePosition(int code) {
  if (positionUses_ == kPositionRebuildAt) {
    Rebuild(kRootPosition, lastPosition_ + 1);
    // The root's own slot holds the sentinel, so the total is kept in positionUses_; a rebuild
    // briefly puts the true sum in the root.
    positionUses_ = frequency_[kRootPosition];
    frequency_[kRootPosition] = kRootSentinel;
  }
  for (int node = leaf_[kPositionLeafBase + code]; node != kRootPosition && intact_;) node = CountUse(node);
  ++positionUses_;
}

// The last leaf becomes an inner node over itself (moved one place on) and the new code, which
// starts unused and is counted once at once.
void LhaDynamicHuffman::SplitLastPosition(int code) {
  const int last = lastPosition_, moved = last + 1, added = last + 2;
  if (added >= kTreeSize) {
    intact_ = false;
    return;
  }
  child_[moved] = child_[last];
  // Children lie at higher indexes than their parent, so the last node is certain to be a leaf and
  // its complement a valid symbol.
  leaf_[~child_[moved]] = moved;
  child_[added] = ~(kPositionLeafBase + code);
  child_[last] = added;
  frequency_[moved] = frequency_[last];
  frequency_[added] = 0;
  block_[moved] = block_[last];
  if (last == kRootPosition) {
    frequency_[kRootPosition] = kRootSentinel;
    // The old leaf takes the root's former run with it, so that run now starts one place further
    // on.
    ++edge_[block_[kRootPosition]];
  }
  parent_[moved] = parent_[added] = last;
  block_[added] = TakeBlock();
  edge_[block_[added]] = added;
  leaf_[kPositionLeafBase + code] = added;
  lastPosition_ = added;
  // Until the new code is counted, the parent and the moved leaf have equal frequencies in one
  // run, and a use of that leaf could swap it with its own parent.
  UpdatePosition(code);
}

}  // namespace harrowg9
