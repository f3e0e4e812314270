/*
 * Turns a drive number into a letter, has the disk service format it and folds the outcome into 1,
 * 2 or 0, with a message unless it succeeded or was dismissed.
 */
#include "common/format_drive.h"

#include "common/resource_strings.h"
#include "platform/base/last_error.h"
#include "platform/process/volume_format.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace {

constexpr platform::UINT kNotFormatted = 65103;
constexpr platform::UINT kDriveLetters = 26;

}  // namespace

int FormatDriveWithLabel(platform::HWND owner, platform::UINT drive, platform::BOOL quick, std::string_view label) {
  // Drive 2 gives 'C'; 26 and above give a NUL in place of a letter.
  const char letter = drive < kDriveLetters ? static_cast<char>('A' + drive) : '\0';
  const platform::VolumeFormatResult result =
      platform::FormatDriveVolume(letter, {.fileSystem = "vfat", .label = std::string(label), .quick = quick != 0});
  if (result.outcome == platform::VolumeFormatOutcome::kFormatted) return 1;
  // Taken before the message box, whose own calls could replace the error the caller reads.
  const platform::DWORD error = platform::GetLastError();
  if (result.outcome != platform::VolumeFormatOutcome::kCancelled) {
    platform::MessageBox(owner, LoadResString(kNotFormatted) + ".\n\n" + result.reason, LoadResString(kApplicationTitle),
                         platform::MB_OK | platform::MB_ICONSTOP);
  }
  platform::SetLastError(error);
  return result.outcome == platform::VolumeFormatOutcome::kNoService ? 0 : 2;
}
