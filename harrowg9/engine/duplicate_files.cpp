/*
 * Copies the files found by the scan to a folder or across a series of removable media, and
 * records each copy in the run's listing and in a list file. One CopyStage object serves one run:
 * it prepares the target, opens the list file and the listing, copies item by item, and then
 * finishes by attaching the list and tidying the sources. Uploaded copies skip the copying and go
 * through the cataloguing and the finish alone. The run state of the job carries the paths,
 * destinations, volume counters and listing that these steps share. Sources are deleted or changed
 * only at the end, after the results of all items are known.
 */
#include "harrowg9/engine/duplicate_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/drives.h"
#include "common/ini_file.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/quoted_texts.h"
#include "common/resource_strings.h"
#include "common/shell_file_helpers.h"
#include "common/text_compare.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/copy_ahead.h"
#include "harrowg9/engine/copy_backup_item.h"
#include "harrowg9/engine/disc_run_helpers.h"
#include "harrowg9/engine/media_checks.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_outcome.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/listing/listing_block.h"
#include "harrowg9/listing/listing_entries.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/path_macro_expansion.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/display_path.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_operations.h"
#include "platform/base/protected_paths.h"
#include "platform/base/times.h"
#include "platform/base/volumes.h"
#include "platform/ui/message_box.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"
#include "records/entry_time_text.h"
#include "records/history_record.h"
#include "zipengine/archive_engine_error.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kInsertDisk = 609;
constexpr platform::UINT kDiscInUse = 614;
constexpr platform::UINT kFilesInTargetQuestion = 48009;
constexpr platform::UINT kCopyingCaption = 48077;
constexpr platform::UINT kSavingStatus = 48202;
constexpr platform::UINT kNotEnoughSpace = 48211;
constexpr platform::UINT kFileTooLargeRetry = 48215;
constexpr platform::UINT kDiscNotAvailable = 48224;
constexpr platform::UINT kFileTooLarge = 48225;
constexpr platform::UINT kCannotCreateFolder = 48407;
constexpr platform::UINT kLabelSet = 48505;
constexpr platform::UINT kLabelFailed = 48506;
constexpr platform::UINT kNothingToBackUp = 61283;
constexpr platform::UINT kFinishedText = 65457;
constexpr platform::UINT kSpanningOptionsContent = 65097;
constexpr char kNotEmptiedLine[] = "%s is a protected folder or holds files to back up; it was not emptied.";
constexpr char kListFileName[] = "Copies.lst";
constexpr char kFilesSection[] = "Files";
constexpr int kCouldNotBackUp = 11;
constexpr std::int32_t kFolderListingType = 12;
// Target folder actions: 0 asks, 2 keeps the files, and other values empty the folder.
constexpr int kAskTargetFolder = 0;
constexpr int kKeepTargetFolder = 2;
// Media actions: 0 asks, 2 erases, and other values keep what is on the medium.
constexpr int kMediaAsk = 0;
constexpr int kMediaErase = 2;

bool IsSameOrInside(const std::string& path, const std::string& folder) {
  std::string_view inner = path;
  std::string_view outer = folder;
  while (!outer.empty() && outer.back() == '\\') outer.remove_suffix(1);
  while (!inner.empty() && inner.back() == '\\') inner.remove_suffix(1);
  // Comparing the prefix alone is not enough: "C:\Database" starts with "C:\Data", but the next
  // character is "b" and not a backslash, so it is not inside. "C:\Data\Sub" is.
  if (inner.size() < outer.size() || !EqualsIgnoringCase(inner.substr(0, outer.size()), outer)) return false;
  return inner.size() == outer.size() || inner[outer.size()] == '\\';
}

// The folders the job's sources are taken from.
std::vector<std::string> SourceFolders(const CTaskJob& job) {
  std::vector<std::string> folders;
  for (const std::string& quoted : QuotedTexts(job.m_strSources)) {
    const std::string source = ExpandPathMacros(quoted);
    // A source with wildcards, such as "C:\Docs\*.txt", stands for its folder; one without them is
    // kept whole, even when it names a single file.
    folders.push_back(source.find_first_of("*?") != std::string::npos ? GetFolderPart(source) : source);
  }
  return folders;
}

