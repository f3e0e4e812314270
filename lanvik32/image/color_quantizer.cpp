/*
 * Reduces a picture to at most 256 colours. Pixels are counted in a histogram of coarse colour
 * cells, a box around the occupied cells is split until enough boxes exist, and the average of
 * each box becomes a palette colour. When indices are wanted, the same histogram memory is cleared
 * and reused as a lookup from cell to palette index, so the box colours must be finished before
 * mapping begins. That lookup is filled block by block, as the error diffusion first meets a
 * colour in a block.
 */
#include "lanvik32/image/color_quantizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace lanvik32 {

namespace {

// Axes in order of significance: blue (5 bits), green (6 bits), red (5 bits).
constexpr int kBlueCells = 32, kGreenCells = 64, kRedCells = 32;
constexpr int kShift[3] = {3, 2, 3};   // 8-bit value to cell
// Each entry is the cell's width in 8-bit steps times the axis weight in kScale: 8 x 1, 4 x 3 and
// 8 x 2. A change to kShift or kScale must be carried over here.
constexpr int kLength[3] = {8, 12, 16}; // weighted length of one cell
constexpr int kScale[3] = {1, 3, 2};    // weight of a colour difference
constexpr std::size_t kHistogramCells = std::size_t{kBlueCells} * kGreenCells * kRedCells;

using Histogram = std::vector<std::uint16_t>;

// Red varies fastest. The last cell, (31, 63, 31), gives (31 * 64 + 63) * 32 + 31 = 65535, the end
// of the histogram.
std::size_t Cell(int b, int g, int r) { return (static_cast<std::size_t>(b) * kGreenCells + g) * kRedCells + r; }

// A block of histogram cells with both bounds inclusive. The volume is really the squared weighted
// diagonal, and colorCount counts occupied cells, not pixels; Shrink sets both, so they are stale
// after a bound is moved by hand.
struct Box {
  int min[3];
  int max[3];
  long long volume = 0;
  long colorCount = 0;
};

// The error each sixteenth of error diffusion may carry: small errors whole, larger ones damped,
// so strong edges do not smear.
const std::array<int, 511>& ErrorLimit() {
  // Indexed by error + 255, so that negative errors have a place too. An error of 10 stays 10, 20
  // becomes 16 + 4 / 2 = 18, 47 becomes 31, and everything from 48 up is held at 32.
  static const std::array<int, 511> table = [] {
    std::array<int, 511> limits{};
    for (int in = 0; in <= 255; ++in) {
      int out = in;
      if (in >= 48) out = 32;
      else if (in >= 16) out = 16 + (in - 16) / 2;
      limits[255 + in] = out;
      limits[255 - in] = -out;
    }
    return limits;
  }();
  return table;
}

bool PlaneFilled(const Histogram& h, const Box& box, int axis, int at) {
  int lo[3] = {box.min[0], box.min[1], box.min[2]};
  int hi[3] = {box.max[0], box.max[1], box.max[2]};
  lo[axis] = hi[axis] = at;
  for (int b = lo[0]; b <= hi[0]; ++b)
    for (int g = lo[1]; g <= hi[1]; ++g)
      for (int r = lo[2]; r <= hi[2]; ++r)
        if (h[Cell(b, g, r)] != 0) return true;
  return false;
}

// Pulls each face inwards to the first plane with an occupied cell, then recomputes the size and
// the cell count. Later axes scan within the bounds already tightened. A box with no occupied cell
// keeps its bounds.
void Shrink(const Histogram& h, Box& box) {
  for (int axis = 0; axis < 3; ++axis) {
    for (int at = box.min[axis]; at <= box.max[axis]; ++at)
      if (PlaneFilled(h, box, axis, at)) {
        box.min[axis] = at;
        break;
      }
    for (int at = box.max[axis]; at >= box.min[axis]; --at)
      if (PlaneFilled(h, box, axis, at)) {
        box.max[axis] = at;
        break;
      }
  }
  box.volume = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const long long length = static_cast<long long>(box.max[axis] - box.min[axis]) * kLength[axis];
    // A box of one cell gets 0, which marks it as impossible to split. Three green cells in a
    // single blue and red position give (2 * 12) squared, 576.
    box.volume += length * length;
  }
  box.colorCount = 0;
  for (int b = box.min[0]; b <= box.max[0]; ++b)
    for (int g = box.min[1]; g <= box.max[1]; ++g)
      for (int r = box.min[2]; r <= box.max[2]; ++r)
        if (h[Cell(b, g, r)] != 0) ++box.colorCount;
}

