/*
 * Builds a palette by cutting the colour cube into boxes, and maps pixels onto a palette through a
 * table. Colours are counted in 32 steps per channel; the box with the greatest spread is split
 * again and again, and each final box gives one palette entry and fills its cells of the inverse
 * table with that entry's index. ReduceThroughInverseTable then looks up each pixel's cell, so it
 * must use the same cell numbering. PaletteWithBudget instead makes a full cut and keeps the
 * entries that the pixels use most.
 */
#include "lanvik32/image/median_cut_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <list>

#include "lanvik32/image/dib_colors.h"

namespace lanvik32 {

namespace {

constexpr int kCells = 32;
using Histogram = std::vector<std::uint32_t>;

// Takes 5-bit values, 0 to 31 each, so the index runs from 0 to 31 * 1024 + 31 * 32 + 31 = 32767.
// Passing 8-bit values would run past the tables.
std::size_t Cell(int red, int green, int blue) { return static_cast<std::size_t>(red * 1024 + green * 32 + blue); }

// `pixels`, when given, stands in for the picture's own bits and must have the same layout and row
// length. Rows are taken as stored, since their order does not change the counts.
Histogram Count(LockedDib& picture, const BYTE* pixels) {
  Histogram counts(kInverseTableSize, 0);
  const DibLayout& layout = picture.Layout();
  const DibColorReader reader(picture);
  const BYTE* bits = pixels != nullptr ? pixels : picture.Bits();
  for (LONG row = 0; row < layout.height; ++row) {
    const BYTE* line = bits + static_cast<std::size_t>(row) * layout.rowBytes;
    for (LONG x = 0; x < layout.width; ++x) {
      const Rgb c = reader.At(line, x);
      std::uint32_t& count = counts[Cell(c.red >> 3, c.green >> 3, c.blue >> 3)];
      // Stops at the maximum instead of wrapping to 0.
      if (count != UINT32_MAX) ++count;
    }
  }
  std::uint32_t largest = *std::max_element(counts.begin(), counts.end());
  // Scales all counts together until the largest fits 16 bits. A largest count of 200000 takes two
  // halvings to reach 50000, and a cell counted 3 times drops to 0, so rare colours can vanish
  // from the cut.
  while (largest > 0xFFFF) {
    for (std::uint32_t& count : counts) count >>= 1;
    largest >>= 1;
  }
  return counts;
}

// Both bounds are inclusive. The figures below them hold only after Measure has run on the current
// bounds.
struct Box {
  std::array<int, 3> low{0, 0, 0};  // red, green, blue
  std::array<int, 3> high{kCells - 1, kCells - 1, kCells - 1};
  double total = 0;
  double score = 0;
  std::array<double, 3> sum{};  // count x coordinate, per axis
};

// Counts of the box's cells summed onto one axis.
std::array<double, kCells> Project(const Histogram& counts, const Box& box, int axis) {
  std::array<double, kCells> projection{};
  for (int r = box.low[0]; r <= box.high[0]; ++r)
    for (int g = box.low[1]; g <= box.high[1]; ++g)
      for (int b = box.low[2]; b <= box.high[2]; ++b) {
        const std::uint32_t count = counts[Cell(r, g, b)];
        if (count == 0) continue;
        const int at[3] = {r, g, b};
        projection[at[axis]] += count;
      }
  return projection;
}

// The score is the sum over the axes of squared distance from the mean, weighted by count. One
// pixel at 0 and one at 2 on an axis give 4 - 2 * 2 / 2 = 2; a box with a single filled cell
// scores 0 and needs no split. The total comes out the same on each axis.
void Measure(const Histogram& counts, Box& box) {
  box.score = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const std::array<double, kCells> projection = Project(counts, box, axis);
    double total = 0, sum = 0, squares = 0;
    for (int c = box.low[axis]; c <= box.high[axis]; ++c) {
      total += projection[c];
      sum += projection[c] * c;
      squares += projection[c] * c * c;
    }
    box.total = total;
    box.sum[axis] = sum;
    if (total > 0) box.score += squares - sum * sum / total;
  }
}

// Splits the box where n1 / (N - n1) x (mean - mean1)^2 is largest; false when no cut has both
// parts filled.
bool Split(const Histogram& counts, Box& box, Box& upper) {
  // Needs a measured box with a total above 0, since the mean divides by it; MedianCutPalette
  // passes only boxes that score above 0.
  double best = -1;
  int bestAxis = -1, bestCut = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const std::array<double, kCells> projection = Project(counts, box, axis);
    const double mean = box.sum[axis] / box.total;
    double lower = 0, lowerSum = 0;
    for (int cut = box.low[axis]; cut < box.high[axis]; ++cut) {
      lower += projection[cut];
      lowerSum += projection[cut] * cut;
      // An empty lower part would divide by zero, and so would an empty upper part below. That one
      // ends the axis, because `lower` can only stay full from there on.
      if (lower == 0) continue;
      if (lower >= box.total) break;
      const double lowerMean = lowerSum / lower;
      const double value = lower / (box.total - lower) * (mean - lowerMean) * (mean - lowerMean);
      // Strictly greater, so the first of equal cuts wins. With 3 pixels at 0 and 1 at 4 the mean
      // is 1, and cuts 0 to 3 all give 3 / 1 * 1 = 3; cut 0 is kept.
      if (value > best) {
        best = value;
        bestAxis = axis;
        bestCut = cut;
      }
    }
  }
  if (bestAxis < 0) return false;
  // Copied before `box` is shortened, so the upper part keeps the old high bound and both other
  // axes.
  upper = box;
  upper.low[bestAxis] = bestCut + 1;
  box.high[bestAxis] = bestCut;
  Measure(counts, box);
  Measure(counts, upper);
  return true;
}

