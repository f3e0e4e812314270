#pragma once
// Sets the system colour slots to one desktop colour scheme for the scope's life: the highlight
// colour that names the scheme and the classic button face and shadow.
#include <array>

#include "platform/draw/gdi_types.h"
#include "platform/draw/system_colors.h"

namespace harrowg9::testing {

// Highlight colours whose probe (each channel + 10) names a scheme, and one that names none.
inline constexpr platform::COLORREF kOliveHighlight = platform::RGB(147, 160, 112);
inline constexpr platform::COLORREF kSilverHighlight = platform::RGB(178, 180, 191);
inline constexpr platform::COLORREF kBlueHighlight = platform::RGB(49, 106, 197);
inline constexpr platform::COLORREF kUnknownHighlight = platform::RGB(10, 36, 106);

class ColourSchemeScope {
 public:
  explicit ColourSchemeScope(platform::COLORREF highlight) {
    for (int slot = 0; slot < platform::kSystemColorCount; ++slot) saved_[slot] = platform::GetSysColor(slot);
    auto colours = saved_;
    colours[platform::COLOR_HIGHLIGHT] = highlight;
    colours[platform::COLOR_BTNFACE] = platform::RGB(236, 233, 216);
    colours[platform::COLOR_BTNSHADOW] = platform::RGB(172, 168, 153);
    platform::SetSystemColorTable(colours);
  }
  ~ColourSchemeScope() { platform::SetSystemColorTable(saved_); }
  ColourSchemeScope(const ColourSchemeScope&) = delete;
  ColourSchemeScope& operator=(const ColourSchemeScope&) = delete;

 private:
  std::array<platform::COLORREF, platform::kSystemColorCount> saved_{};
};

}  // namespace harrowg9::testing
