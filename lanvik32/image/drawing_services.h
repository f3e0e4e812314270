#pragma once
// The vector drawings' services as the library's loading, conversion and clipboard functions
// reach them by type code (23 CGM, 24 WPG). The interpreters live above these functions, so each
// registers its entries when the library starts; a code without an interpreter has none.
#include <cstdint>
#include <string_view>

#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

namespace lanvik32 {

inline constexpr std::uint16_t kCgmType = 23;
inline constexpr std::uint16_t kWpgType = 24;

struct DrawingServices {
  // A screen-compatible bitmap of the preview area's size; null on failure.
  platform::HBITMAP (*bitmap)(std::string_view path) = nullptr;
  // The drawing recorded at the screen's size; null when nothing could be recorded.
  platform::HMETAFILE (*metafile)(std::string_view path) = nullptr;
  // The drawing as a Windows metafile file; the interpreter's result.
  int (*writeMetafile)(std::string_view path, std::string_view target) = nullptr;
  // The drawing on the clipboard for the owner; the interpreter's result.
  int (*copyToClipboard)(platform::HWND owner, std::string_view path) = nullptr;
};

void RegisterDrawingServices(std::uint16_t typeCode, const DrawingServices& services);
// Null for a code no interpreter registered.
const DrawingServices* FindDrawingServices(std::uint16_t typeCode);

}  // namespace lanvik32
