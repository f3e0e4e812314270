/*
 * Brings one backup set from the place its catalog names to a chosen folder, to a disc recorder or
 * into a mail, after checks that can end the command before any file is copied. TransferBackupSet
 * makes sure the catalog's entries are loaded, puts path and volume range into a SetSource and
 * waits for the media. A copy or move runs CopySet with a SetCopier, which holds the progress
 * window and remembers what was copied; a burn or mail takes its file list from ListSetFiles. A
 * move deletes its sources after a complete copy and passes the target to UpdateCatalog last.
 */
#include "harrowg9/backupsets/transfer_backup_set.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "common/drives.h"
#include "common/file_copy_helpers.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/backupsets/catalog_command_frame.h"
#include "harrowg9/backupsets/media_prompt.h"
#include "harrowg9/backupsets/set_entry_names.h"
#include "harrowg9/backupsets/set_transfer_ends.h"
#include "harrowg9/backupsets/update_catalog.h"
#include "controls/choose_folder.h"
#include "controls/shell_progress_dlg.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/progress_sink.h"
#include "records/archive_entry.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kIncompleteText = 92;
constexpr platform::UINT kRemoteBackupText = 121;
constexpr platform::UINT kTransferFailedText = 124;
constexpr platform::UINT kMissingText = 125;
constexpr platform::UINT kInsertDiskText = 610;
constexpr platform::UINT kMovingTitleLine = 43993;
constexpr platform::UINT kMovingCancelText = 43994;
constexpr platform::UINT kMovingTitle = 43995;
constexpr platform::UINT kCopyingTitleLine = 43996;
constexpr platform::UINT kCopyingCancelText = 43997;
constexpr platform::UINT kCopyingTitle = 43998;
constexpr platform::UINT kFolderTitle = 47996;
constexpr platform::UINT kNoBurnerText = 48010;
constexpr platform::UINT kCopyFailedText = 48525;
constexpr platform::UINT kMoveFailedText = 48527;
constexpr platform::UINT kMediaMoveText = 48530;
constexpr platform::UINT kMultiVolumeArchiveText = 48531;
constexpr platform::UINT kCopyingLine = 48532;
constexpr platform::UINT kMovingLine = 48533;
constexpr platform::UINT kMultiVolumeText = 48534;
constexpr platform::UINT kNoFilesText = 65077;
constexpr char kCopySection[] = "Copy";
constexpr char kCopyFolderKey[] = "Dir";
constexpr platform::UINT kStop = platform::MB_OK | platform::MB_ICONSTOP;
constexpr platform::UINT kInformation = platform::MB_OK | platform::MB_ICONINFORMATION;

// Judges the path itself, while WritesToMedia judges the task's settings. The two can differ, for
// instance when a task that writes to disc has its set on a hard disk, and TransferBackupSet tests
// that combination.
bool OnMediaDrive(const std::string& path) { return IsCdDrivePath(path) || IsRemovableDrivePath(path); }
bool WritesToMedia(const TaskScriptInfo& summary) { return summary.discTarget != 0 || summary.removableTarget != 0; }

// A set with first 1 and last 3 spans volumes; one with first 1 and last 1 does not.
bool SpansVolumes(const ZifRunCounters& volumes) { return volumes.last > volumes.first; }

