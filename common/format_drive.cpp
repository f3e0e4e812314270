#include "common/format_drive.h"

#include "platform/base/last_error.h"
#include "platform/base/volumes.h"

int FormatDriveWithLabel(platform::HWND, platform::UINT drive, platform::BOOL, std::string_view label) {
  constexpr platform::UINT kDriveLetters = 26;
  if (drive >= kDriveLetters) {
    platform::SetLastError(platform::ERROR_INVALID_DRIVE);
    return 0;
  }
  return platform::FormatDriveMedia(static_cast<char>('A' + drive), label) ? 1 : 0;
}