// Returns null once no box can be split; among equals the earliest box wins. The pointer refers
// into the vector and lasts only until the vector reallocates.
Box* LargestPopulation(std::vector<Box>& boxes) {
  Box* found = nullptr;
  for (Box& box : boxes)
    if (box.volume > 0 && (found == nullptr || box.colorCount > found->colorCount)) found = &box;
  return found;
}

Box* LargestVolume(std::vector<Box>& boxes) {
  Box* found = nullptr;
  for (Box& box : boxes)
    if (box.volume > 0 && (found == nullptr || box.volume > found->volume)) found = &box;
  return found;
}

// Splits one box per round until the wanted number is reached or only single-cell boxes remain, so
// a picture with few colours yields fewer boxes.
void MedianCut(const Histogram& h, std::vector<Box>& boxes, int wanted) {
  while (static_cast<int>(boxes.size()) < wanted) {
    // With 256 wanted, the rounds that start with 1 to 128 boxes split the one with the most
    // occupied cells; from 129 on, the largest one is split.
    Box* box = static_cast<int>(boxes.size()) * 2 <= wanted ? LargestPopulation(boxes) : LargestVolume(boxes);
    if (box == nullptr) return;
    long long length[3];
    for (int axis = 0; axis < 3; ++axis) length[axis] = static_cast<long long>(box->max[axis] - box->min[axis]) * kLength[axis];
    int axis = 0;  // blue
    // On equal lengths green is preferred to blue, and blue to red; red must be strictly longer
    // than both.
    if (length[2] > length[0] && length[2] > length[1]) axis = 2;
    else if (length[1] >= length[0]) axis = 1;
    Box upper = *box;
    // The cut is at the middle of the range, not at a median of the pixels: 4..9 becomes 4..6 and
    // 7..9. The chosen axis spans at least two cells and Shrink left both end planes occupied, so
    // neither half is empty.
    const int middle = (box->min[axis] + box->max[axis]) / 2;
    box->max[axis] = middle;
    upper.min[axis] = middle + 1;
    Shrink(h, *box);
    Shrink(h, upper);
    boxes.push_back(upper);
  }
}

// Averages the centres of the cells, weighted by pixel count and rounded to nearest. Blue cells 1
// (centre 12, three pixels) and 2 (centre 20, one pixel) give (56 + 2) / 4 = 14. As centres are
// used, pure white comes out as 252, 254, 252.
void BoxColor(const Histogram& h, const Box& box, BYTE& blue, BYTE& green, BYTE& red) {
  long long total = 0, sum[3] = {0, 0, 0};
  for (int b = box.min[0]; b <= box.max[0]; ++b)
    for (int g = box.min[1]; g <= box.max[1]; ++g)
      for (int r = box.min[2]; r <= box.max[2]; ++r) {
        const long long count = h[Cell(b, g, r)];
        if (count == 0) continue;
        total += count;
        sum[0] += count * ((b << kShift[0]) + (1 << (kShift[0] - 1)));
        sum[1] += count * ((g << kShift[1]) + (1 << (kShift[1] - 1)));
        sum[2] += count * ((r << kShift[2]) + (1 << (kShift[2] - 1)));
      }
  if (total == 0) return;
  blue = static_cast<BYTE>((sum[0] + total / 2) / total);
  green = static_cast<BYTE>((sum[1] + total / 2) / total);
  red = static_cast<BYTE>((sum[2] + total / 2) / total);
}

struct Colormap {
  const BYTE* component[3];  // blue, green, red
  int count;
};

long long Squared(long long value) { return value * value; }