// Compares without regard to case or a trailing backslash, so "D:\Sets\" and "d:\sets" are the
// same. The sizes must be compared first, because std::equal reads as many characters from the
// right string as the left one has. The casts are needed because std::tolower is undefined for
// negative char values.
bool SamePath(const std::string& a, const std::string& b) {
  const std::string left = RemoveTrailingBackslash(a);
  const std::string right = RemoveTrailingBackslash(b);
  return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The progress window as the copy helper reports to it.
class ProgressWindowSink : public platform::ProgressSink {
 public:
  explicit ProgressWindowSink(CShellProgressDlg& window) : window_(window) {}
  void SetText(std::string_view line) override { window_.SetLine(2, std::string(line).c_str(), platform::TRUE); }
  void SetPercent(int percent) override {
    // The clamp comes before the cast, since a negative percentage would turn into a huge unsigned
    // number.
    window_.SetProgress(static_cast<platform::DWORD>(platform::ClampPercent(percent)), 100);
  }
  bool IsCancelled() override { return window_.HasUserCancelled(); }

 private:
  CShellProgressDlg& window_;
};

// kSkipped means that the user saw the failure and chose to go on; kStopped ends the whole run.
enum class FileOutcome { kCopied, kSkipped, kStopped };

// One copy or move of a set's files into a folder, with its progress window.
class SetCopier {
 public:
  SetCopier(const CatalogCommandFrame& frame, bool move, const std::string& catalogName)
      : frame_(frame), move_(move), sink_(progress_) {
    const std::string& task = frame.TaskName();
    progress_.SetTitle(LoadResString(move ? kMovingTitle : kCopyingTitle).c_str());
    progress_.SetCancelMsg(LoadResString(move ? kMovingCancelText : kCopyingCancelText).c_str());
    progress_.SetLine(1,
                      FormatResourceString(move ? kMovingTitleLine : kCopyingTitleLine, catalogName.c_str(), task.c_str())
                          .c_str(),
                      platform::FALSE);
    // context_ points at sink_ and sink_ refers to progress_, all members of this object, so a
    // SetCopier must stay where it was constructed and not be copied or moved.
    context_.progress = &sink_;
    progress_.Start(frame.Owner());
    progress_.SetProgress(0, 100);
  }
  ~SetCopier() { progress_.Stop(); }

  // Item `item` of `count` (from 1).
  FileOutcome Copy(const std::string& source, const std::string& target, unsigned item, unsigned count) {
    progress_.SetLine(2, FormatResourceString(move_ ? kMovingLine : kCopyingLine, platform::ToDisplayPath(source).c_str()).c_str(),
                      platform::TRUE);
    context_.item = item;
    context_.itemCount = count;
    // Only a result of 1 counts as copied. Folders and files are remembered apart, because
    // DeleteSources deletes files but merely tries to remove folders. The source is still there at
    // this point, even in a move.
    if (CopyItemWithProgress(source, target, false, &context_) == 1) {
      if (GetPathKind(source) == PATH_FOLDER)
        copiedFolders_.push_back(source);
      else
        copiedFiles_.push_back(source);
      return FileOutcome::kCopied;
    }
    // A cancelled copy also fails, so this test comes before Skip; otherwise a user who had just
    // cancelled would be asked whether to go on.
    if (context_.cancelled || progress_.HasUserCancelled()) return FileOutcome::kStopped;
    return Skip(source);
  }

  // A name that may not be copied: the same question as a failed copy.
  FileOutcome Skip(const std::string& name) {
    if (frame_.Show(FormatResourceString(move_ ? kMoveFailedText : kCopyFailedText, platform::ToDisplayPath(name).c_str()),
                    platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) != platform::IDOK)
      return FileOutcome::kStopped;
    ++skipped_;
    return FileOutcome::kSkipped;
  }

  bool Cancelled() { return progress_.HasUserCancelled(); }
  int Skipped() const { return skipped_; }
  std::size_t CopiedCount() const { return copiedFiles_.size(); }

  // A move's last step, once every file is at the target: the sources go, then the folders
  // below `setFolder` that they leave empty, deepest first, and `setFolder` itself when empty.
  void DeleteSources(const std::string& setFolder) {
    // A set, because many files share the same parent folders and each folder needs just one
    // removal.
    std::set<std::string> folders(copiedFolders_.begin(), copiedFolders_.end());
    for (const std::string& file : copiedFiles_) {
      if (!platform::DeleteFile(file)) frame_.LogFailure(FormatText("Failed to delete %s", platform::ToDisplayPath(file).c_str()));
      // Climbs from the file's folder until the path is no longer than setFolder. With setFolder
      // "D:\Set", the file "D:\Set\a\b\f.txt" adds "D:\Set\a\b" and "D:\Set\a". An empty
      // setFolder, as passed for a ZIP set, adds nothing, so the folder that held the archive is
      // left alone.
      for (std::string folder = GetFolderPart(file); folder.size() > setFolder.size() && !setFolder.empty();
           folder = GetFolderPart(folder))
        folders.insert(folder);
    }
    std::vector<std::string> deepestFirst(folders.begin(), folders.end());
    // A subfolder's path is longer than its parent's, so sorting by length is enough: "D:\Set\a\b"
    // with 10 characters goes before "D:\Set\a" with 8. In the other order the parent would still
    // hold its subfolder and could not be removed.
    std::sort(deepestFirst.begin(), deepestFirst.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // The result is ignored on purpose of the rule above: a folder that still holds other files
    // cannot be removed and simply stays.
    for (const std::string& folder : deepestFirst) platform::RemoveDirectory(folder);
    if (!setFolder.empty()) platform::RemoveDirectory(setFolder);
  }

 private:
  const CatalogCommandFrame& frame_;
  bool move_;
  CShellProgressDlg progress_;
  ProgressWindowSink sink_;
  CopyContext context_;
  int skipped_ = 0;
  std::vector<std::string> copiedFiles_;
  std::vector<std::string> copiedFolders_;
};

// Entries are records of fixed size, so entry 2 starts at byte 2 * kArchiveEntrySize. The entry
// block must be loaded and index must be below entryCount; neither is checked here.
ArchiveEntry EntryAt(const ArchiveListing& listing, std::size_t index) {
  return ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
      listing.entryBlock->data() + index * kArchiveEntrySize, kArchiveEntrySize));
}

