/*
 * Loops until a backup path exists as the wanted kind, asking the user for a disc, a medium or
 * another drive in between. The path is tested again after each answer, so an OK alone never
 * counts as found, and a drive change rewrites the caller's string in place.
 */
#include "harrowg9/backupsets/media_prompt.h"

#include <cctype>
#include <optional>

#include "common/drives.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "controls/backup_drive_question.h"
#include "harrowg9/disc/cd_prompt.h"
#include "platform/base/display_path.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kLocateBackupText = 48518;

bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) != 0;
}

// The chosen drive's letter in place of the path's; false when none was chosen.
bool ChangeDrive(platform::HWND owner, std::string& path) {
  const std::optional<std::string> drive = AskBackupDrive(owner);
  if (!drive || drive->empty() || std::isalpha(static_cast<unsigned char>((*drive)[0])) == 0) return false;
  // Only the first character of the answer is used, so "F:" turns "E:\Sets" into "F:\Sets". The
  // caller must have checked that the path has a drive letter, because path[0] is overwritten
  // without a test.
  path[0] = (*drive)[0];
  return true;
}

}  // namespace

MediaWait WaitForBackupMedia(platform::HWND owner, const TaskScriptInfo& summary, std::string& path, int kind,
                             bool driveDialogForRemovable) {
  while (GetPathKind(path) != kind) {
    // Worked out anew in each round, because a change of drive can turn a removable path into a
    // disc path or into neither.
    bool onDisc = IsCdDrivePath(path);
    bool onRemovable = IsRemovableDrivePath(path);
    if (!onDisc && !onRemovable) {
      onDisc = summary.discTarget != 0;
      onRemovable = summary.removableTarget != 0;
    }
    if (!onDisc && !onRemovable) return MediaWait::kUnreachable;
    const bool letter = HasDriveLetter(path);
    if (driveDialogForRemovable && onRemovable && letter) {
      if (!ChangeDrive(owner, path)) return MediaWait::kCancelled;
      continue;
    }
    const std::string text = FormatResourceString(kLocateBackupText, platform::ToDisplayPath(path).c_str());
    if (!letter) {
      if (CCDPromt(owner, text, 0).DoModal() != platform::IDOK) return MediaWait::kCancelled;
      continue;
    }
    const int answer = CCDChangeDrive(owner, text, path[0], onRemovable ? 1 : 0).DoModal();
    if (answer == kChangeDriveAnswer) {
      if (!ChangeDrive(owner, path)) return MediaWait::kCancelled;
    } else if (answer != platform::IDOK) {
      return MediaWait::kCancelled;
    }
  }
  return MediaWait::kFound;
}

}  // namespace harrowg9