// Fills the cache for the 4 x 8 x 4 block of cells holding (b, g, r): only colours that can be
// nearest to some cell of the block are tried, then every cell takes its nearest (first of
// equal ones).
void FillInverseBlock(Histogram& cache, const Colormap& map, int b, int g, int r) {
  constexpr int kBlock[3] = {4, 8, 4};
  // Rounds down to the start of the block. Blue cell 5 gives origin 4, so the block covers blue
  // values 32 to 63 with centre 47.
  const int origin[3] = {b / kBlock[0] * kBlock[0], g / kBlock[1] * kBlock[1], r / kBlock[2] * kBlock[2]};
  long long lowest[3], highest[3], centre[3];
  for (int axis = 0; axis < 3; ++axis) {
    lowest[axis] = static_cast<long long>(origin[axis]) << kShift[axis];
    highest[axis] = lowest[axis] + (static_cast<long long>(kBlock[axis]) << kShift[axis]) - 1;
    centre[axis] = (lowest[axis] + highest[axis]) / 2;
  }
  std::vector<long long> minDistance(map.count);
  // The smallest worst-case distance of any palette colour to the block. A colour whose nearest
  // distance exceeds it loses everywhere in the block to the colour that set it.
  long long smallestMax = std::numeric_limits<long long>::max();
  for (int i = 0; i < map.count; ++i) {
    long long near = 0, far = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const long long x = map.component[axis][i];
      if (x < lowest[axis]) {
        near += Squared((x - lowest[axis]) * kScale[axis]);
        far += Squared((x - highest[axis]) * kScale[axis]);
      } else if (x > highest[axis]) {
        near += Squared((x - highest[axis]) * kScale[axis]);
        far += Squared((x - lowest[axis]) * kScale[axis]);
      } else {
        // Within the block's range on this axis the nearest distance gains nothing, and the
        // farthest point is the edge on the other side of the centre.
        far += Squared((x <= centre[axis] ? x - highest[axis] : x - lowest[axis]) * kScale[axis]);
      }
    }
    minDistance[i] = near;
    smallestMax = std::min(smallestMax, far);
  }
  std::vector<int> candidates;
  for (int i = 0; i < map.count; ++i)
    if (minDistance[i] <= smallestMax) candidates.push_back(i);
  for (int db = 0; db < kBlock[0]; ++db)
    for (int dg = 0; dg < kBlock[1]; ++dg)
      for (int dr = 0; dr < kBlock[2]; ++dr) {
        const int cell[3] = {origin[0] + db, origin[1] + dg, origin[2] + dr};
        long long best = std::numeric_limits<long long>::max();
        int bestIndex = 0;
        for (const int i : candidates) {
          long long distance = 0;
          for (int axis = 0; axis < 3; ++axis) {
            const long long at = (static_cast<long long>(cell[axis]) << kShift[axis]) + (1 << (kShift[axis] - 1));
            distance += Squared((at - map.component[axis][i]) * kScale[axis]);
          }
          if (distance < best) {
            best = distance;
            bestIndex = i;
          }
        }
        // Stored one higher than the index because 0 means "not filled yet". Index 255 becomes
        // 256, which is why the cache needs more than a byte per cell.
        cache[Cell(cell[0], cell[1], cell[2])] = static_cast<std::uint16_t>(bestIndex + 1);
      }
}

int Limited(int value) { return ErrorLimit()[255 + std::clamp(value, -255, 255)]; }

