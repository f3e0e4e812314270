#include "lanvik32/image/dib_scaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lanvik32/image/dib_colors.h"
#include "lanvik32/image/dib_palette.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {

namespace {

constexpr double kPi = 3.141592;
constexpr double kSupport = 3.0;

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

// Walks target positions 0..targetSize - 1 and reports the source position each one takes.
// The source advances while the error is above zero: advancing at zero too would move an
// enlarged picture half a pixel and leave its last row and column empty.
template <typename Visit>
void BresenhamWalk(LONG sourceSize, LONG targetSize, Visit visit) {
  long long error = 2LL * sourceSize - targetSize;
  LONG source = 0;
  for (LONG target = 0; target < targetSize; ++target) {
    if (source < sourceSize) visit(target, source);
    while (error > 0) {
      error -= 2LL * targetSize;
      ++source;
    }
    error += 2LL * sourceSize;
  }
}

struct Contributor {
  LONG source;
  double weight;
};

// For each target position, the source positions it is made of and their weights; positions
// past an edge are mirrored back into the picture.
std::vector<std::vector<Contributor>> Contributors(LONG sourceSize, LONG targetSize) {
  const double scale = static_cast<double>(targetSize) / sourceSize;
  const double support = scale >= 1 ? kSupport : kSupport / scale;
  std::vector<std::vector<Contributor>> lists(static_cast<std::size_t>(targetSize));
  for (LONG c = 0; c < targetSize; ++c) {
    const double centre = c / scale;
    const auto first = static_cast<long long>(std::ceil(centre - support));
    const auto last = static_cast<long long>(std::floor(centre + support));
    for (long long i = first; i <= last; ++i) {
      const double weight =
          scale >= 1 ? LanczosWeight(centre - static_cast<double>(i)) : LanczosWeight((centre - static_cast<double>(i)) * scale) * scale;
      long long at = i;
      if (at < 0) at = -at;
      if (at >= sourceSize) at = 2LL * sourceSize - at - 1;
      // A picture narrower than the filter mirrors past its other edge too.
      at = std::clamp<long long>(at, 0, sourceSize - 1);
      lists[static_cast<std::size_t>(c)].push_back({static_cast<LONG>(at), weight});
    }
  }
  return lists;
}

// Pixels as per-channel samples: the bytes of deep pictures, or the colours of indexed ones.
class Samples {
 public:
  Samples(LockedDib& picture, const PaletteColors& palette) : picture_(picture), palette_(palette) {
    const int bits = picture.Layout().bitCount;
    channels_ = bits > 8 ? bits / 8 : 3;
  }
  int Channels() const { return channels_; }
  int Get(const BYTE* row, LONG x, int channel) const {
    const int bits = picture_.Layout().bitCount;
    if (bits > 8) return row[static_cast<std::size_t>(x) * channels_ + channel];
    const PALETTEENTRY& e = palette_[std::min<std::size_t>(ReadRawPixel(row, x, bits), palette_.size() - 1)];
    return channel == 0 ? e.peBlue : channel == 1 ? e.peGreen : e.peRed;
  }

 private:
  LockedDib& picture_;
  const PaletteColors& palette_;
  int channels_ = 3;
};

BYTE Clamped(double value) { return static_cast<BYTE>(std::clamp(std::lround(value), 0L, 255L)); }

// One pass along rows (horizontal) or columns: source picture to a target of the new size.
HGLOBAL FilterPass(HGLOBAL dib, LONG width, LONG height, bool horizontal, const PaletteColors& palette) {
  LockedDib source(dib);
  if (!source.HasRows()) return nullptr;
  const DibLayout& layout = source.Layout();
  const HGLOBAL result = NewDibLike(source, width, height);
  LockedDib target(result);
  if (!target) return nullptr;
  const Samples samples(source, palette);
  const int bits = layout.bitCount;
  const auto lists = horizontal ? Contributors(layout.width, width) : Contributors(layout.height, height);
  NearestColorFinder nearest(palette);
  std::vector<double> sum(static_cast<std::size_t>(samples.Channels()));
  for (LONG y = 0; y < height; ++y) {
    BYTE* out = target.PictureRow(y);
    for (LONG x = 0; x < width; ++x) {
      std::fill(sum.begin(), sum.end(), 0.0);
      for (const Contributor& c : lists[static_cast<std::size_t>(horizontal ? x : y)]) {
        const BYTE* in = source.PictureRow(horizontal ? y : c.source);
        const LONG at = horizontal ? c.source : x;
        for (int channel = 0; channel < samples.Channels(); ++channel) sum[channel] += c.weight * samples.Get(in, at, channel);
      }
      if (bits > 8) {
        for (int channel = 0; channel < samples.Channels(); ++channel)
          out[static_cast<std::size_t>(x) * samples.Channels() + channel] = Clamped(sum[channel]);
      } else {
        WriteRawPixel(out, x, bits, nearest.Nearest(Clamped(sum[2]), Clamped(sum[1]), Clamped(sum[0])));
      }
    }
  }
  return result;
}

}  // namespace

double LanczosWeight(double x) {
  if (std::fabs(x) >= kSupport) return 0;
  return Sinc(x) * Sinc(x / kSupport);
}

HGLOBAL BresenhamScaleDib(HGLOBAL dib, LONG width, LONG height) {
  LockedDib source(dib);
  if (!source.HasRows() || width <= 0 || height <= 0) return nullptr;
  const DibLayout& layout = source.Layout();
  const HGLOBAL scaled = NewDibLike(source, width, height);
  LockedDib target(scaled);
  if (!target) return nullptr;
  const int bits = layout.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return scaled;
  BresenhamWalk(layout.height, height, [&](LONG targetRow, LONG sourceRow) {
    const BYTE* in = source.PictureRow(sourceRow);
    BYTE* out = target.PictureRow(targetRow);
    BresenhamWalk(layout.width, width,
                  [&](LONG targetX, LONG sourceX) { WriteRawPixel(out, targetX, bits, ReadRawPixel(in, sourceX, bits)); });
  });
  return scaled;
}

HGLOBAL FilteredScaleDib(HGLOBAL dib, LONG width, LONG height) {
  PaletteColors palette;
  LONG sourceHeight = 0;
  {
    LockedDib source(dib);
    if (!source.HasRows() || width <= 0 || height <= 0) return nullptr;
    sourceHeight = source.Layout().height;
    if (source.Layout().bitCount <= 8) {
      palette = DibPaletteColors(source, 0, 256);
      if (palette.empty()) return nullptr;
    }
  }
  const HGLOBAL across = FilterPass(dib, width, sourceHeight, true, palette);
  const HGLOBAL scaled = across != nullptr ? FilterPass(across, width, height, false, palette) : nullptr;
  FreeDib(across);
  return scaled;
}

extern "C" HGLOBAL MyScaleDIB(HGLOBAL dib, int width, int height, DWORD flags) {
  if (width <= 0 || height <= 0) return nullptr;
  return (flags & kFilteredScale) != 0 ? FilteredScaleDib(dib, width, height) : BresenhamScaleDib(dib, width, height);
}

}  // namespace lanvik32
