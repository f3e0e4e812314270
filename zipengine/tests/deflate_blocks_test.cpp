// The block walk finds the last block, the stream's end and its size exactly where inflating the
// stream block by block finds them, for every kind of block the packers write.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "zipengine/deflate_blocks.h"

namespace zipengine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What zlib says of the stream: the last block's first bit, the end and the inflated size.
bool InflatedShape(const Bytes& packed, DeflateStreamShape& shape) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = const_cast<std::uint8_t*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  std::uint8_t sink[1 << 15];
  std::uint64_t blockStart = 0;
  bool found = false;
  for (;;) {
    z.next_out = sink;
    z.avail_out = sizeof sink;
    const int result = inflate(&z, Z_BLOCK);
    if (result != Z_OK && result != Z_BUF_ERROR) break;
    if (!(z.data_type & 128)) {
      if (result == Z_BUF_ERROR) break;
      continue;
    }
    const std::uint64_t at = static_cast<std::uint64_t>(z.next_in - packed.data()) * 8 - (z.data_type & 7);
    if (z.data_type & 64) {
      shape = {blockStart, at, z.total_out};
      found = z.avail_in == 0;
      break;
    }
    blockStart = at;
  }
  inflateEnd(&z);
  return found;
}

Bytes WithLibdeflate(const Bytes& data, int level) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  Bytes packed(libdeflate_deflate_compress_bound(compressor, data.size()));
  packed.resize(libdeflate_deflate_compress(compressor, data.data(), data.size(), packed.data(), packed.size()));
  libdeflate_free_compressor(compressor);
  return packed;
}

// A preset dictionary lets the stream's matches reach before its own start.
Bytes WithZlib(const Bytes& data, int level, int strategy, const Bytes& dictionary = {}) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, strategy);
  if (!dictionary.empty()) deflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size()));
  Bytes packed(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<std::uint8_t*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  return packed;
}

Bytes Text(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const std::string words[] = {"backup ", "restore ", "archive ", "member\n", "folder ", "catalog ", "x", "  "};
  Bytes data;
  while (data.size() < size) {
    const std::string& word = words[random() % std::size(words)];
    data.insert(data.end(), word.begin(), word.end());
  }
  data.resize(size);
  return data;
}

// Bytes and repeat distances drawn with halving odds (a byte of class k, or a repeat from about 2^k
// back, as often as 2^-k; a byte's low bits random so that it repeats nothing): codes of every length
// up to the longest, longer than the walk's tables look up at once.
Bytes Skewed(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes data;
  while (data.size() < size) {
    const unsigned k = static_cast<unsigned>(std::countr_zero(random() | 0x4000u));
    if (data.size() < 32768 || random() % 2 != 0) {
      data.push_back(static_cast<std::uint8_t>(k << 4 | (random() & 15)));
      continue;
    }
    const std::size_t from = data.size() - (1u << k) - random() % (1u << k);
    for (std::size_t i = 0; i < 6; ++i) data.push_back(data[from + i]);
  }
  data.resize(size);
  return data;
}

Bytes Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes data(size);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
  return data;
}

TEST(DeflateBlocks, TheWalkAgreesWithInflatingForEveryKindOfBlock) {
  Bytes mixed = Text(300000, 3);
  const Bytes noise = Noise(200000, 4);
  mixed.insert(mixed.begin() + 100000, noise.begin(), noise.end());
  const struct {
    const char* name;
    Bytes packed;
  } cases[] = {
      {"one byte", WithLibdeflate({'a'}, 6)},
      {"empty", WithLibdeflate({}, 6)},
      {"text, a MiB, level 6", WithLibdeflate(Text(1 << 20, 1), 6)},
      {"text, level 1", WithLibdeflate(Text(400000, 2), 1)},
      {"text, level 9", WithLibdeflate(Text(400000, 2), 9)},
      {"text, level 12", WithLibdeflate(Text(200000, 2), 12)},
      {"noise: stored blocks", WithLibdeflate(Noise(1 << 20, 5), 6)},
      {"text and noise", WithLibdeflate(mixed, 6)},
      {"zeros: long matches", WithLibdeflate(Bytes(1 << 20, 0), 6)},
      {"fixed codes", WithZlib(Text(50000, 6), 6, Z_FIXED)},
      {"stored", WithZlib(Text(70000, 7), 0, Z_DEFAULT_STRATEGY)},
      {"literals only", WithZlib(Noise(3000, 8), 6, Z_HUFFMAN_ONLY)},
      {"long codes", WithLibdeflate(Skewed(300000, 10), 6)},
      {"one distance code", WithZlib(Bytes(100000, 'a'), 6, Z_DEFAULT_STRATEGY)},
  };
  for (const auto& c : cases) {
    DeflateStreamShape inflated;
    ASSERT_TRUE(InflatedShape(c.packed, inflated)) << c.name;
    DeflateStreamShape walked;
    ASSERT_TRUE(WalkDeflateStream(c.packed.data(), c.packed.size(), walked)) << c.name;
    EXPECT_EQ(walked.lastBlockBit, inflated.lastBlockBit) << c.name;
    EXPECT_EQ(walked.endBit, inflated.endBit) << c.name;
    EXPECT_EQ(walked.dataSize, inflated.dataSize) << c.name;
  }
}

TEST(DeflateBlocks, CutOrDamagedStreamsAreRefused) {
  const Bytes packed = WithLibdeflate(Text(200000, 9), 6);
  DeflateStreamShape shape;
  const Bytes cut(packed.begin(), packed.end() - 3);
  EXPECT_FALSE(WalkDeflateStream(cut.data(), cut.size(), shape));
  Bytes longer = packed;
  longer.push_back(0);
  EXPECT_FALSE(WalkDeflateStream(longer.data(), longer.size(), shape));  // bytes after the end
  Bytes reserved = packed;
  reserved[0] |= 0x06;  // block type 3
  EXPECT_FALSE(WalkDeflateStream(reserved.data(), reserved.size(), shape));
  const Bytes badStored = {0x01, 0x05, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e'};  // length without its complement
  EXPECT_FALSE(WalkDeflateStream(badStored.data(), badStored.size(), shape));
  EXPECT_FALSE(WalkDeflateStream(nullptr, 0, shape));
  const Bytes text = Text(20000, 12);
  // Distances before the start: in matches taken in one look-up (dynamic codes) and in two (fixed).
  for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED}) {
    const Bytes beforeStart = WithZlib(text, 6, strategy, text);
    EXPECT_FALSE(WalkDeflateStream(beforeStart.data(), beforeStart.size(), shape)) << strategy;
  }
}

}  // namespace
}  // namespace zipengine