// Works with a single row of stored errors: slots ahead of the current pixel still hold what the
// row above left, slots behind already hold what the next row will read. Stored values are in
// sixteenths.
void MapWithDiffusion(Histogram& cache, const Colormap& map, const BYTE* pixels, int width, int height,
                      BYTE* indices, std::vector<int>& errors) {
  std::fill(cache.begin(), cache.end(), 0);
  std::fill(errors.begin(), errors.end(), 0);
  bool leftToRight = true;
  for (int y = 0; y < height; ++y) {
    const BYTE* in = pixels + static_cast<std::size_t>(y) * width * 3;
    BYTE* out = indices + static_cast<std::size_t>(y) * width;
    const int dir = leftToRight ? 1 : -1;
    int x = leftToRight ? 0 : width - 1;
    // errors[] holds width + 2 slots of three components; slot x + 1 belongs to column x, and
    // the slot behind the first pixel collects what the row below owes it.
    std::size_t slot = leftToRight ? 0 : static_cast<std::size_t>(width + 1);
    int carried[3] = {0, 0, 0};
    int below[3] = {0, 0, 0};
    int belowBehind[3] = {0, 0, 0};
    for (int n = 0; n < width; ++n, x += dir) {
      const std::size_t next = static_cast<std::size_t>(static_cast<long>(slot) + dir);
      int value[3];
      for (int c = 0; c < 3; ++c) {
        // Adding 8 before the shift rounds to the nearest whole step. An error of 16 at the
        // previous pixel carries 112, and (112 + 8) >> 4 gives 7 when the row above adds nothing.
        const int pending = (carried[c] + errors[next * 3 + c] + 8) >> 4;
        value[c] = std::clamp(Limited(pending) + in[x * 3 + c], 0, 255);
      }
      // Held as a reference so that the index read below sees the value FillInverseBlock has just
      // written to this cell.
      std::uint16_t& cached = cache[Cell(value[0] >> kShift[0], value[1] >> kShift[1], value[2] >> kShift[2])];
      if (cached == 0)
        FillInverseBlock(cache, map, value[0] >> kShift[0], value[1] >> kShift[1], value[2] >> kShift[2]);
      const int index = cached - 1;
      out[x] = static_cast<BYTE>(index);
      for (int c = 0; c < 3; ++c) {
        const int error = value[c] - map.component[c][index];
        // The column behind is complete now: 1 share from the pixel before it, 5 from its own and
        // 3 from this one. Its old content was consumed one step earlier, so it may be
        // overwritten.
        errors[slot * 3 + c] = belowBehind[c] + error * 3;
        belowBehind[c] = below[c] + error * 5;
        below[c] = error;
        carried[c] = error * 7;
      }
      slot = next;
    }
    // The last column has no following pixel to complete its slot, so its sum is stored here.
    for (int c = 0; c < 3; ++c) errors[slot * 3 + c] = belowBehind[c];
    leftToRight = !leftToRight;
  }
}

}  // namespace

int QuantizeTrueColor(const BYTE* pixels, int width, int height, BYTE* indices, BYTE* blues, BYTE* greens,
                      BYTE* reds, int colors, int* chosen) {
  if (pixels == nullptr || width <= 0 || height <= 0 || colors < 1) return 1;
  // Indices are written as bytes and the colour arrays hold 256 entries, so more colours could not
  // be represented.
  colors = std::min(colors, 256);
  Histogram histogram;
  std::vector<int> errors;
  try {
    histogram.assign(kHistogramCells, 0);
    if (indices != nullptr) errors.assign(static_cast<std::size_t>(width + 2) * 3, 0);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  const std::size_t count = static_cast<std::size_t>(width) * height;
  for (std::size_t i = 0; i < count; ++i) {
    const BYTE* p = pixels + i * 3;
    std::uint16_t& cell = histogram[Cell(p[0] >> kShift[0], p[1] >> kShift[1], p[2] >> kShift[2])];
    // Stops at 65535 instead of wrapping, since a count that wrapped to 0 would make a frequent
    // colour look absent.
    if (cell != UINT16_MAX) ++cell;
  }
  std::vector<Box> boxes;
  boxes.reserve(static_cast<std::size_t>(colors));
  Box whole{{0, 0, 0}, {kBlueCells - 1, kGreenCells - 1, kRedCells - 1}};
  Shrink(histogram, whole);
  boxes.push_back(whole);
  MedianCut(histogram, boxes, colors);
  for (std::size_t i = 0; i < boxes.size(); ++i) BoxColor(histogram, boxes[i], blues[i], greens[i], reds[i]);
  if (chosen != nullptr) *chosen = static_cast<int>(boxes.size());
  if (indices != nullptr) {
    const Colormap map{{blues, greens, reds}, static_cast<int>(boxes.size())};
    MapWithDiffusion(histogram, map, pixels, width, height, indices, errors);
  }
  return 0;
}

}  // namespace lanvik32
