#pragma once
// The disc dialogs (erase, eject, format, drive information, and the kit's full-disc prompt),
// reached through functions a program with windows installs; without them there is no dialog.
#include <functional>
#include <string>

#include "harrowg9/core/setting.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// The writer last chosen in each dialog's list.
inline constexpr Setting kEraseDriveSetting{.section = "Erase", .key = "Drive"};
inline constexpr Setting kEjectDriveSetting{.section = "Eject", .key = "Drive"};
inline constexpr Setting kFormatDriveSetting{.section = "Format", .key = "Drive"};
inline constexpr Setting kDeviceDriveSetting{.section = "Devive", .key = "Drive"};

// What the format dialog's OK chose.
struct FormatDriveChoice {
  int listIndex = -1;
  int driveNumber = -1;  // 0 for A:
};

struct DiscCommandDialogs {
  // Kit only: erases writer n's disc.
  std::function<void(platform::HWND owner, int recorderIndex)> erase{};
  // Both back ends.
  std::function<void(platform::HWND owner, int recorderIndex)> eject{};
  // Both back ends: IDOK with the choice, or IDCANCEL. Empty texts keep the
  // dialog's own.
  std::function<int(platform::HWND owner, int recorderIndex, const std::string& caption, const std::string& okText,
                    FormatDriveChoice& choice)>
      format{};
  // Kit only.
  std::function<void()> deviceInfo{};
  // Kit only, from any thread: IDOK to look at the disc again, IDCANCEL to stop.
  std::function<int(platform::HWND owner, char driveLetter, int recorderIndex)> promptWithErase{};
};

void SetDiscCommandDialogs(DiscCommandDialogs dialogs);
const DiscCommandDialogs& CurrentDiscCommandDialogs();

}  // namespace harrowg9
