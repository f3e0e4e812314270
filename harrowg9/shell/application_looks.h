#pragma once
// The nine looks of the main window (commands 410-418): which of the ribbon's two drawing styles
// each uses and with which colours. The window applies the style; the id is kept by the
// application and in the profile, unchanged also when it names no look of the table.
#include <cstdint>

namespace harrowg9 {

// The ribbon's drawing styles: the flat one and the rounded, shaded one.
enum class RibbonArt { Flat, Shaded };

struct ApplicationLookStyle {
  RibbonArt art = RibbonArt::Shaded;
  // The style's own colours; false: the three below are not used.
  bool customColours = false;
  std::uint32_t primary = 0;  // 0xRRGGBB
  std::uint32_t secondary = 0;
  std::uint32_t tertiary = 0;
};

// The style of a look id; an id outside 410-418 gets the shaded style with its own colours.
ApplicationLookStyle LookStyleOf(int lookId);

// Keeps the id as the application's look and stores it in "Program"/"ApplicationLook".
void ApplyApplicationLook(int lookId);

}  // namespace harrowg9