// Holds the state of one run from preparation to finish. A caller uses one of the three public
// methods, once; they rely on members that StartCopies or CatalogUploaded fill first. The object
// cannot be copied because the run state keeps a pointer to its context_.
class CopyStage {
 public:
  CopyStage(CTaskJob& job, std::string target)
      : job_(job),
        run_(job.m_run),
        silent_(job.m_bNoMessages != 0),
        owner_(RunMessageWindow(job)),
        progress_(JobProgress(job)),
        target_(std::move(target)),
        updating_(job.m_run.appendFlag != 0) {
    context_.progress = progress_;
    // Lets code that sees only the run state reach the progress and the cancel flag. The
    // destructor takes the pointer back, as it would dangle once this object is gone.
    run_.copyProgress = &context_;
  }
  ~CopyStage() {
    run_.copyProgress = nullptr;
    DropListFile();
  }
  CopyStage(const CopyStage&) = delete;
  CopyStage& operator=(const CopyStage&) = delete;

  // Order matters here: the folder is prepared first, since emptying it can free the room that the
  // space check then looks for. The workers start only after StartCopies has set up the listing
  // and the results.
  int ToFolder() {
    if (!PrepareTargetFolder()) return 0;
    if (!CheckTargetFolderSpace(owner_, target_, run_.totalSize, silent_ ? 0 : 1)) return Stop(kNotEnoughSpace);
    StartCopies();
    StartCopiesAhead();
    for (std::size_t index = 0; index < run_.filePaths.size(); ++index) {
      if (!CopyItem(index, 0)) return 0;
    }
    return Finish();
  }

  // Fills one medium after another. With five files of which three fit on the first,
  // firstFileOfVolume goes from 0 to 3, the next medium is asked for, and it then goes to 5 and
  // the loop ends.
  int ToRemovable() {
    drive_ = target_.empty() ? ' ' : target_[0];
    run_.targetDrive = drive_;
    if (!PrepareMedium()) return 0;
    run_.volumeCount = 1;
    std::uint64_t freeBytes = GetRemovableFreeSpace(job_, owner_, target_, silent_ ? 0 : 1);
    if (freeBytes == 0) return Stop(kDiscNotAvailable);
    StartCopies();
    const std::size_t count = run_.filePaths.size();
    run_.firstFileOfVolume = 0;
    while (run_.firstFileOfVolume < count) {
      CountFilesForVolume(job_, freeBytes);
      // The next file alone is larger than the free space. Another medium is asked for, its space
      // is read, and the same file is tried again; volumeCount stays, as nothing was written for
      // this volume.
      if (run_.filesOfVolume == 0) {
        if (!AskForLargerMedium()) return 0;
        freeBytes = GetRemovableFreeSpace(job_, owner_, target_, silent_ ? 0 : 1);
        if (freeBytes == 0) return Stop(kDiscNotAvailable);
        continue;
      }
      const std::size_t end = run_.firstFileOfVolume + run_.filesOfVolume;
      for (std::size_t index = run_.firstFileOfVolume; index < end; ++index) {
        ShowItemStart(index);
        // Each entry records the number of its medium in the whole set: 2 volumes from earlier
        // runs and volumeCount 1 give 3.
        if (!CopyItem(index, static_cast<std::uint16_t>(job_.m_nLastVolume + run_.volumeCount))) return 0;
      }
      run_.firstFileOfVolume = end;
      // The label has to be written while the medium is still in the drive, so it comes before the
      // eject.
      LabelMedium();
      if (run_.removableDiscTarget) EjectOrLoadMedia(drive_, true);
      if (end < count) {
        // Raised before the question, because both the question and the later label take the disc
        // number from it.
        ++run_.volumeCount;
        if (!AskForNextMedium()) return 0;
        // The folders made so far are on the medium that went.
        context_.lastFolder.clear();
        freeBytes = GetRemovableFreeSpace(job_, owner_, target_, silent_ ? 0 : 1);
        if (freeBytes == 0) return Stop(kDiscNotAvailable);
      }
    }
    return Finish();
  }

  // Lists copies that an upload has already made; nothing is copied here and the user can no
  // longer cancel. An item whose file is missing keeps kCopyFailed, so it gets no entry and
  // TidySources leaves its source alone.
  void CatalogUploaded() {
    if (progress_ != nullptr) {
      progress_->SetStatusText(LoadResString(kSavingStatus));
      progress_->ShowBusyIndicator();
      progress_->DisableCancel();
    }
    // The list file already in the working folder is kept here, unlike at the start of a copy run.
    OpenListFile(true);
    StartListing();
    results_.assign(run_.filePaths.size(), kCopyFailed);
    const bool onServer = job_.m_nRemoteKind != 0;
    for (std::size_t index = 0; index < run_.filePaths.size(); ++index) {
      const std::string copy = onServer ? ServerCopyOf(index) : LocalCopyOf(index);
      // A copy on the server holds what the file that went up held.
      const std::string held = onServer ? SentFileOf(index) : copy;
      const int kind = GetPathKind(held);
      if (kind == PATH_MISSING) continue;
      results_[index] = kind == PATH_FOLDER ? kCopyFolderMade : kCopyDone;
      ListCopy(copy, run_.filePaths[index], kind == PATH_FOLDER, 0, held);
    }
    Finish();
  }

