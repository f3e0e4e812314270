/*
 * Each decoded symbol reshapes the tree for the next one. Decode walks from the root to a leaf and
 * hands its symbol to Update, which first calls Rebuild if the root is full, then raises the
 * frequencies from leaf to root. Nodes lie in arrays by rising frequency with siblings side by
 * side, so one child index stands for a pair and adding the bit picks the sibling. Indexes from
 * nodes_ up stand for symbols, in child_ as well as in parent_.
 */
#include "archivers/decoders/adaptive_huffman.h"

#include <algorithm>

namespace harrowg9 {
namespace {

constexpr std::uint32_t kMaxFrequency = 0x8000;
// Above every frequency the root can reach, so the scan in Update stops here without a bounds
// check.
constexpr std::uint32_t kSentinelFrequency = 0xFFFF;

}  // namespace

AdaptiveHuffmanTree::AdaptiveHuffmanTree(int symbols)
    : symbols_(symbols),
      nodes_(2 * symbols - 1),
      frequency_(static_cast<std::size_t>(nodes_) + 1),
      child_(static_cast<std::size_t>(nodes_)),
      parent_(static_cast<std::size_t>(nodes_ + symbols)) {
  for (int i = 0; i < symbols_; ++i) {
    frequency_[i] = 1;
    child_[i] = i + nodes_;
    parent_[i + nodes_] = i;
  }
  // Pairs neighbours in order: with 3 symbols, node 3 joins leaves 0 and 1 (frequency 2), and the
  // root, node 4, joins nodes 2 and 3 (frequency 3).
  for (int i = 0, j = symbols_; j < nodes_; i += 2, ++j) {
    frequency_[j] = frequency_[i] + frequency_[i + 1];
    child_[j] = i;
    parent_[i] = parent_[i + 1] = j;
  }
  frequency_[nodes_] = kSentinelFrequency;
  // Ends the climb in Update. Node 0 is a leaf, so 0 is free to mean "above the root".
  parent_[nodes_ - 1] = 0;
}

int AdaptiveHuffmanTree::Decode(MsbBitReader& bits) {
  int node = child_[nodes_ - 1];
  while (node < nodes_) node = child_[node + static_cast<int>(bits.Bit())];
  const int symbol = node - nodes_;
  Update(symbol);
  return symbol;
}

void AdaptiveHuffmanTree::Update(int symbol) {
  // Must come before the parent lookup, since rebuilding moves the leaves.
  if (frequency_[nodes_ - 1] == kMaxFrequency) Rebuild();
  int node = parent_[symbol + nodes_];
  do {
    const std::uint32_t raised = ++frequency_[node];
    int swap = node + 1;
    if (raised > frequency_[swap]) {
      // Move the node past every node of lower frequency, so the order holds.
      while (raised > frequency_[++swap]) {
      }
      --swap;
      // With frequencies 1, 1, 1, 2, raising node 0 to 2 exchanges it with node 2, which gives 1,
      // 1, 2, 2.
      frequency_[node] = frequency_[swap];
      frequency_[swap] = raised;
      const int mine = child_[node];
      parent_[mine] = swap;
      // An inner node's two children share a parent, so both links move; a symbol has just one.
      if (mine < nodes_) parent_[mine + 1] = swap;
      const int theirs = child_[swap];
      child_[swap] = mine;
      parent_[theirs] = node;
      if (theirs < nodes_) parent_[theirs + 1] = node;
      child_[node] = theirs;
      node = swap;
    }
    node = parent_[node];
  } while (node != 0);
}

void AdaptiveHuffmanTree::Rebuild() {
  // Leaves first, their frequencies halved (rounding up), in their current order.
  int leaves = 0;
  for (int i = 0; i < nodes_; ++i) {
    if (child_[i] >= nodes_) {
      // Rounding up keeps a frequency of 1 from becoming 0. Writing in place works because leaves
      // never overtakes i.
      frequency_[leaves] = (frequency_[i] + 1) / 2;
      child_[leaves] = child_[i];
      ++leaves;
    }
  }
  // Then the inner nodes, each inserted where its frequency keeps the order.
  for (int i = 0, j = symbols_; j < nodes_; i += 2, ++j) {
    const std::uint32_t sum = frequency_[i] + frequency_[i + 1];
    // The sum exceeds both of its parts, so the scan stops at i + 1 at the latest and the pair
    // itself is not shifted.
    int at = j - 1;
    while (sum < frequency_[at]) --at;
    ++at;
    std::copy_backward(frequency_.begin() + at, frequency_.begin() + j, frequency_.begin() + j + 1);
    frequency_[at] = sum;
    std::copy_backward(child_.begin() + at, child_.begin() + j, child_.begin() + j + 1);
    child_[at] = i;
  }
  for (int i = 0; i < nodes_; ++i) {
    const int below = child_[i];
    parent_[below] = i;
    if (below < nodes_) parent_[below + 1] = i;
  }
}

}  // namespace harrowg9
