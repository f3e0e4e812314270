/*
 * Brings an exported task back in stages. The members are listed and checked, a name conflict is
 * settled, and script, job file and catalogs are unpacked into a private folder below the
 * temporary path. Archive backups wait there too, while plain copies are unpacked directly to
 * their destination. Once all this has succeeded, the queued moves put the files in place and the
 * tree gets its new item. One engine command structure serves all calls, so each step sets the
 * fields it needs and clears borrowed pointers afterwards.
 */
#include "harrowg9/taskimport/import_task_file.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "common/delete_file_list.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/shell_file_helpers.h"
#include "controls/shell_progress_dlg.h"
#include "controls/zip_progress_callbacks.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/taskimport/import_conflict.h"
#include "harrowg9/taskimport/import_members.h"
#include "harrowg9/taskimport/unique_names.h"
#include "harrowg9/taskimport/unzip_rename_callback.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_info.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"
#include "records/archive_entry.h"
#include "records/task_record.h"
#include "zipengine/test_zip_file.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kErrorOpeningText = 1039;
constexpr platform::UINT kInvalidExportText = 48125;
constexpr platform::UINT kBusyText = 65411;
constexpr platform::UINT kTitleText = 43988;
constexpr platform::UINT kCancellingText = 43989;
constexpr platform::UINT kCatalogsText = 44033;
constexpr platform::UINT kBackupsText = 44034;
constexpr int kCancelledByUser = 48;

// The engine takes its items as one text separated by spaces, so names are quoted to keep their
// own spaces.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// No names give an empty text, which Extract answers by doing nothing.
std::string QuotedList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += Quoted(name) + " ";
  return list;
}

// The engine's item progress, shown as the export shows it.
int UnzipItemProgress(const zipengine::UnzipItem* item, std::uint32_t percent, void* context) {
  return ZipItemProgressCallback(item != nullptr && item->memberName != nullptr ? item->memberName : "", percent,
                                 context);
}

// The export stores a run's copies under their full paths without the drive or share: each goes
// back to the same place below the folder it is unpacked into; anything else stays out.
struct CopiesTarget {
  std::string storedFolder;  // the run's folder as stored, with a trailing '\'
  std::string folder;        // where its copies go now
};

// "C:\Data\Docs" gives "Data\Docs\", and "\\server\share\Docs" gives "Docs\". The closing
// separator keeps "Data\Docs2" from matching later.
std::string StoredFolderOf(const std::string& folder) {
  std::string stored;
  if (folder.starts_with("\\\\")) {
    const std::size_t share = folder.find('\\', 2);
    const std::size_t rest = share == std::string::npos ? std::string::npos : folder.find('\\', share + 1);
    stored = rest == std::string::npos ? std::string() : folder.substr(rest + 1);
  } else {
    stored = folder.size() > 3 ? folder.substr(3) : std::string();
  }
  AddTrailingBackslash(stored);
  return stored;
}

// Returns 0 to unpack the member to the path written here, 1 to leave it out. With "Data\Docs\"
// stored, the member "Data\Docs\a\b.txt" goes to "a\b.txt" below the new folder.
int PlaceCopy(zipengine::UnzipItem* item, void* context) {
  const auto* target = static_cast<const CopiesTarget*>(context);
  const std::string member = item->memberName != nullptr ? item->memberName : "";
  if (member.size() <= target->storedFolder.size() ||
      !EqualsIgnoringCase(std::string_view(member).substr(0, target->storedFolder.size()), target->storedFolder))
    return 1;
  const std::string placed = JoinPath(target->folder, member.substr(target->storedFolder.size()));
  // The buffer needs room for the closing zero as well, so a path of exactly the buffer's size is
  // already too long.
  if (placed.size() >= sizeof(item->targetPath)) return 1;
  std::memcpy(item->targetPath, placed.c_str(), placed.size() + 1);
  return 0;
}

