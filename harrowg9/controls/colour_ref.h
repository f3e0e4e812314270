/*
 * Packs red, green and blue bytes into one drawing colour and takes them out again.
 */
#pragma once
// Colours as the drawing side takes them: one 32-bit value 0x00BBGGRR.
#include "platform/base/win_types.h"

namespace harrowg9 {

using COLORREF = platform::DWORD;

// RGB(0x12, 0x34, 0x56) gives 0x00563412; GetBValue shifts that right by 16 and masks it back to
// 0x56.
constexpr COLORREF RGB(platform::BYTE red, platform::BYTE green, platform::BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr platform::BYTE GetRValue(COLORREF colour) { return static_cast<platform::BYTE>(colour & 0xFF); }
constexpr platform::BYTE GetGValue(COLORREF colour) { return static_cast<platform::BYTE>((colour >> 8) & 0xFF); }
constexpr platform::BYTE GetBValue(COLORREF colour) { return static_cast<platform::BYTE>((colour >> 16) & 0xFF); }

}  // namespace harrowg9
