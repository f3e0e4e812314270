#include "common/format_drive.h"

#include "platform/base/last_error.h"

int FormatDriveWithLabel(platform::HWND, platform::UINT, platform::BOOL, std::string_view) {
  platform::SetLastError(platform::ERROR_NOT_SUPPORTED);
  return 0;
}
