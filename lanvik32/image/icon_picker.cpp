/*
 * Keeps the installed picker in one unowned pointer and ranks a set's images by closeness to a
 * wanted size.
 */
#include "lanvik32/image/icon_picker.h"

#include <cstdlib>

namespace lanvik32 {

namespace {
IconPicker* installed = nullptr;
}

void SetIconPicker(IconPicker* picker) { installed = picker; }
IconPicker* CurrentIconPicker() { return installed; }

int BestIconImage(const IconFile& set, int size) {
  int best = -1, bestDistance = 0, bestBits = 0;
  for (std::size_t i = 0; i < set.images.size(); ++i) {
    const IconImage& image = set.images[i];
    const int distance = std::abs(image.width - size) + std::abs(image.height - size);
    // For size 32, 48x48 and 16x16 are both 32 away, so depth decides; a full tie keeps the
    // earlier image.
    if (best < 0 || distance < bestDistance || (distance == bestDistance && image.bits > bestBits)) {
      best = static_cast<int>(i);
      bestDistance = distance;
      bestBits = image.bits;
    }
  }
  return best;
}

}  // namespace lanvik32