// Entry names may end in a backslash, which is dropped so that the path can be looked up and
// copied like a file's. A lone backslash is kept.
std::string WithoutTrailingBackslash(std::string path) {
  if (path.size() > 1 && path.back() == '\\') path.pop_back();
  return path;
}

// Waits for `source` on the set's next volumes; false when the command ended.
bool FindOnVolumes(const CatalogCommandFrame& frame, const std::string& source, const ZifRunCounters& volumes,
                   int& volume) {
  while (GetPathKind(source) == PATH_MISSING) {
    if (volume >= volumes.last) {
      frame.ShowString(kIncompleteText, kStop);
      return false;
    }
    ++volume;
    const unsigned number = static_cast<unsigned>(volume);
    const std::string label = FormatText("%s %03u", frame.Summary()->volumeLabel.c_str(), number);
    if (frame.Show(FormatResourceString(kInsertDiskText, number, label.c_str()),
                   platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) != platform::IDOK)
      return false;
  }
  return true;
}

// Holds a reference to the listing, so the listing must outlive it. TransferBackupSet keeps a
// shared_ptr to it for the whole command.
struct SetSource {
  const ArchiveListing& listing;
  std::string path;  // the archive, or the plain-copy set's folder, where it was found
  ZifRunCounters volumes;
  bool plainCopies = false;
};

// The set's files for a burn or a mail, in catalog order; nullopt when the command ended.
std::optional<std::vector<std::string>> ListSetFiles(const CatalogCommandFrame& frame, const SetSource& set) {
  // A ZIP set is one file, so its catalog entries, which name the archive's contents, are not
  // looked up on disk.
  if (!set.plainCopies) return std::vector<std::string>{set.path};
  std::vector<std::string> files;
  int volume = set.volumes.first;
  for (std::size_t i = 0; i < static_cast<std::size_t>(set.listing.entryCount); ++i) {
    const ArchiveEntry entry = EntryAt(set.listing, i);
    const std::string name = entry.name.data();
    if (!IsNameBelowFolder(name)) {
      if (frame.Show(FormatResourceString(kCopyFailedText, platform::ToDisplayPath(name).c_str()),
                     platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) != platform::IDOK)
        return std::nullopt;
      // OK leaves this name out of the list and goes on; Cancel gives nullopt, which callers must
      // tell apart from an empty list.
      continue;
    }
    const std::string source = WithoutTrailingBackslash(JoinPath(set.path, name));
    if (!FindOnVolumes(frame, source, set.volumes, volume)) return std::nullopt;
    files.push_back(source);
  }
  return files;
}