// A replaced task stays registered as running while the import works on it; the registration
// ends exactly once, however the import ends.
class RunRegistration {
 public:
  RunRegistration() = default;
  // A copy would send the finishing message a second time.
  RunRegistration(const RunRegistration&) = delete;
  RunRegistration& operator=(const RunRegistration&) = delete;
  ~RunRegistration() { End(); }

  // False when the task runs already.
  bool Begin(CharrowgleamTreeView& tree, std::shared_ptr<CCatalogItem> record) {
    const auto param = reinterpret_cast<platform::WPARAM>(record.get());
    // A refusal returns before anything is stored, so End then has nothing to send.
    if (platform::SendMessage(tree.GetSafeHwnd(), UM_TASK_STARTING, param, kRunRestore) == 0) return false;
    tree_ = &tree;
    // The record is held until End, because its address is sent again with the finishing message
    // and must still be valid then.
    record_ = std::move(record);
    return true;
  }
  // Clearing the tree pointer makes a second call harmless: a finished import ends the
  // registration itself, and the destructor covers the other ways out.
  void End() {
    if (tree_ == nullptr) return;
    platform::SendMessage(tree_->GetSafeHwnd(), UM_TASK_FINISHED, reinterpret_cast<platform::WPARAM>(record_.get()), 0);
    tree_ = nullptr;
    record_.reset();
  }

 private:
  CharrowgleamTreeView* tree_ = nullptr;
  std::shared_ptr<CCatalogItem> record_;
};

// A file extracted into the import's own folder and where it goes once everything is there.
struct PendingMove {
  std::string from;
  std::string to;
};

// One object carries out one import. It cannot be copied, since the command and the progress
// context hold pointers into its own members.
class Import {
 public:
  Import(CharrowgleamTreeView& tree, platform::HWND owner, std::string exportPath)
      : tree_(tree), owner_(owner), exportPath_(std::move(exportPath)) {
    dialog_.SetTitle(LoadResString(kTitleText).c_str());
    dialog_.SetCancelMsg(LoadResString(kCancellingText).c_str());
    progress_.dialog = &dialog_;
  }
  // Cleans up on success and failure alike. The staging path is empty when the import ended before
  // choosing one. The run registration is a member, so it ends after this body, once the files are
  // gone.
  ~Import() {
    dialog_.Stop();
    DeleteFileList(temporaries_);
    if (!staging_.empty()) DeletePathSilently(staging_);
  }
  Import(const Import&) = delete;
  Import& operator=(const Import&) = delete;