// Keeps the list in falling order of score, so the front is the next box to split. A box goes in
// ahead of others with the same score.
void InsertByScore(std::list<Box>& boxes, const Box& box) {
  auto at = boxes.begin();
  while (at != boxes.end() && at->score > box.score) ++at;
  boxes.insert(at, box);
}

// Stretches 0 to 31 over 0 to 255: 31 gives 255, and 15.5 gives 127.5, rounded to 128.
BYTE ToByte(double cell) { return static_cast<BYTE>(std::lround(cell * 255.0 / (kCells - 1))); }

// Fixed colours are set aside only in a full palette of 256; a smaller one goes wholly to the cut.
PaletteColors Reserved(unsigned colors, int reserveKind) {
  if (colors != 256) return {};
  switch (reserveKind) {
    case 1: return MonoPalette();
    case 2: return StaticSystemColors();
    case 3: return CubePalette();
    default: return {};
  }
}

}  // namespace

MedianCutResult MedianCutPalette(LockedDib& picture, unsigned colors, int reserveKind) {
  MedianCutResult result;
  if (!picture.HasRows() || colors == 0) return result;
  colors = std::min(colors, 256u);
  const Histogram counts = Count(picture, nullptr);
  result.colors = Reserved(colors, reserveKind);
  const std::size_t available = colors - result.colors.size();

  std::list<Box> boxes;
  Box whole;
  Measure(counts, whole);
  boxes.push_back(whole);
  // The list is sorted, so a front score of 0 means that no box has any spread left. A picture
  // filling five cells therefore ends with five boxes, however many entries are available.
  while (boxes.size() < available && boxes.front().score > 0) {
    // Split works on a copy, so when it fails the original box is still in the list and keeps its
    // palette entry.
    Box box = boxes.front();
    Box upper;
    if (!Split(counts, box, upper)) break;
    boxes.pop_front();
    InsertByScore(boxes, box);
    InsertByScore(boxes, upper);
  }

  result.inverse.assign(kInverseTableSize, 0);
  for (const Box& box : boxes) {
    // Indexes start behind the reserved colours, so the inverse table leads to the cut's own
    // entries and not to a reserved one.
    const BYTE index = static_cast<BYTE>(result.colors.size());
    if (box.total > 0) {
      result.colors.push_back(EntryOf(ToByte(box.sum[0] / box.total), ToByte(box.sum[1] / box.total),
                                      ToByte(box.sum[2] / box.total)));
    } else {
      // Split leaves no part empty, so this is reached only when no pixel was counted: the whole
      // cube then gives its middle.
      result.colors.push_back(EntryOf(ToByte((box.low[0] + box.high[0]) / 2.0), ToByte((box.low[1] + box.high[1]) / 2.0),
                                      ToByte((box.low[2] + box.high[2]) / 2.0)));
    }
    // The boxes divide the cube without gaps or overlap, so each cell is written exactly once.
    for (int r = box.low[0]; r <= box.high[0]; ++r)
      for (int g = box.low[1]; g <= box.high[1]; ++g)
        for (int b = box.low[2]; b <= box.high[2]; ++b) result.inverse[Cell(r, g, b)] = index;
  }
  return result;
}

