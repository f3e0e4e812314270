/*
 * Turns the catalog names in a task's job file into rows for the restore wizard, then carries the
 * chosen row into the wizard's record. ListRestoreSessions tests each named file on disk and, if
 * it is usable, looks for its node in the task tree, so a row is restorable only when both are
 * found. ApplyChoice relies on the states and records kept in those rows and does not look at the
 * disk again. A group row stands for the rows whose parent is its index.
 */
#include "harrowg9/wizards/restore_sessions.h"

#include "common/number_formatting.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/wizards/restore_wizard_messages.h"
#include "platform/base/file_lock.h"
#include "platform/base/files.h"
#include "platform/base/times.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kBackupSetText = 47992;
constexpr platform::UINT kMissingText = 44099;
constexpr platform::UINT kDamagedText = 44100;
constexpr platform::UINT kOkText = 44101;
constexpr platform::UINT kLockedText = 44102;
constexpr platform::UINT kIncompleteText = 44103;
constexpr platform::UINT kCannotRestoreText = 146;
constexpr platform::UINT kSetCannotRestoreText = 4025;

// Both conditions count: type 2 with versions 0 gives a flat list, and so does type 4 whatever its
// versions.
bool KeepsEveryVersion(const TaskScriptInfo& info) {
  return info.backupType >= 1 && info.backupType <= 3 && info.versions != 0;
}

// Empty or missing files come first; a file someone else holds locked, or one we may not
// read, cannot be restored now.
int CatalogFileState(const std::string& path) {
  platform::ULONGLONG size = 0;
  // A folder at this path counts as missing too.
  if (GetPathKindAndSize64(path, &size) != PATH_FILE) return kSessionMissing;
  if (size == 0) return kSessionEmpty;
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, 0, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return kSessionLocked;
  // The lock is only a probe. The handle is closed at once, so the answer holds for the moment of
  // listing, not for the later restore.
  const bool free = platform::TryLockWholeFile(file, true);
  platform::CloseHandle(file);
  return free ? kSessionRestorable : kSessionLocked;
}

// The leading space is part of the result; a time that cannot be converted gives an empty string.
std::string BackupTimeText(const platform::FILETIME& time) {
  platform::FILETIME local{};
  platform::SYSTEMTIME parts{};
  if (!platform::FileTimeToLocalFileTime(&time, &local) || !platform::FileTimeToSystemTime(&local, &parts)) return {};
  return " " + FormatSystemTimeText(parts);
}

// Needs a row whose record is set. Without a listing the row reads as incomplete and has no time
// or count, but its state stays restorable.
void DescribeRestorable(SessionRow& row) {
  const ArchiveListing* listing = row.record->m_pArchiveListing.get();
  const bool complete = listing != nullptr && listing->entriesPresent != 0;
  row.statusId = complete ? kOkText : kIncompleteText;
  if (listing == nullptr) return;
  row.timeText = BackupTimeText(listing->listingTime);
  row.marker = listing->macro != 0;
  row.filesText = std::to_string(listing->entryCount);
}

}  // namespace

// The first match wins: a remote target that is also removable gets 3, not 1.
int SessionImageIndex(const TaskScriptInfo& info) {
  if (info.remoteKind != 0) return 3;
  if (info.removableTarget != 0) return 1;
  if (info.discTarget != 0) return 2;
  return 0;
}

// Empty parts between bars are skipped. "A||B" gives A and B at rows 0 and 1 with parent -1; when
// grouped, the group takes row 0 and they follow at 1 and 2 with parent 0.
SessionRows ListRestoreSessions(const TaskScriptInfo& info, const std::string& taskName,
                                const CharrowgleamTreeView& tree, platform::HTREEITEM taskItem) {
  SessionRows result;
  result.grouped = KeepsEveryVersion(info);
  const int image = SessionImageIndex(info);
  int group = -1;
  std::string::size_type start = 0;
  while (start < info.catalogNames.size()) {
    std::string::size_type end = info.catalogNames.find('|', start);
    if (end == std::string::npos) end = info.catalogNames.size();
    const std::string name = info.catalogNames.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    // The group row waits for the first real name, so a job without names yields no rows and
    // selected stays -1.
    if (result.grouped && group < 0) {
      SessionRow row;
      row.name = LoadResString(kBackupSetText);
      row.image = image;
      row.state = kSessionGroup;
      result.rows.push_back(row);
      group = result.selected = 0;
    }
    SessionRow row;
    row.name = name;
    row.image = image;
    row.parent = group;
    row.state = CatalogFileState(MakeBackupSetFilePath(taskName, name));
    if (row.state == kSessionRestorable) {
      row.record = tree.GetRecord(tree.FindCatalogItemByPath(taskItem, name));
      if (!row.record) row.state = kSessionNoNode;
    }
    switch (row.state) {
      case kSessionMissing: row.statusId = kMissingText; break;
      case kSessionEmpty:
      case kSessionNoNode: row.statusId = kDamagedText; break;
      case kSessionLocked: row.statusId = kLockedText; break;
      default:
        DescribeRestorable(row);
        // The size before the push is this row's own index; a later restorable row overwrites it.
        if (!result.grouped) result.selected = static_cast<int>(result.rows.size());
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

// The row index must be in range, or at() throws. A single session leaves sessionArchives empty;
// only a set fills it, in step with sessionListings.
int ApplyChoice(ExtractWizardData& data, const SessionRows& rows, int row, platform::HWND owner) {
  data.sessionArchives.clear();
  data.sessionListings.clear();
  const SessionRow& chosen = rows.rows.at(static_cast<std::size_t>(row));
  if (chosen.state == kSessionRestorable) {
    data.catalogPath = chosen.record->m_strCatalogPath;
    data.sessionCount = 1;
    data.sessionListings = {chosen.record->m_pArchiveListing};
    data.currentListing = chosen.record->m_pArchiveListing;
    data.catalogItem = chosen.record;
    return 1;
  }
  if (chosen.state != kSessionGroup) {
    ShowWizardMessage(owner, kCannotRestoreText, platform::MB_ICONSTOP);
    return 0;
  }
  std::vector<const SessionRow*> children;
  for (const SessionRow& child : rows.rows) {
    if (child.parent != row) continue;
    // One unusable child refuses the whole set, before any of the set's values are written.
    if (child.state != kSessionRestorable) {
      ShowWizardMessage(owner, kSetCannotRestoreText, platform::MB_ICONSTOP);
      return 0;
    }
    children.push_back(&child);
  }
  if (children.empty()) return 0;
  data.sessionCount = static_cast<int>(children.size());
  for (const SessionRow* child : children) {
    data.sessionListings.push_back(child->record->m_pArchiveListing);
    data.sessionArchives.push_back(child->name);
  }
  // The record starts at the set's first archive.
  data.catalogPath = children.front()->record->m_strCatalogPath;
  data.catalogItem = children.front()->record;
  return 1;
}

}  // namespace harrowg9