  int Run() {
    if (!zipengine::TestZipFile(exportPath_)) return 1;
    zipengine::InitUnzipCommand(command_);
    command_.archivePath = exportPath_.c_str();
    command_.decrypt = 1;
    command_.decryptionCode = kTaskContainerPassword;
    std::vector<std::string> names;
    // Listing writes nothing to disk, so an unsuitable export is turned away before any unpacking.
    if (!ListMembers(names))
      return Fail(FormatResourceString(kErrorOpeningText, platform::ToDisplayPath(exportPath_).c_str()));
    members_ = SortImportMembers(names);
    if (members_.unsafe || members_.script.empty() || members_.job.empty()) return Invalid();
    taskName_ = GetTaskNameFromPath(members_.script);
    if (taskName_.empty()) return Invalid();
    // Asked before the staging folder is made, so a cancel leaves no files to remove.
    if (!ResolveConflict()) return 0;

    // A fresh folder name, so files of another import below the same path do not mix with these.
    staging_ = MakeUniqueFolderPath(JoinPath(GetProcessFolder(ProcessFolder::TempPath), "Import"));
    stagedCatalogs_ = JoinPath(staging_, "Catalogs");
    stagedBackups_ = JoinPath(staging_, "Backups");
    if (!CreateDirectoryTree(stagedCatalogs_) || !CreateDirectoryTree(stagedBackups_)) return Invalid();

    const std::string scriptName = taskName_ + ".hgs";
    const std::string jobName = taskName_ + ".hgj";
    // When both tasks are kept, script and job file are renamed while being unpacked; otherwise
    // the null name leaves them as stored.
    if (Extract(Quoted(members_.script), staging_, answer_ == kImportKeepBoth ? &scriptName : nullptr) != 0 ||
        Extract(Quoted(members_.job), staging_, answer_ == kImportKeepBoth ? &jobName : nullptr) != 0)
      return Invalid();
    // Without a new name the members keep theirs, which may differ in case from the task name.
    stagedScript_ = JoinPath(staging_, answer_ == kImportKeepBoth ? scriptName : members_.script);
    stagedJob_ = JoinPath(staging_, answer_ == kImportKeepBoth ? jobName : members_.job);
    summary_ = ReadTaskScriptInfo(stagedScript_);
    if (!summary_ || ReadTaskScriptTexts(stagedJob_, catalogNames_, backupPaths_) != 1) return Invalid();
    // Has to pass before PlaceBackups runs, which writes to paths taken from the job file.
    if (!CheckBackupLists()) return Invalid();

    dialog_.SetLine(1, LoadResString(kCatalogsText).c_str(), platform::FALSE);
    dialog_.Start(owner_);
    dialog_.SetProgress(0, 100);
    // Progress is connected only now, so listing and the two small files above run without it.
    command_.progressCallback = UnzipItemProgress;
    command_.progressContext = &progress_;
    command_.statusCallback = ZipStatusCallback;
    command_.statusContext = &progress_;
    if (const int result = Extract(QuotedList(members_.catalogs), stagedCatalogs_, nullptr); result != 0)
      return Stopped(result);
    // Backups are placed only when all three of these values are 0. In other cases the import goes
    // on with script, job file and catalogs.
    if (summary_->remoteKind == 0 && summary_->discTarget == 0 && summary_->removableTarget == 0) {
      if (const int result = PlaceBackups(); result != 0) return Stopped(result);
    }
    return Finish();
  }

 private:
  // Works in two steps: a test run yields the number of members, then each one is queried by its
  // index. A failure at any of them rejects the whole listing.
  bool ListMembers(std::vector<std::string>& names) {
    command_.action = zipengine::kUnzipTest;
    command_.noPrompts = 1;
    if (zipengine::dunzip(&command_) != 0) return false;
    // Copied out, because the same command structure is used again for the queries in the loop.
    const std::uint32_t count = command_.memberCount;
    for (std::uint32_t index = 0; index < count; ++index) {
      ArchiveEntry entry;
      command_.action = zipengine::kUnzipEntryInfo;
      command_.entryIndex = static_cast<std::int32_t>(index);
      command_.testOnly = 0;
      command_.entry = &entry;
      if (zipengine::dunzip(&command_) != 0) return false;
      names.emplace_back(entry.name.data());
    }
    // The entry was local to the loop, so the pointer must not stay in the command.
    command_.entry = nullptr;
    return true;
  }

  // False when the import ends here (cancelled, or the existing task cannot be replaced now).
  bool ResolveConflict() {
    existingItem_ = tree_.FindTaskItem(taskName_);
    if (existingItem_ == 0) {
      answer_ = kImportNoConflict;
      return true;
    }
    answer_ = AskImportConflict(MakeUniqueTaskName(taskName_, tree_));
    if (answer_ == kImportCancel) return false;
    if (answer_ == kImportKeepBoth) {
      // Worked out again after the dialog, from the tree as it is now, and not taken over from the
      // proposal.
      taskName_ = MakeUniqueTaskName(taskName_, tree_);
      return true;
    }
    const std::string scriptPath = MakeTaskScriptPath(tree_.Nodes().Text(existingItem_));
    if (tree_.IsCatalogItemBusy(existingItem_)) {
      Fail(FormatResourceString(kBusyText, platform::ToDisplayPath(scriptPath).c_str()));
      return false;
    }
    // Registering can still be refused although the item did not look busy. An item without a
    // record is replaced without registration.
    if (std::shared_ptr<CCatalogItem> record = tree_.GetRecord(existingItem_);
        record && !registration_.Begin(tree_, std::move(record))) {
      Fail(FormatResourceString(kBusyText, platform::ToDisplayPath(scriptPath).c_str()));
      return false;
    }
    // The replaced task keeps the spelling of its name.
    taskName_ = tree_.Nodes().Text(existingItem_);
    return true;
  }