// `inverse` needs an entry for each of the 32768 cells, each below the palette's size; neither is
// checked here. The caller owns the returned DIB.
HGLOBAL ReduceThroughInverseTable(LockedDib& picture, const BYTE* pixels, const PaletteColors& palette,
                                  const BYTE* inverse) {
  if (!picture.HasRows() || palette.empty() || palette.size() > 256 || inverse == nullptr) return nullptr;
  const DibLayout& layout = picture.Layout();
  const HGLOBAL reduced = NewDib(layout.width, layout.height, 8, static_cast<DWORD>(palette.size()));
  LockedDib target(reduced);
  if (!target) {
    FreeDib(reduced);
    return nullptr;
  }
  for (std::size_t i = 0; i < palette.size(); ++i) target.Colors()[i] = QuadOf(palette[i]);
  const DibColorReader reader(picture);
  const BYTE* bits = pixels != nullptr ? pixels : picture.Bits();
  // The new picture is bottom-up: a top-down source gives its rows in reverse.
  for (LONG y = 0; y < layout.height; ++y) {
    const LONG stored = layout.topDown ? layout.height - 1 - y : y;
    const BYTE* line = bits + static_cast<std::size_t>(stored) * layout.rowBytes;
    BYTE* out = target.StoredRow(y);
    for (LONG x = 0; x < layout.width; ++x) {
      const Rgb c = reader.At(line, x);
      // The low three bits are dropped as in Count, so reds from 200 to 207 share cell 25.
      out[x] = inverse[Cell(c.red >> 3, c.green >> 3, c.blue >> 3)];
    }
  }
  return reduced;
}

PaletteColors PaletteWithBudget(LockedDib& picture, unsigned colors) {
  MedianCutResult cut = MedianCutPalette(picture, 256, 0);
  // With room for 256 the cut is returned in its own order, not sorted by use.
  if (colors >= 256) return cut.colors;
  std::vector<std::uint64_t> uses(cut.colors.size(), 0);
  const DibLayout& layout = picture.Layout();
  const DibColorReader reader(picture);
  NearestColorFinder nearest(cut.colors);
  for (LONG row = 0; row < layout.height; ++row) {
    const BYTE* line = picture.StoredRow(row);
    for (LONG x = 0; x < layout.width; ++x) {
      const Rgb c = reader.At(line, x);
      ++uses[nearest.Nearest(c.red, c.green, c.blue)];
    }
  }
  std::vector<std::size_t> order(cut.colors.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A stable sort keeps palette order among equals: uses of 5, 9 and 9 with a budget of 2 keep
  // entries 1 and 2, in that order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return uses[a] > uses[b]; });
  PaletteColors kept;
  for (std::size_t i = 0; i < std::min<std::size_t>(colors, order.size()); ++i) kept.push_back(cut.colors[order[i]]);
  return kept;
}

}  // namespace lanvik32