 private:
  // A stop with its one report line.
  int Stop(int codeOrStringId) {
    // The 0 returned here also serves as false in the methods that return bool.
    DropListFile();
    ReportRunError(codeOrStringId, &job_);
    return 0;
  }
  int Cancel() {
    Stop(zipengine::kZipCancelled);
    SetRunStatus(job_, kHistoryStatusFailed);
    return 0;
  }

  // `unattended` is the answer for a run with nobody there to give one; the callers that act on
  // the answer pass the choice that deletes nothing or ends the run.
  int Ask(const std::string& text, platform::UINT type, int unattended = 0) {
    return AskRunQuestion(owner_, text, type, unattended);
  }

  // Emptying the target must not reach the program's own or a drive's root folder, nor the sources.
  bool MayEmpty(const std::string& folder) {
    // Sources are checked in both directions: a source inside the folder would be emptied with it,
    // and a folder inside a source is part of what is to be backed up.
    bool refused = platform::IsProtectedPath(folder);
    for (const std::string& source : SourceFolders(job_)) {
      if (IsSameOrInside(source, folder) || IsSameOrInside(folder, source)) refused = true;
    }
    if (refused) LogJobLine(job_, FormatText(kNotEmptiedLine, platform::ToDisplayPath(folder).c_str()));
    return !refused;
  }

  bool PrepareTargetFolder() {
    if (GetPathKind(target_) == PATH_FOLDER) {
      // Only a new set may empty the folder; a run that adds to a set goes on with the files in
      // place.
      if (!job_.m_bNewSet || IsFolderEmptyOrMissing(target_)) return true;
      const int action = job_.m_pOverwrite->TargetFolderAction();
      // Nobody to ask: the files stay.
      if (action == kKeepTargetFolder || (action == kAskTargetFolder && silent_)) return true;
      // Checked before the user is asked, so a folder that may not be emptied ends the run without
      // offering the choice.
      if (!MayEmpty(target_)) return Cancel();
      if (action == kAskTargetFolder) {
        const int answer = Ask(FormatResourceString(kFilesInTargetQuestion, platform::ToDisplayPath(target_).c_str()),
                               platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, platform::IDNO);
        if (answer == platform::IDCANCEL) return Cancel();
        if (answer == platform::IDNO) return true;
      }
      RecycleFolderContents(target_, owner_);
      return true;
    }
    CreatePrivateDirectoryTree(target_);
    // The folder itself is looked up again instead of relying on a result of the creation call.
    if (GetPathKind(target_) == PATH_FOLDER) return true;
    // A silent run stops without a line of its own: the run's failure closes nothing more.
    if (silent_) return false;
    const std::string text = FormatResourceString(kCannotCreateFolder, platform::ToDisplayPath(target_).c_str());
    Ask(text, platform::MB_OK | platform::MB_ICONSTOP);
    DropListFile();
    ReportRunFailure(text, &job_);
    return false;
  }

  std::string DriveText() const { return std::string(1, drive_) + ":"; }

  bool EraseMedium() {
    if (job_.m_nVersions > 0 && !job_.m_strArchiveList.empty() && IsSetArchiveOnDrive(job_, DriveText())) {
      const std::string inUse = LoadResString(kDiscInUse);
      if (silent_ || Ask(inUse, platform::MB_YESNO | platform::MB_ICONSTOP, platform::IDNO) == platform::IDNO) {
        LogJobLine(job_, inUse);
        return Cancel();
      }
      return true;
    }
    // The root is passed with its backslash. A source anywhere on this drive lies inside it, so
    // the erase is refused and the run ends as cancelled.
    if (!MayEmpty(DriveText() + "\\")) return Cancel();
    RecycleFolderContents(DriveText(), owner_);
    return true;
  }

  // What the medium in the drive gets before the copies: erased, kept, or as the user says.
  bool PrepareMedium() {
    // Nothing to decide when the root is empty, and a target marked as a removable disc is left as
    // it is.
    if (IsDriveRootEmpty(DriveText()) || run_.removableDiscTarget) return true;
    const int media = job_.m_pRemovableMedia->MediaPrepareAction();
    if (media == kMediaErase) return EraseMedium();
    // A silent run that is set to ask keeps the files, as nobody can choose to erase them.
    if (media != kMediaAsk || silent_) return true;
    switch (PromptMediaOptions(job_, FormatResourceString(kSpanningOptionsContent, drive_))) {
      case 1: return EraseMedium();
      case 0: return true;
      default: return Cancel();
    }
  }