  // Every name and path of the job file is checked before anything is placed: the catalogs are
  // bare names, the backups lie in absolute folders apart from the program's own, and every
  // backup member belongs to one of them.
  bool CheckBackupLists() {
    std::optional<std::vector<BackupEntry>> entries = PairBackupLists(catalogNames_, backupPaths_);
    // A backup path without a matching catalog name makes the lists unusable as a whole.
    if (!entries) return false;
    entries_ = std::move(*entries);
    const std::vector<std::string> programFolders = {
        GetProcessFolder(ProcessFolder::ScriptFolderPath), GetProcessFolder(ProcessFolder::BackupSetPath),
        GetProcessFolder(ProcessFolder::TempPath), GetProcessFolder(ProcessFolder::LogFolderPath), InstalledPath};
    std::vector<std::string> expected;
    for (const BackupEntry& entry : entries_) {
      if (!IsBareFileName(entry.catalog) || !IsAbsoluteWindowsPath(entry.path) ||
          IsInsideAnyFolder(entry.path, programFolders))
        return false;
      if (summary_->archiveFormat == kPlainCopies) {
        std::string archive = entry.catalog;
        // Plain copies travel in an archive named after the catalog with its last letter changed:
        // "docs.zif" becomes "docs.zip". The name cannot be empty here, since the bare-name check
        // has passed.
        archive.back() = 'p';
        expected.push_back(archive);
      } else {
        // An archive path must end in a file name, which a trailing separator would rule out. For
        // plain copies the path is a folder, so there it is allowed.
        if (entry.path.back() == '\\') return false;
        expected.push_back(GetFileNamePart(entry.path));
      }
    }
    // Checked in one direction: a member nobody lists is refused, but a listed backup may be
    // absent from the export.
    for (const std::string& member : members_.backups) {
      bool listed = false;
      for (const std::string& name : expected) listed = listed || EqualsIgnoringCase(name, member);
      if (!listed) return false;
    }
    return true;
  }

  bool HasBackupMember(const std::string& name) const {
    for (const std::string& member : members_.backups)
      if (EqualsIgnoringCase(member, name)) return true;
    return false;
  }

  // Looks at the queued moves and not at the disk, because archives are not moved before Finish.
  bool IsPlaced(const std::string& path) const {
    for (const PendingMove& move : moves_)
      if (EqualsIgnoringCase(move.to, path)) return true;
    return false;
  }

