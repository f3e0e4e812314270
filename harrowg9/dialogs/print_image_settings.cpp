/*
 * Carries the image print choices between the settings store and the viewer's settings block,
 * turning radio indexes into button ids and back. Values are brought into range on loading; saving
 * writes the scales as the block holds them.
 */
#include "harrowg9/dialogs/print_image_settings.h"

#include <algorithm>

#include "harrowg9/dialogs/settings_table.h"

namespace harrowg9 {
namespace {

// 3704 - 3701 + 1 = 4, which relies on the ids being consecutive, as do the conversions below:
// index 2 gives 3703.
constexpr int kPlacementCount = kPrintImageScale - kPrintImageBestFit + 1;

// Clamps before narrowing: 70000 becomes 100, where a bare cast to 16 bits would give 4464.
std::uint16_t ScaleInRange(int scale) {
  return static_cast<std::uint16_t>(std::clamp(scale, kMinPrintScale, kMaxPrintScale));
}

}  // namespace

std::uint16_t PrintImageOptionFromIndex(int index) {
  if (index < 0 || index >= kPlacementCount) return kPrintImageBestFit;
  return static_cast<std::uint16_t>(kPrintImageBestFit + index);
}

int PrintImageIndexFromOption(std::uint16_t option) {
  if (option < kPrintImageBestFit || option > kPrintImageScale) return 0;
  return option - kPrintImageBestFit;
}

void LoadImagePrintSettings(ViewerSettingsBlock& settings) {
  using namespace settings;
  settings.PrintImageOption = PrintImageOptionFromIndex(ReadSetting(kOption));
  settings.PrintScaleX = ScaleInRange(ReadSetting(kScaleX));
  settings.PrintScaleY = ScaleInRange(ReadSetting(kScaleY));
  settings.PrintHeader = static_cast<std::uint32_t>(ReadSetting(kHeader));
}

platform::BOOL SaveImagePrintSettings(const ViewerSettingsBlock& settings) {
  using namespace settings;
  // Stops at the first failed write; the values written before it stay in the store.
  const bool written = WriteSetting(kOption, PrintImageIndexFromOption(settings.PrintImageOption)) &&
                       WriteSetting(kScaleX, settings.PrintScaleX) && WriteSetting(kScaleY, settings.PrintScaleY) &&
                       WriteSetting(kHeader, static_cast<int>(settings.PrintHeader));
  return written ? platform::TRUE : platform::FALSE;
}

}  // namespace harrowg9
