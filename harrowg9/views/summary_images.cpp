/*
 * Paints the summary's pictures into one wide strip in memory and turns the strip into an image
 * list. PictureAt gives an index its shape and colour, Covers decides for one pixel whether the
 * shape fills it, and MakeSummaryImages runs both over cells laid side by side. Pixels no shape
 * covers keep the mask colour and become transparent. The position in the strip is the image
 * index, so the numbers in PictureAt must stay in step with those GetRunStatusImage returns.
 */
#include "harrowg9/views/summary_images.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "harrowg9/views/summary_view.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/image_lists.h"

namespace harrowg9 {
namespace {

constexpr int kSize = 16;
// Red and blue are equal here, so the value reads the same as a 0xRRGGBB pixel and as a colour
// reference with the bytes reversed. A picture must not use this colour, or it would vanish.
constexpr std::uint32_t kMask = 0xFF00FF;  // magenta, the list's mask colour

enum class Shape { Dot, Box, Clock, Hourglass, Tick, Cross, Bar, Triangle };

struct Picture {
  Shape shape;
  std::uint32_t colour;  // 0xRRGGBB
};

// What each index shows; the ones the summary does not use are plain dots.
Picture PictureAt(int index) {
  switch (index) {
    case 0: return {Shape::Cross, 0xD02020};
    case 2: return {Shape::Hourglass, 0x2060C0};
    case 4: return {Shape::Tick, 0x20A040};
    case 5: return {Shape::Dot, 0xE0B020};
    case 7: return {Shape::Bar, 0x808080};
    case 13: return {Shape::Box, 0x3070B0};
    case 17: return {Shape::Clock, 0x406080};
    case 20: return {Shape::Triangle, 0xE07020};
    case 21: return {Shape::Box, 0xE07020};
    default: return {Shape::Dot, 0xA0A0A0};
  }
}

bool Covers(Shape shape, int x, int y) {
  // The centre of 16 pixels lies between 7 and 8; doubling keeps it whole, with x = 7 giving -1
  // and x = 8 giving 1. Squared radii are doubled too: 100 means 5 pixels and 196 means 7.
  const int dx = 2 * x - 15, dy = 2 * y - 15;  // doubled offsets from the centre
  const int radius2 = dx * dx + dy * dy;
  switch (shape) {
    case Shape::Dot: return radius2 <= 100;
    case Shape::Box: return x >= 2 && x <= 13 && y >= 3 && y <= 12 && (y == 3 || y == 12 || x == 2 || x == 13 || y == 6);
    case Shape::Clock: return (radius2 <= 196 && radius2 >= 132) || (x == 7 && y >= 4 && y <= 8) || (y == 8 && x >= 7 && x <= 11);
    // The slanted sides narrow towards the middle: row 3 covers x from 3 to 12, row 7 just 7 and
    // 8.
    case Shape::Hourglass: return y >= 2 && y <= 13 && (y == 2 || y == 13 || std::abs(dx) <= std::abs(dy) + 1);
    // Two neighbouring diagonals thicken each stroke; the short one runs from (2,5) to (6,9),
    // where the long one rises to (13,2).
    case Shape::Tick: return (y - x == 3 && x >= 2 && x <= 6) || (x + y == 15 && x >= 6 && x <= 13) ||
                             (y - x == 4 && x >= 2 && x <= 6) || (x + y == 16 && x >= 6 && x <= 13);
    case Shape::Cross: return x >= 2 && x <= 13 && (std::abs(x - y) <= 1 || std::abs(x + y - 15) <= 1);
    // A disc with its inside cut out except where |dy| is at most 2, which leaves a ring and a bar
    // on rows 7 and 8.
    case Shape::Bar: return radius2 <= 196 && !(radius2 <= 100 && std::abs(dy) > 2);
    // Row 2 covers x 7 and 8; row 13 covers 2 to 13.
    case Shape::Triangle: return y >= 2 && y <= 13 && std::abs(dx) <= y - 1;
  }
  return false;
}

}  // namespace

platform::HIMAGELIST MakeSummaryImages() {
  const int width = kSize * kSummaryImageCount;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * kSize), kMask);
  for (int index = 0; index < kSummaryImageCount; ++index) {
    // Each cell starts index * 16 pixels into a row, so the third picture (index 2) begins at x =
    // 32.
    const Picture picture = PictureAt(index);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (Covers(picture.shape, x, y)) pixels[static_cast<std::size_t>(y * width + index * kSize + x)] = picture.colour;
  }
  const platform::HBITMAP strip = platform::CreateBitmap(width, kSize, 1, 32, pixels.data());
  if (strip == nullptr) return nullptr;
  platform::HIMAGELIST list = platform::ImageList_Create(kSize, kSize, platform::ILC_COLOR32 | platform::ILC_MASK,
                                                         kSummaryImageCount, 10);
  // A negative result means the strip was not added; the list is destroyed so that the caller gets
  // null and not an empty list.
  if (list != nullptr && platform::ImageList_AddMasked(list, strip, 0xFF00FF) < 0) {
    platform::ImageList_Destroy(list);
    list = nullptr;
  }
  // The image list keeps its own copy of the pixels, so the strip is deleted on success and on
  // failure.
  platform::DeleteObject(strip);
  return list;
}

}  // namespace harrowg9