  // 0 when every backup is in place or waits in the import's folder; else the engine's result.
  int PlaceBackups() {
    const bool plainCopies = summary_->archiveFormat == kPlainCopies;
    if (plainCopies && !members_.backups.empty()) {
      dialog_.SetProgress(0, 100);
      dialog_.SetLine(1, LoadResString(kBackupsText).c_str(), platform::FALSE);
      // The export holds plain copies as archives within the archive: this unpacks the inner ones,
      // and the loop below then opens them one by one.
      if (const int result = Extract(QuotedList(members_.backups), stagedBackups_, nullptr); result != 0) return result;
      for (const std::string& member : members_.backups) temporaries_.push_back(JoinPath(stagedBackups_, member));
    }
    if (catalogNames_.empty() || backupPaths_.empty()) return 0;
    std::string newBackupPaths;
    bool changed = false;
    for (const BackupEntry& entry : entries_) {
      std::string placed = entry.path;
      bool moved = false;
      dialog_.SetProgress(0, 100);
      if (!plainCopies) {
        const std::string member = GetFileNamePart(entry.path);
        // A file already at the old path may belong to the existing task, so keeping both gives
        // this one a new name. In the other cases the path stays and the later move replaces the
        // file.
        if (answer_ == kImportKeepBoth && GetPathKind(entry.path) == PATH_FILE) {
          placed = MakeUniqueFileName(entry.path);
          moved = true;
        }
        // An archive the export had to leave out (the user agreed there) is not looked for; one
        // that several runs share is placed once.
        if (HasBackupMember(member) && !IsPlaced(placed)) {
          if (const int result = Extract(Quoted(member), stagedBackups_, nullptr); result != 0) return result;
          moves_.push_back({JoinPath(stagedBackups_, member), placed});
        }
      } else {
        if (answer_ == kImportKeepBoth && GetPathKind(entry.path) == PATH_FOLDER) {
          placed = MakeUniqueFolderPath(entry.path);
          moved = true;
        }
        std::string archive = entry.catalog;
        archive.back() = 'p';
        const std::string stagedArchive = JoinPath(stagedBackups_, archive);
        // An inner archive that did not come with the export is passed over; its run keeps its
        // entry in the lists.
        if (GetPathKind(stagedArchive) == PATH_FILE) {
          const char* exportPath = command_.archivePath;
          CopiesTarget target{StoredFolderOf(entry.path), placed};
          // The shared command points to the inner archive for this one call. It is switched back
          // before the result is looked at, so an error return also leaves it on the export.
          command_.archivePath = stagedArchive.c_str();
          command_.restoreSetting52 = 1;
          const int result = Extract("*.*", placed, nullptr, PlaceCopy, &target);
          command_.archivePath = exportPath;
          command_.restoreSetting52 = 0;
          if (result != 0) return result;
        }
      }
      // Entries that did not move are added as well, so the new list still matches the catalog
      // names one to one.
      newBackupPaths += placed + "|";
      if (moved) {
        // The staged catalog has to name the new place too, or it would go on pointing to the
        // existing task's backup.
        SetZifArchivePath(JoinPath(stagedCatalogs_, entry.catalog), placed);
        changed = true;
      }
    }
    // The job file is rewritten only when a path changed.
    if (changed && !newBackupPaths.empty()) SetJobFileText3(stagedJob_, newBackupPaths);
    return 0;
  }

  // Runs one extraction and returns the engine's result, 0 for success. A new name takes
  // precedence over the per-item callback, because both use the same slot of the command.
  int Extract(const std::string& items, const std::string& destination, const std::string* newName,
              zipengine::UnzipPerItemCallback perItem = nullptr, void* perItemContext = nullptr) {
    // An empty list would stand for every member.
    if (items.empty()) return 0;
    if (!CreateDirectoryTree(destination)) return 1;
    command_.action = zipengine::kUnzipExtract;
    command_.items = items.c_str();
    // Undoes the index left by the listing, so the item text decides what is unpacked.
    command_.entryIndex = -1;
    command_.destination = destination.c_str();
    command_.optionBits |= zipengine::kUnzipOptionExtraction;
    command_.overwrite = 1;
    command_.noPrompts = 1;
    // Stored folders are kept, which PlaceCopy relies on to find a copy's place.
    command_.flatten = 0;
    command_.perItemCallback = newName != nullptr ? UnzipRenameCallback : perItem;
    command_.perItemContext = newName != nullptr ? const_cast<char*>(newName->c_str()) : perItemContext;
    const int result = zipengine::dunzip(&command_);
    // These pointers borrow the caller's strings, which may be gone by the next engine call.
    command_.items = nullptr;
    command_.destination = nullptr;
    command_.perItemCallback = nullptr;
    command_.perItemContext = nullptr;
    return result;
  }