  // True means that the user has confirmed another medium; ToRemovable then reads the free space
  // anew and counts again from the same file.
  bool AskForLargerMedium() {
    const std::string file = run_.filePaths[run_.firstFileOfVolume];
    if (silent_) {
      DropListFile();
      ReportRunFailure(FormatResourceString(kFileTooLarge, platform::ToDisplayPath(file).c_str()), &job_);
      return false;
    }
    if (Ask(FormatResourceString(kFileTooLargeRetry, platform::ToDisplayPath(file).c_str()),
            platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION, platform::IDCANCEL) != platform::IDOK) {
      return Cancel();
    }
    return true;
  }

  bool AskForNextMedium() {
    // Nobody can change the medium in a silent run, so files that are left over count as lack of
    // space.
    if (silent_) return Stop(kNotEnoughSpace);
    const unsigned next = job_.m_nLastVolume + run_.volumeCount;
    if (Ask(FormatResourceString(kInsertDisk, next), platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION,
            platform::IDCANCEL) != platform::IDOK) {
      return Cancel();
    }
    // The new medium may hold files too, so it goes through the same choice of erasing or keeping
    // as the first.
    return PrepareMedium();
  }

  std::string LabelText() const {
    char label[64];
    // The number is padded to at least three digits: label "Docs" with 4 earlier volumes and
    // volumeCount 3 gives "Docs 007".
    std::snprintf(label, sizeof label, "%s %03u", job_.m_strVolumeLabel.c_str(), job_.m_nLastVolume + run_.volumeCount);
    return label;
  }

  void LabelMedium() {
    run_.volumeLabelText = LabelText();
    const std::string root = DriveText() + "\\";
    // A medium that cannot be labelled only gets a red line in the log; the copies on it stand and
    // the run goes on.
    const bool labelled = platform::SetVolumeLabel(root, run_.volumeLabelText);
    const std::string line = FormatResourceString(labelled ? kLabelSet : kLabelFailed, run_.volumeLabelText.c_str(),
                                                  platform::ToDisplayPath(root).c_str());
    LogJobLineColored(job_, line, labelled ? kRunLogBlack : kRunLogRed);
  }

  void OpenListFile(bool keepExisting) {
    listPath_ = JoinPath(run_.workingFolder, kListFileName);
    if (!keepExisting) {
      // A list left over from an earlier run must not mix with this one. An update run then starts
      // from the list stored in its catalog, which has to be on disk before the CIniFile is opened
      // on it.
      platform::DeleteFile(listPath_);
      if (updating_) WriteCatalogBlockToFile(UpdatedCatalogPath(job_), listPath_);
    }
    list_ = std::make_unique<CIniFile>(listPath_, platform::TRUE);
  }

  // Can be called more than once: Stop and Finish use it and the destructor does so again. After
  // the reset only the path is left to delete, and before OpenListFile has run there is nothing to
  // do.
  void DropListFile() {
    if (list_) {
      list_->DiscardChanges();
      list_->DeleteFile();
      list_.reset();
    } else if (!listPath_.empty()) {
      platform::DeleteFile(listPath_);
    }
  }

  // The listing starts empty, or from the catalog this run adds to.
  void StartListing() {
    ArchiveListing& listing = *run_.listing;
    // The catalog is read only when the run's listing does not hold its entries yet.
    if (updating_ && !HasStoredEntries(listing)) ReadCatalogEntries(listing);
    // From here on entryBlock is not null, which ReserveEntries and AppendEntry depend on.
    if (!updating_ || listing.entryBlock == nullptr) {
      SetListingEntries(listing, std::make_unique<ListingBlock>(), 0);
      listing.folderCount = 0;
      listing.totalCompressedSize = listing.totalUncompressedSize = 0;
    }
    // A negative counter or total is raised to 0 so that the later additions start from a real
    // count.
    for (std::int32_t* counter : {&listing.entryCount, &listing.folderCount})
      if (*counter < 0) *counter = 0;
    for (std::int64_t* total : {&listing.totalCompressedSize, &listing.totalUncompressedSize})
      if (*total < 0) *total = 0;
    if (updating_) {
      for (std::int32_t index = 0; index < listing.entryCount; ++index) {
        const ArchiveEntry entry = ParseArchiveEntry(StoredEntry(*listing.entryBlock, static_cast<std::size_t>(index)));
        // Maps each lower-case name to its entry's index, so PutEntry finds an old entry without
        // going through the block. If two entries share a name, emplace keeps the first.
        listedNames_.emplace(LowerName(entry.name.data()), index);
      }
    }
  }

