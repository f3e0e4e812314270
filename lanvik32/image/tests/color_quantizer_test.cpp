/*
 * Runs QuantizeTrueColor on small made-up pictures and checks the palette it chooses and the index
 * it gives each pixel. Quantize fills the output buffers with marker bytes before the call, so the
 * tests can tell written entries from untouched ones. Pixels go in as blue, green, red triples,
 * and the palette comes back as three separate arrays. No library start is needed, so these are
 * plain tests without a fixture.
 */
#include "lanvik32/image/color_quantizer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace lanvik32 {
namespace {

// The result starts at -1, which is neither the 0 nor the 1 the tests expect.
struct Quantized {
  int result = -1;
  int chosen = 0;
  std::vector<BYTE> blues = std::vector<BYTE>(256, 0xAA);
  std::vector<BYTE> greens = std::vector<BYTE>(256, 0xAA);
  std::vector<BYTE> reds = std::vector<BYTE>(256, 0xAA);
  std::vector<BYTE> indices;
};

// Triples are blue, green, red.
Quantized Quantize(const std::vector<BYTE>& triples, int width, int height, int colors, bool map = true) {
  // Without a map the index pointer is null and `indices` stays empty. With one, a pixel left at
  // 0xEE fails the range checks wherever few colours are chosen.
  Quantized q;
  if (map) q.indices.assign(static_cast<std::size_t>(width) * height, 0xEE);
  q.result = QuantizeTrueColor(triples.data(), width, height, map ? q.indices.data() : nullptr, q.blues.data(),
                               q.greens.data(), q.reds.data(), colors, &q.chosen);
  return q;
}

std::vector<BYTE> Repeated(std::initializer_list<std::array<BYTE, 3>> colors, std::size_t each) {
  std::vector<BYTE> triples;
  for (const auto& c : colors)
    for (std::size_t i = 0; i < each; ++i) triples.insert(triples.end(), c.begin(), c.end());
  return triples;
}

TEST(ColorQuantizer, FewerColoursThanAskedGiveOneEntryEachAndLeaveTheRest) {
  const std::vector<BYTE> triples = Repeated({{0, 0, 255}, {0, 255, 0}, {255, 0, 0}}, 20);
  const Quantized q = Quantize(triples, 12, 5, 16);
  ASSERT_EQ(q.result, 0);
  ASSERT_EQ(q.chosen, 3);
  for (int i = 3; i < 256; ++i) ASSERT_EQ(q.blues[i], 0xAA) << i;
  // Each colour is its cell's centre: within half a cell of the input.
  for (std::size_t p = 0; p < q.indices.size(); ++p) {
    const int i = q.indices[p];
    ASSERT_LT(i, 3);
    // Blue and red cells are 8 wide and green ones 4: blue 255 falls in cell 31 with centre 252,
    // and 0 gives 4, the largest distance allowed.
    EXPECT_NEAR(q.blues[i], triples[p * 3], 4);
    EXPECT_NEAR(q.greens[i], triples[p * 3 + 1], 2);
    EXPECT_NEAR(q.reds[i], triples[p * 3 + 2], 4);
  }
}

TEST(ColorQuantizer, CountsStopAt65535) {
  // One box over two cells: its colour is the count-weighted mean of the cell centres, so a
  // count that wrapped past 16 bits would pull it towards the smaller population.
  const std::vector<BYTE> many = Repeated({{0, 0, 0}}, 100000);
  const std::vector<BYTE> few = Repeated({{0, 0, 200}}, 40000);
  std::vector<BYTE> triples = many;
  triples.insert(triples.end(), few.begin(), few.end());
  const Quantized q = Quantize(triples, 1000, 140, 1, false);
  ASSERT_EQ(q.result, 0);
  ASSERT_EQ(q.chosen, 1);
  const long long total = 65535 + 40000;
  // The black cell's centre is 4 and that of 200 is 204, which gives 80 with the count held at
  // 65535. A wrapped count of 34464 would give 111, an unlimited one 61.
  const long long red = (65535LL * 4 + 40000LL * (200 / 8 * 8 + 4) + total / 2) / total;
  EXPECT_EQ(q.reds[0], red);
  EXPECT_EQ(q.blues[0], 4);
}

TEST(ColorQuantizer, DiffusionStaysInRangeOnHarshPictures) {
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const int width = 61, height = 40;
  std::vector<BYTE> noise(static_cast<std::size_t>(width) * height * 3);
  for (BYTE& b : noise) b = (random() & 1) ? 255 : 0;
  std::vector<BYTE> ramp(noise.size());
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<BYTE>(i * 7 % 256);
  for (const auto* picture : {&noise, &ramp}) {
    for (const int colors : {1, 2, 7, 256}) {
      const Quantized q = Quantize(*picture, width, height, colors);
      ASSERT_EQ(q.result, 0);
      ASSERT_GE(q.chosen, 1);
      ASSERT_LE(q.chosen, colors);
      // Error carried over from neighbouring pixels must not lead to an entry beyond those chosen.
      for (const BYTE index : q.indices) ASSERT_LT(index, q.chosen) << colors;
    }
  }
  EXPECT_EQ(Quantize({}, 0, 0, 16).result, 1);
}

}  // namespace
}  // namespace lanvik32