  // Everything is extracted and checked: the task takes its place.
  int Finish() {
    const std::string catalogFolder = JoinPath(GetProcessFolder(ProcessFolder::BackupSetPath), taskName_);
    // Catalogs left under this name would mix with the imported ones. When both are kept, the name
    // is new and nothing is removed.
    if (answer_ != kImportKeepBoth) DeletePathSilently(catalogFolder);
    if (!CreateDirectoryTree(catalogFolder)) return Invalid();
    for (const std::string& catalog : members_.catalogs)
      moves_.push_back({JoinPath(stagedCatalogs_, catalog), JoinPath(catalogFolder, catalog)});
    const std::string scriptPath = MakeTaskScriptPath(taskName_);
    // The script comes last: a task whose script is there is complete.
    moves_.push_back({stagedJob_, MakeJobFilePath(taskName_)});
    moves_.push_back({stagedScript_, scriptPath});
    // Goes through the list in the order it was filled: backup archives, catalogs, job file,
    // script. The first failure stops it, so the script is not moved after an earlier error.
    for (const PendingMove& move : moves_) {
      // Backup folders may not exist on this machine yet, so the target's folder is made before
      // the move.
      if (!CreateDirectoryTree(GetFolderPart(move.to)) ||
          !platform::MoveFileEx(move.from, move.to, platform::MOVEFILE_REPLACE_EXISTING | platform::MOVEFILE_COPY_ALLOWED))
        return Invalid();
    }
    // The run ends before the old item leaves the tree; the destructor then finds nothing left to
    // end.
    registration_.End();
    if (answer_ == kImportReplace && existingItem_ != 0) tree_.DeleteTreeItem(existingItem_);
    if (const HTREEITEM item = tree_.AddTaskItem(taskName_, -1); item != 0)
      tree_.LoadTaskCatalogs(taskName_, item, scriptPath);
    dialog_.Stop();
    return 1;
  }

  // A cancel by the user ends quietly with 0; any other engine result is reported as an unusable
  // export.
  int Stopped(int result) {
    dialog_.Stop();
    return result == kCancelledByUser ? 0 : Invalid();
  }
  int Invalid() { return Fail(LoadResString(kInvalidExportText)); }
  // Closes the progress dialog before the message appears. It returns 0, so callers can pass its
  // result straight on.
  int Fail(const std::string& text) {
    dialog_.Stop();
    platform::MessageBox(owner_, text, LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONSTOP);
    return 0;
  }

  CharrowgleamTreeView& tree_;
  platform::HWND owner_;
  std::string exportPath_;
  CShellProgressDlg dialog_;
  ZipProgressContext progress_;
  // Holds bare pointers into exportPath_ and progress_, which therefore must stay unchanged while
  // the engine is in use.
  zipengine::UnzipCommand command_;
  ImportMembers members_;
  std::string taskName_;
  int answer_ = kImportNoConflict;
  // 0 while no task of this name is in the tree.
  HTREEITEM existingItem_ = 0;
  RunRegistration registration_;
  std::string staging_;
  std::string stagedCatalogs_;
  std::string stagedBackups_;
  std::string stagedScript_;
  std::string stagedJob_;
  std::unique_ptr<TaskScriptInfo> summary_;
  std::string catalogNames_;
  std::string backupPaths_;
  std::vector<BackupEntry> entries_;
  std::vector<std::string> temporaries_;
  // Filled by PlaceBackups and Finish, and carried out by Finish alone.
  std::vector<PendingMove> moves_;
};

}  // namespace

int ImportTaskFile(CharrowgleamTreeView& tree, platform::HWND owner, const std::string& exportPath) {
  // The temporary object lives until Run has returned, so its cleanup is done before the caller
  // sees the result.
  return Import(tree, owner, exportPath).Run();
}

}  // namespace harrowg9