// Only kComplete lets a move delete its sources. kIncomplete means that the walk reached the end
// but at least one file was skipped.
enum class CopyEnd { kComplete, kIncomplete, kStopped };

// For a ZIP set target is the full path of the new archive; for a plain-copy set it is the folder
// under which the entries' relative names are rebuilt.
CopyEnd CopySet(const CatalogCommandFrame& frame, SetCopier& copier, const SetSource& set, const std::string& target) {
  if (!set.plainCopies) {
    switch (copier.Copy(set.path, target, 1, 1)) {
      case FileOutcome::kCopied: return CopyEnd::kComplete;
      case FileOutcome::kSkipped: return CopyEnd::kIncomplete;
      case FileOutcome::kStopped: return CopyEnd::kStopped;
    }
  }
  const unsigned count = static_cast<unsigned>(set.listing.entryCount);
  int volume = set.volumes.first;
  for (unsigned i = 0; i < count; ++i) {
    const ArchiveEntry entry = EntryAt(set.listing, i);
    const std::string name = entry.name.data();
    FileOutcome outcome;
    // The name is joined to both the source and the target folder, so one that does not lie below
    // a folder is refused before either path is built. It counts as skipped, which also keeps a
    // move from deleting anything.
    if (!IsNameBelowFolder(name)) {
      outcome = copier.Skip(name);
    } else {
      const std::string source = WithoutTrailingBackslash(JoinPath(set.path, name));
      if (!FindOnVolumes(frame, source, set.volumes, volume)) return CopyEnd::kStopped;
      outcome = copier.Copy(source, WithoutTrailingBackslash(JoinPath(target, name)), i + 1, count);
    }
    // The window is asked again even after a successful copy, so a Cancel pressed during the last
    // file still ends as kStopped and a move keeps its sources.
    if (outcome == FileOutcome::kStopped || copier.Cancelled()) return CopyEnd::kStopped;
  }
  return copier.Skipped() == 0 ? CopyEnd::kComplete : CopyEnd::kIncomplete;
}

// The chosen folder, remembered for the next time; empty when cancelled.
std::string AskTargetFolder(platform::HWND owner) {
  const std::string start = platform::GetProfileString(kCopySection, kCopyFolderKey, "");
  const std::string folder = ChooseFolder(owner, LoadResString(kFolderTitle), start, true);
  // A cancelled choice leaves the folder stored earlier in place.
  if (!folder.empty()) platform::WriteProfileString(kCopySection, kCopyFolderKey, folder.c_str());
  return folder;
}

}  // namespace

