#pragma once
// What the "Print Image" choices keep between uses: the placement, the two scaling factors and
// the header choice, in the settings block the viewer library prints from and in the settings
// store ("Print Options"). The store keeps the placement as the dialog's radio index (0-3), the
// block as that radio button's id (3701-3704).
#include <cstdint>

#include "platform/base/win_types.h"
#include "records/viewer_settings_block.h"

namespace harrowg9 {

inline constexpr std::uint16_t kPrintImageBestFit = 3701;
inline constexpr std::uint16_t kPrintImageStretchToPage = 3702;
inline constexpr std::uint16_t kPrintImageMargins = 3703;
inline constexpr std::uint16_t kPrintImageScale = 3704;
// The dialog's scaling factors: printed points per picture pixel.
inline constexpr int kMinPrintScale = 1;
inline constexpr int kMaxPrintScale = 100;

// An index that names none of the four buttons is best fit.
std::uint16_t PrintImageOptionFromIndex(int index);
// The radio index of a block's placement; best fit (0) for a value no button has.
int PrintImageIndexFromOption(std::uint16_t option);

// The stored choices into the block. A scaling factor outside the dialog's range takes the
// nearest bound, so a damaged store cannot print at a scale the dialog never offers.
void LoadImagePrintSettings(ViewerSettingsBlock& settings);
// The block's choices into the store; FALSE when the store cannot be written.
platform::BOOL SaveImagePrintSettings(const ViewerSettingsBlock& settings);

}  // namespace harrowg9
