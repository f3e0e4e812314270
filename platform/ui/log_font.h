#pragma once
// The 60-byte font record that the font picker edits and the viewer's settings block stores.
#include <cstring>
#include <string_view>

#include "platform/base/win_types.h"

namespace platform {

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONT) == 60, "stored in the viewer's settings block");

constexpr BYTE FIXED_PITCH = 1;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

// Copies a face name, cut to fit with its terminator.
inline void SetFaceName(LOGFONT& font, std::string_view name) {
  const std::size_t length = name.size() < LF_FACESIZE - 1 ? name.size() : LF_FACESIZE - 1;
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::memcpy(font.lfFaceName, name.data(), length);
}

}  // namespace platform