void TransferBackupSet(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                       platform::HTREEITEM taskItem, TransferMode mode) {
  const std::shared_ptr<CCatalogItem> catalog = tree.GetRecord(catalogItem);
  CatalogCommandFrame frame(owner, tree.GetRecord(taskItem).get());
  if (!frame.Held()) return;
  const TaskScriptInfo* summary = frame.Summary();
  if (summary != nullptr && summary->remoteKind != 0) return void(frame.ShowString(kRemoteBackupText, kStop));
  const std::shared_ptr<ArchiveListing> listing = catalog ? catalog->m_pArchiveListing : nullptr;
  // Entries are read when first needed. Whether this worked shows in entryBlock, which the next
  // check tests. A catalog without entries passes that check and gets its own message further
  // down.
  if (listing && listing->entriesPresent != 0 && listing->entryBlock == nullptr)
    ReadZifEntries(catalog->m_strCatalogPath, *listing);
  if (summary == nullptr || !listing || (listing->entriesPresent != 0 && listing->entryBlock == nullptr))
    return void(frame.ShowString(kTransferFailedText, kStop));
  const bool move = mode == TransferMode::kMove;
  const bool toFolder = mode == TransferMode::kCopy || move;
  // Refused before the folder question, because the last step of a move deletes the sources.
  if (move && WritesToMedia(*summary)) return void(frame.ShowString(kMediaMoveText, kStop));
  std::string folder;
  if (toFolder) {
    folder = AskTargetFolder(owner);
    if (folder.empty()) return;
  } else if (mode == TransferMode::kBurn && !HasDiscRecorder()) {
    return void(frame.ShowString(kNoBurnerText, kStop));
  }
  SetSource set{*listing, listing->archivePath, {}, summary->archiveFormat == kPlainCopies};
  ReadZifHeader(catalog->m_strCatalogPath, std::nullopt, nullptr, &set.volumes);
  if (!OnMediaDrive(set.path) && WritesToMedia(*summary) && SpansVolumes(set.volumes))
    return void(frame.ShowString(kMultiVolumeText, kStop));

  switch (WaitForBackupMedia(owner, *summary, set.path, set.plainCopies ? PATH_FOLDER : PATH_FILE)) {
    case MediaWait::kFound:
      break;
    case MediaWait::kUnreachable:
      return void(frame.Show(FormatResourceString(kMissingText, platform::ToDisplayPath(set.path).c_str()), kStop));
    case MediaWait::kCancelled:
      return;
  }
  if (listing->entriesPresent == 0 || listing->entryCount <= 0) return void(frame.ShowString(kNoFilesText, kInformation));
  // A plain-copy set can go on from disk to disk, since FindOnVolumes asks for the next one.
  // CopySet copies a ZIP set as one file, so an archive on several volumes is refused here.
  if (!set.plainCopies && toFolder && OnMediaDrive(set.path) && SpansVolumes(set.volumes))
    return void(frame.ShowString(kMultiVolumeArchiveText, kInformation));

  if (!toFolder) {
    const std::optional<std::vector<std::string>> files = ListSetFiles(frame, set);
    if (!files) return;
    if (mode == TransferMode::kMail)
      MailSetFiles(frame, *files);
    else
      BurnSetFiles(frame, *files);
    return;
  }

  // With "E:\Store" chosen, the archive "D:\Backup\a.zip" becomes "E:\Store\a.zip", while a
  // plain-copy set's files go straight below "E:\Store". After a move the same value is recorded
  // as the set's new path.
  const std::string target = set.plainCopies ? folder : JoinPath(folder, GetFileNamePart(set.path));
  // Copying a set onto itself would truncate its files, and a move would then delete them.
  if (SamePath(target, set.path))
    return void(frame.Show(FormatText("The backup is already in \"%s\".", platform::ToDisplayPath(folder).c_str()), kStop));
  CopyEnd end;
  {
    // The inner block ends the copier's life, and with it the progress window, before FinishCopy,
    // FinishMove or UpdateCatalog runs.
    SetCopier copier(frame, move, catalog->m_strCatalogName);
    end = CopySet(frame, copier, set, target);
    if (move && end == CopyEnd::kComplete) copier.DeleteSources(set.plainCopies ? set.path : std::string());
    if (move && end != CopyEnd::kComplete)
      frame.Show(FormatText("The backup was not moved: the %u file(s) copied to \"%s\" stay there, and the backup and "
                            "its catalog remain at \"%s\".",
                            static_cast<unsigned>(copier.CopiedCount()), folder.c_str(), set.path.c_str()),
                 kInformation);
  }
  // A stopped copy ends without a closing step, but a copy with skipped files still reaches
  // FinishCopy. A move goes on to the catalog only when it is complete, as its sources are gone
  // only then.
  if (end == CopyEnd::kStopped && !move) return;
  if (!move) return void(FinishCopy(frame));
  if (end != CopyEnd::kComplete) return;
  FinishMove(frame);
  UpdateCatalog(tree, owner, catalogItem, taskItem, target);
}

}  // namespace harrowg9
