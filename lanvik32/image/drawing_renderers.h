#pragma once
// Drawings whose interpreters live above the image engine (vector formats) register how they
// render, so that loading a picture and converting to a metafile reach them by type code.
#include <cstdint>
#include <string_view>

#include "platform/draw/gdi_records.h"

namespace lanvik32 {

inline constexpr std::uint16_t kCgmTypeCode = 23;
inline constexpr std::uint16_t kWpgTypeCode = 24;

struct DrawingRenderers {
  // A bitmap of the preview area's size; null when the file does not load.
  platform::HBITMAP (*toBitmap)(std::string_view path) = nullptr;
  // A recording at the screen's size; null when the file does not load.
  platform::HMETAFILE (*toMetafile)(std::string_view path) = nullptr;
  // The recording written as a Windows metafile file: 1 or 0.
  int (*writeMetafile)(std::string_view path, std::string_view target) = nullptr;
};

void RegisterDrawingRenderers(std::uint16_t typeCode, const DrawingRenderers& renderers);
// Null for a code without renderers.
const DrawingRenderers* FindDrawingRenderers(std::uint16_t typeCode);

}  // namespace lanvik32
