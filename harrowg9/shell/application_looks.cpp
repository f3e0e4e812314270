/*
 * Translates look ids into ribbon styles through a fixed table, and records the chosen id in the
 * process state and the settings. Recording does not check the id against the table; an unknown
 * one meets its fallback only when its style is asked for.
 */
#include "harrowg9/shell/application_looks.h"

#include <array>

#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_table.h"

namespace harrowg9 {
namespace {

// The id of the table's first row. Rows follow id order, so moving or inserting one changes what
// stored ids mean.
constexpr int kFirstLook = 410;

// 410 plain; 411-414 the four flat colour schemes; 415-418 blue, black, silver and aqua.
constexpr std::array<ApplicationLookStyle, 9> kLooks = {{
    {RibbonArt::Flat, false, 0, 0, 0},
    {RibbonArt::Flat, true, 0xD6DBE9, 0x3C5A96, 0xF0C05A},
    {RibbonArt::Flat, true, 0xD4D0C8, 0x0A246A, 0xA6CAF0},
    {RibbonArt::Flat, true, 0xC3DAF9, 0x003399, 0xFFD68C},
    {RibbonArt::Flat, true, 0xEEEEF2, 0x3E3E42, 0x007ACC},
    {RibbonArt::Shaded, true, 0xBFDBFF, 0x15428B, 0xFFD75A},
    {RibbonArt::Shaded, true, 0x3A3A3A, 0xE8E8E8, 0xFFC84A},
    {RibbonArt::Shaded, true, 0xDDE1E6, 0x6A7280, 0xFFD75A},
    {RibbonArt::Shaded, true, 0x9FD8E8, 0x1C6E8C, 0xFFE08A},
}};

}  // namespace

ApplicationLookStyle LookStyleOf(int lookId) {
  // 414 gives row 4; 409 gives -1 and 419 gives 9, both outside the nine rows.
  const int index = lookId - kFirstLook;
  if (index < 0 || index >= static_cast<int>(kLooks.size())) return {RibbonArt::Shaded, false, 0, 0, 0};
  return kLooks[static_cast<std::size_t>(index)];
}

void ApplyApplicationLook(int lookId) {
  ApplicationLook = lookId;
  WriteSetting(settings::kApplicationLook, lookId);
}

}  // namespace harrowg9