  static bool HasStoredEntries(const ArchiveListing& listing) {
    // The block must be long enough for the count it claims: 10 entries need at least 10 times
    // kArchiveEntrySize bytes. Zero entries in an existing block also count as stored.
    return listing.entryBlock != nullptr && listing.entryCount >= 0 &&
           listing.entryBlock->size() >= static_cast<std::size_t>(listing.entryCount) * kArchiveEntrySize;
  }

  void ReadCatalogEntries(ArchiveListing& listing) {
    ArchiveListing stored;
    const std::string& catalogPath = listing.catalogPath.empty() ? job_.m_strLastCatalogPath : listing.catalogPath;
    if (ReadZif(catalogPath, stored, false, false, true) != nullptr && HasStoredEntries(stored)) {
      SetListingEntries(listing, std::unique_ptr<ListingBlock>(stored.entryBlock), stored.entryCount);
      // The run's listing owns the block now. Without this null the delete below would free it a
      // second time; on a failed read the block is still set and is freed there.
      stored.entryBlock = nullptr;
      listing.folderCount = stored.folderCount;
      listing.totalCompressedSize = stored.totalCompressedSize;
      listing.totalUncompressedSize = stored.totalUncompressedSize;
    }
    delete stored.entryBlock;
    delete stored.blockA;
    delete stored.blockC;
    delete stored.blockE;
  }

  static std::string LowerName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
  }

  void StartCopies() {
    OpenListFile(false);
    const std::size_t count = run_.filePaths.size();
    if (progress_ != nullptr) {
      progress_->SetTotalFiles(static_cast<unsigned>(count));
      progress_->SetCaption(LoadResString(kCopyingCaption));
    }
    // The context gets the item count as well, since the copy routines see the context and not
    // this object.
    context_.itemCount = static_cast<unsigned>(count);
    context_.item = 0;
    StartListing();
    ReserveEntries(count);
    // Every item counts as failed until its copy reports otherwise, so an item that was not
    // reached cannot lose its source.
    results_.assign(count, kCopyFailed);
  }

  // Room for every item at once: growing a block of thousands of entries step by step copies
  // it over and over.
  void ReserveEntries(std::size_t count) {
    ListingBlock& block = *run_.listing->entryBlock;
    try {
      block.reserve(block.size() + count * kArchiveEntrySize);
    } catch (const std::bad_alloc&) {
      // Each entry still gets its room as it comes.
    }
  }

  // A folder takes its copies in order from workers that make them ahead; a removable medium
  // copies one by one, as each file's room on it is counted. So does a move that takes empty
  // folders along: it removes the source folders whose folders it made, and a worker making a
  // file's folder ahead would make it before its item's turn.
  void StartCopiesAhead() {
    const unsigned workers = CopyAhead::WorkerCount();
    if (workers == 0 || (job_.m_pAdvanced->m_bMoveFiles && job_.m_pFolder->m_bIncludeEmptyFolders)) return;
    std::vector<CopyAhead::Item> items;
    items.reserve(run_.filePaths.size());
    for (std::size_t index = 0; index < run_.filePaths.size(); ++index) {
      // The items go in by scan order, and CommitCopyMadeAhead takes them out by the same index.
      items.push_back({SentFileOf(index), run_.destinations[index], ListedSourceOf(index)});
    }
    ahead_ = std::make_unique<CopyAhead>(std::move(items), &context_.cancel, workers);
  }

  // Puts the item's copy made ahead in place, with what it now is in `copied`; false when there
  // is none: the item is then copied in its turn, which tells why it fails.
  bool CommitCopyMadeAhead(std::size_t index, platform::WIN32_FILE_ATTRIBUTE_DATA& copied) {
    if (!ahead_) return false;
    const std::unique_ptr<platform::PreparedCopy> copy =
        ahead_->Take(index, [this](std::uint64_t transferred, std::uint64_t total) {
          // The two numbers arrive in the opposite order from the one CopyProgressRoutine takes.
          CopyProgressRoutine(&context_, total, transferred);
        });
    // A cancel is looked for before the commit, so that a copy finished during the cancel is not
    // put in place.
    return copy && !CancelRequested() && copy->Commit(&copied);
  }

  // A cancel can come from two sides: the flag in the context, which the workers share, and the
  // progress window.
  bool CancelRequested() { return context_.cancel || (progress_ != nullptr && progress_->IsCancelled()); }

  void ShowItemStart(std::size_t index) {
    context_.item = static_cast<unsigned>(index + 1);
    if (progress_ != nullptr) {
      progress_->SetFileProgress(index, 0, static_cast<int>(index * 100 / run_.filePaths.size()), {});
    }
  }

  // Copies one item and lists it; false when the run stopped (reported).
  bool CopyItem(std::size_t index, std::uint16_t volume) {
    const std::string source = SentFileOf(index);
    const std::string& destination = run_.destinations[index];
    context_.item = static_cast<unsigned>(index + 1);
    if (progress_ != nullptr) progress_->SetItemText(platform::ToDisplayPath(source));
    platform::WIN32_FILE_ATTRIBUTE_DATA copied;
    // Marks the record as unknown. CopyBackupItem does not fill it, so ListCopy then reads the
    // attributes itself; a committed copy brings its record along.
    copied.dwFileAttributes = platform::INVALID_FILE_ATTRIBUTES;
    const int result =
        CommitCopyMadeAhead(index, copied) ? kCopyDone : CopyBackupItem(source, destination, job_, ListedSourceOf(index));
    results_[index] = result;
    // Looked at before the failure, because a copy broken off by a cancel should be reported as
    // cancelled and not as a file that could not be backed up.
    if (CancelRequested()) return Cancel();
    if (result == kCopyFailed) {
      if (!silent_) zipengine::ShowArchiveEngineError(kCouldNotBackUp, true, owner_, false);
      return Stop(kCouldNotBackUp);
    }
    // Other results, such as a skipped file, get no entry, but the run goes on.
    if (result == kCopyDone || result == kCopyFolderMade) {
      ListCopy(destination, run_.filePaths[index], result == kCopyFolderMade, volume, {}, &copied);
    }
    if (progress_ != nullptr) {
      // The total moves on only with the next item: for the second of four files it is 1 * 100 / 4
      // = 25, before and after its copy.
      progress_->SetFileProgress(index, 100, static_cast<int>(index * 100 / run_.filePaths.size()), {});
    }
    return true;
  }

  // Where an uploaded item's local copy stands: its destination, or the file in its folder.
  std::string LocalCopyOf(std::size_t index) const {
    const std::string& destination = run_.destinations[index];
    // A file whose destination turns out to be a folder lies inside it under its own name:
    // "C:\a.txt" sent to "E:\Set" is found at "E:\Set\a.txt".
    if (GetPathKind(run_.filePaths[index]) == PATH_FOLDER || GetPathKind(destination) != PATH_FOLDER) return destination;
    return JoinPath(destination, GetFileNamePart(run_.filePaths[index]));
  }

  // An upload's copy: its name in the server folder that received it.
  std::string ServerCopyOf(std::size_t index) const {
    return JoinPath(run_.destinations[index], GetFileNamePart(run_.filePaths[index]));
  }
  // The file a copy is made from: the source, or its shadow copy.
  std::string SentFileOf(std::size_t index) const {
    return SentFromShadow(index) ? run_.shadowNames[index] : run_.filePaths[index];
  }
  bool SentFromShadow(std::size_t index) const {
    // The index is checked because the list of shadow names may be shorter than the list of files;
    // items beyond its end use their source.
    return job_.m_pAdvanced->m_bOpenFileBackup && index < run_.shadowNames.size();
  }
  // The file the scan listed, which alone the copy reads; not known for a shadow copy's file.
  platform::ListedSource ListedSourceOf(std::size_t index) const {
    if (SentFromShadow(index) || index >= run_.fileIds.size()) return {};
    return {run_.fileIds[index].device, run_.fileIds[index].inode};
  }

  std::string RelativeName(const std::string& copy) const {
    // Gives the path below the target: for target "D:\Copies" the copy "D:\Copies\a\b.txt" shares
    // 9 characters, the backslash is skipped, and "a\b.txt" is left. The cap keeps the shared part
    // from reaching past the target.
    std::size_t shared = std::min(CommonPrefixLength(copy, target_), target_.size());
    while (shared < copy.size() && copy[shared] == '\\') ++shared;
    return copy.substr(shared);
  }

  // `held`: the file whose record the entry takes; the copy itself unless it is on a server.
  // `known`: that record, when it was read as the copy was put in place.
  void ListCopy(const std::string& copy, const std::string& source, bool folder, std::uint16_t volume,
                const std::string& held = {}, const platform::WIN32_FILE_ATTRIBUTE_DATA* known = nullptr) {
    std::string name = RelativeName(copy);
    // The closing backslash is what marks an entry as a folder; PutEntry tells old folder entries
    // by it.
    if (folder) name += '\\';
    // In an update run the list may already have a line for this name; it is kept and no second
    // one is added.
    if (!updating_ || list_->FindKey(list_->FindSection(kFilesSection), name) < 0) {
      list_->AddValue(kFilesSection, name, source);
    }
    // The copy's own record, read directly: a search would list its whole folder per copy.
    platform::WIN32_FILE_ATTRIBUTE_DATA data;
    if (known != nullptr && known->dwFileAttributes != platform::INVALID_FILE_ATTRIBUTES) {
      data = *known;
    } else if (!platform::GetFileAttributesEx(held.empty() ? copy : held, platform::GetFileExInfoStandard, &data)) {
      return;
    }

    ArchiveEntry entry;
    SetEntryName(entry, name.c_str());
    // The length of the folder part without its last backslash: 1 for "a\b.txt", 5 for the folder
    // "a\sub\", and 0 for a file directly in the target.
    const std::size_t lastSeparator = folder ? name.size() - 1 : name.rfind('\\');
    entry.folderPartLength = lastSeparator == std::string::npos ? 0 : static_cast<std::uint16_t>(lastSeparator);
    // Only the low byte of the attributes is stored; the encryption flag is added after the mask,
    // which therefore cannot remove it.
    entry.attributes = data.dwFileAttributes & 0xFF;
    if (job_.m_bEncrypt && !job_.m_strCode.empty()) entry.attributes |= kEntryEncrypted;
    // The size comes in two 32-bit halves, and the high one must be widened before the shift: high
    // 1 and low 5 give 4,294,967,301.
    const std::uint64_t size = folder ? 0 : (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entry.uncompressedSize = entry.compressedSize = size;
    entry.method = kEntryMethodForeign;
    entry.volume = volume;
    SetEntryTimeText(entry, FormatEntryTimeText(platform::TimeTFromFileTime(data.ftLastWriteTime)).c_str());
    if (updating_ ? !PutEntry(entry) : !AppendEntry(entry)) return;
    ArchiveListing& listing = *run_.listing;
    // The totals grow only after the entry is stored, so an entry that found no memory leaves them
    // as they were.
    listing.totalUncompressedSize += static_cast<std::int64_t>(size);
    listing.totalCompressedSize += static_cast<std::int64_t>(size);
    if (folder) ++listing.folderCount;
    // Counts the copies of this run alone; in an update run entryCount also includes the old
    // entries and could not tell Finish that nothing was copied.
    ++listedCount_;
  }

  bool AppendEntry(ArchiveEntry& entry) {
    ArchiveListing& listing = *run_.listing;
    const std::size_t index = static_cast<std::size_t>(listing.entryCount);
    try {
      // The block holds entries of fixed size, so entry `index` ends at (index + 1) *
      // kArchiveEntrySize. The count is raised only after the bytes are written.
      listing.entryBlock->resize((index + 1) * kArchiveEntrySize);
    } catch (const std::bad_alloc&) {
      return false;
    }
    entry.builderWord = static_cast<std::uint32_t>(index);
    SerializeArchiveEntry(entry, StoredEntry(*listing.entryBlock, index));
    ++listing.entryCount;
    listing.entriesPresent = 1;
    return true;
  }

  // Update-catalog mode: the entry of the same name is replaced (its sizes leave the totals),
  // a new name is appended.
  bool PutEntry(ArchiveEntry& entry) {
    ArchiveListing& listing = *run_.listing;
    const std::string key = LowerName(entry.name.data());
    if (const auto found = listedNames_.find(key); found != listedNames_.end()) {
      const ArchiveEntry old = ParseArchiveEntry(StoredEntry(*listing.entryBlock, static_cast<std::size_t>(found->second)));
      // The old sizes are taken out here and ListCopy adds the new ones: a total of 1000 with an
      // entry going from 100 to 150 becomes 900 and then 1050.
      listing.totalUncompressedSize -= static_cast<std::int64_t>(old.uncompressedSize);
      listing.totalCompressedSize -= static_cast<std::int64_t>(old.compressedSize);
      // The maximum with 1 keeps an empty name from giving an index below zero.
      if (old.name[std::max<std::size_t>(std::strlen(old.name.data()), 1) - 1] == '\\') --listing.folderCount;
    }
    // builderWord has to equal the entry's index, which is known only afterwards. It is first set
    // as if the entry were appended; if entry 2 of 5 is replaced, it was written with 5 and is
    // written again with 2.
    entry.builderWord = static_cast<std::uint32_t>(listing.entryCount);
    const int index = AddOrReplaceListingEntry(listing, entry);
    if (index < 0) return false;
    if (entry.builderWord != static_cast<std::uint32_t>(index)) {
      entry.builderWord = static_cast<std::uint32_t>(index);
      SerializeArchiveEntry(entry, StoredEntry(*listing.entryBlock, static_cast<std::size_t>(index)));
    }
    listedNames_[key] = index;
    return true;
  }

  void FreeEntries() {
    SetListingEntries(*run_.listing, nullptr, 0);
    run_.listing->entryCount = 0;
  }

  int Finish() {
    ArchiveListing& listing = *run_.listing;
    // Nothing was listed in this run: the list and the entries are dropped, and the run ends with
    // its own status but still returns 1.
    if (listedCount_ == 0) {
      DropListFile();
      FreeEntries();
      if (!silent_) zipengine::ShowArchiveEngineError(zipengine::kZipNothingToAdd, true, owner_, false);
      ReportRunError(kNothingToBackUp, &job_);
      SetRunStatus(job_, kHistoryStatusNothingToBackUp);
      return 1;
    }
    if (progress_ != nullptr) progress_->SetStatusText(LoadResString(kSavingStatus));
    listing.archiveType = kFolderListingType;
    listing.archivePath = target_;
    listing.plainCopy = 1;
    if (run_.history) {
      run_.history->totalUncompressedSize = static_cast<std::uint64_t>(listing.totalUncompressedSize);
      run_.history->totalCompressedSize = static_cast<std::uint64_t>(listing.totalCompressedSize);
    }
    // A file the scan could not read (not one in use) is lost from this backup: the run failed.
    const bool lostFiles = run_.failedCount > 0;
    ReportRunError(lostFiles ? kCouldNotBackUp : 0, &job_);
    SetRunStatus(job_, lostFiles ? kHistoryStatusFailed : kHistoryStatusDone);
    if (lostFiles) FailRun(job_);
    // The list has to be attached before DropListFile discards it.
    AttachListToListing(job_, *list_);
    DropListFile();
    job_.m_bArchiveMade = 1;
    TidySources();
    // Without a catalog the entries have no further use after the totals have gone into the
    // history.
    if (job_.m_bNoCatalog) FreeEntries();
    if (!silent_) {
      Ask(FormatResourceString(kFinishedText, platform::ToDisplayPath(target_).c_str()),
          platform::MB_OK | platform::MB_ICONINFORMATION);
    }
    return 1;
  }

  // "Move" takes the copied files from their sources, "Turn off Archive Bit" clears their bits;
  // a source that was skipped or failed keeps both.
  void TidySources() {
    const bool move = job_.m_pAdvanced->m_bMoveFiles != 0;
    if (!move && !job_.m_pAdvanced->m_bResetArchiveBit) return;
    // Works on the original source paths even when the copy was made from a shadow copy. A move
    // takes precedence over clearing the archive bit.
    for (std::size_t index = 0; index < results_.size(); ++index) {
      const std::string& source = run_.filePaths[index];
      if (results_[index] == kCopyDone) {
        if (move) {
          platform::DeleteFile(source);
        } else {
          ClearArchiveAttribute(source);
        }
      } else if (results_[index] == kCopyFolderMade && !move) {
        ClearArchiveAttribute(source);
      }
    }
    if (!move) return;
    const std::vector<std::string>& folders = context_.madeFolderSources;
    // Folders are removed in the reverse of the order in which they were made, so "A\B" goes
    // before "A". RemoveDirectory takes only an empty folder, so one that still holds a skipped
    // file stays.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) platform::RemoveDirectory(*folder);
  }

  CTaskJob& job_;
  TaskRunState& run_;
  const bool silent_;
  const platform::HWND owner_;
  CDoubleProgress* const progress_;
  const std::string target_;
  const bool updating_;
  char drive_ = ' ';
  CopyProgressContext context_;
  // After the context: its workers watch the context's cancel flag until they are gone.
  std::unique_ptr<CopyAhead> ahead_;
  std::string listPath_;
  std::unique_ptr<CIniFile> list_;
  std::vector<int> results_;
  std::unordered_map<std::string, std::int32_t> listedNames_;
  std::size_t listedCount_ = 0;
};

}  // namespace

// The stage is a temporary: its destructor withdraws the progress pointer and deletes the list
// file after the result is known.
int DuplicateFilesToFolder(CTaskJob& job, const std::string& target) { return CopyStage(job, target).ToFolder(); }

int DuplicateFilesToRemovable(CTaskJob& job, const std::string& target) {
  return CopyStage(job, target).ToRemovable();
}

// Gives no result back; the outcome is in the run's status and listing.
void CatalogUploadedCopies(CTaskJob& job) { CopyStage(job, job.m_strTargetPath).CatalogUploaded(); }

}  // namespace harrowg9
