#include "zipengine/item_list_backup.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/base/file_attributes.h"
#include "platform/base/file_operations.h"
#include "platform/base/path_map.h"
#include "platform/base/temp_names.h"
#include "platform/base/text_field.h"
#include "platform/base/volumes.h"
#include "zipengine/archive_writer.h"
#include "zipengine/backup_items.h"
#include "zipengine/chunk_deflate.h"
#include "zipengine/directory_cache.h"
#include "zipengine/engine_messages.h"
#include "zipengine/folder_maker.h"
#include "zipengine/item_feed.h"
#include "zipengine/member_path.h"
#include "zipengine/parallel_packer.h"
#include "zipengine/removable_volumes.h"
#include "zipengine/result_codes.h"
#include "zipengine/volume_set.h"
#include "zipengine/zip_format.h"

namespace zipengine {
namespace {

constexpr const char* kProcessingText = "Processing Item List... Please wait.";
constexpr const char* kCouldNotStoreText = "File could not be backed up";
constexpr const char* kNameTooLongText = "Path too long to be backed up";
constexpr const char* kNameTakenText = "Another file is backed up under its name";
// What a fed item's texts take about: its path twice and its stored name.
constexpr std::size_t kFedItemTextBytes = 256;

std::string FileName(const std::string& posixPath) {
  const std::size_t slash = posixPath.rfind('/');
  return slash == std::string::npos ? posixPath : posixPath.substr(slash + 1);
}

std::string Folder(const std::string& posixPath) {
  const std::size_t slash = posixPath.rfind('/');
  return slash == std::string::npos ? "." : posixPath.substr(0, slash);
}

// The per-file callback gets the item's texts in fixed fields: a text cut to its field would name
// the file after the bytes they share with another's.
bool FitsItemRecord(const BackupItem& item) {
  return item.sourcePath.size() < kZipItemTextSize && item.storedName.size() < kZipItemTextSize;
}

// The stored form of a name the per-file callback gave, into `name`: '/' separated, without
// leading separators; empty when nothing is left.
void NormaliseName(const char* given, bool folder, std::string& name) {
  while (*given == '\\' || *given == '/') ++given;
  name.assign(given);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (folder && !name.empty() && name.back() != '/') name += '/';
}

// A text as far as its first NUL, as a C string holds it.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// Appends the decimal digits of `value`.
void AppendNumber(std::string& text, std::size_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, static_cast<std::size_t>(end - digits));
}

class ItemListBackup {
 public:
  explicit ItemListBackup(const ZipCommand& command)
      : command_(command), messages_(command.messageCallback, command.messageContext) {}

  int Run() {
    rules_.noFolderNames = command_.noFolderNames != 0;
    rules_.noEmptyFolders = command_.noEmptyFolders != 0;
    rules_.archiveBitOnly = (command_.optionWord & kZipOptionArchiveBitOnly) != 0;
    if (command_.encrypt && command_.password && command_.password[0]) password_ = command_.password;
    if (command_.itemFeed != nullptr) return RunFed();
    if (!Status(kProcessingText)) return kZipCancelled;
    if (!TakeTarget()) return kZipCannotCreate;
    log_.Start(messages_);
    const std::span<const ScannedItem> scanned(command_.scannedItems, command_.scannedItemCount);
    items_ = command_.itemPaths != nullptr
                 ? ExpandItemList(std::span(command_.itemPaths, command_.itemPathCount), rules_, scanned)
                 : ExpandItemList(command_.items ? command_.items : "", rules_, scanned);
    if (items_.empty()) return kZipNothingToAdd;
    if (int result = ChooseVolumes(); result != kZipOk) return result;
    if (int result = OpenExisting(); result != kZipOk) return result;
    if (int result = OpenWriter(); result != kZipOk) return result;
    if (int result = StoreItems(); result != kZipOk) return result;
    if (stored_.empty()) return kZipNothingToAdd;
    if (int result = CopyKeptMembers(); result != kZipOk) return result;
    if (int result = Finish(); result != kZipOk) return result;
    AfterCommit();
    return kZipOk;
  }

 private:
  // Until the feed is closed the scan tells the run's progress, not the engine.
  bool Status(const std::string& text) {
    return !command_.statusCallback || feedOpen_ ||
           command_.statusCallback(text.c_str(), 0, command_.statusContext) == 0;
  }

  bool Progress(const std::string& name, std::uint32_t percent) {
    return !command_.progressCallback || feedOpen_ ||
           command_.progressCallback(name.c_str(), percent, command_.progressContext) == 0;
  }

  // The archive's path, in both forms; false when it has none.
  bool TakeTarget() {
    archivePath_ = command_.archivePath ? command_.archivePath : "";
    target_ = platform::ToPosixPath(archivePath_);
    return !target_.empty();
  }

  // A new single archive, stored as the caller's scan lists its items, from the packer it feeds.
  int RunFed() {
    const bool newList = command_.action == kZipItemList && (command_.optionWord & kZipOptionNewArchive) != 0;
    const bool volumes = (command_.secondOptionWord & kZipSecondSpanned) != 0 ||
                         (command_.optionWord & kZipOptionRemovableTarget) != 0;
    const ParallelPacker* packer = command_.packedAhead;
    if (!newList || packer == nullptr || packer->Level() != std::clamp(command_.level, 0, 9)) return kZipInvalid;
    if (volumes) return kZipInvalidVolumeUsage;
    if (!TakeTarget()) return kZipCannotCreate;
    mapper_.emplace();
    // Room for a run's items at first: the lists grow from it without copying a smaller run's
    // items, texts and directory again and again while the scan walks.
    items_.Expect(kFedItemsExpected, kFedItemsExpected * kFedItemTextBytes);
    feedOpen_ = true;
    while (items_.empty() && feedOpen_) {
      if (int result = TakeFed(); result != kZipOk) return result;
    }
    if (items_.empty()) return kZipNothingToAdd;
    if (int result = OpenWriter(); result != kZipOk) return result;
    writer_.ExpectMembers(kFedItemsExpected, kFedItemsExpected * kFedItemTextBytes / 3);
    if (int result = StoreFedItems(); result != kZipOk) return result;
    if (stored_.empty()) return kZipNothingToAdd;
    if (int result = Finish(); result != kZipOk) return result;
    AfterCommit();
    return kZipOk;
  }

  // Waits for items of the feed and appends what they expand to. Once the feed is closed every
  // item is taken: the log starts, and the callbacks tell the run from then on.
  int TakeFed() {
    const ItemFeed::State state = command_.itemFeed->Take(fed_);
    if (state == ItemFeed::State::kAbandoned) return kZipCancelled;
    ExpandFed();
    if (state == ItemFeed::State::kClosed) return FeedClosed();
    return kZipOk;
  }

  // An item that needs the log or a message waits for the feed's close: the engine's lines
  // follow the scan's.
  int SettleFeed() {
    if (!feedOpen_) return kZipOk;
    if (command_.itemFeed->WaitUntilSettled() == ItemFeed::State::kAbandoned) return kZipCancelled;
    if (command_.itemFeed->Take(fed_) == ItemFeed::State::kAbandoned) return kZipCancelled;
    ExpandFed();
    return FeedClosed();
  }

  // The first callback of the run, as at an unfed run's start: a run cancelled after the scan,
  // while its items were stored unasked, ends here without its archive.
  int FeedClosed() {
    feedOpen_ = false;
    if (!Status(kProcessingText)) return kZipCancelled;
    log_.Start(messages_);
    std::size_t nameBytes = 0;
    for (std::size_t i = itemsBegun_; i < items_.size(); ++i) nameBytes += items_[i].storedName.size();
    writer_.ExpectMembers(items_.size() - itemsBegun_, nameBytes);
    return kZipOk;
  }

  void ExpandFed() {
    for (const FedItem& item : fed_) {
      const std::size_t before = items_.size();
      AppendItem(item.path, rules_, &item.scanned, SIZE_MAX, item.storedName, *mapper_, items_);
      if (items_.size() > before) fedJobs_.push_back(item.packJob);
    }
    fed_.clear();
  }

  // Each file's data comes from its fed job, checked to be the job of the very file the item
  // lists: a job of another file is never stored under its name.
  int StoreFedItems() {
    ParallelPacker& packer = *command_.packedAhead;
    std::size_t nextJob = 0;
    std::vector<const PackJob*> jobs;  // the packer's jobs as far as they were looked at
    for (std::size_t i = 0;; ++i) {
      while (i == items_.size() && feedOpen_) {
        if (int result = TakeFed(); result != kZipOk) return result;
      }
      if (i == items_.size()) return kZipOk;
      std::size_t job = fedJobs_[i];
      const BackupItem& item = items_[i];
      if (!item.folder && !item.link && job != SIZE_MAX) {
        if (job >= jobs.size()) packer.AddedJobs(jobs.size(), jobs);
        if (job < nextJob || job >= jobs.size() || !IsJobOf(*jobs[job], item)) return kZipInvalid;
      }
      itemsBegun_ = i + 1;
      const int result = StoreInJobOrder(i, packer, job, nextJob);
      if (result != kZipOk) return result;
    }
  }

  // Split and spanning settings, and the checks of spanning onto removable media.
  int ChooseVolumes() {
    const bool spanned = (command_.secondOptionWord & kZipSecondSpanned) == kZipSecondSpanned;
    // A spanned set carries the second word's removable bit on every drive; only the option
    // word's bit tells that the volumes go onto removable media, which spans them by itself.
    removable_ = (command_.secondOptionWord & kZipSecondRemovableTarget) != 0 &&
                 (command_.optionWord & kZipOptionRemovableTarget) != 0;
    if (!spanned && !removable_) return kZipOk;
    volumeSize_ = command_.volumeSettings ? command_.volumeSettings->volumeSize : 0;
    if (removable_) {
      const std::string root = DriveRoot(archivePath_);
      std::string name = archivePath_;
      if (root.empty() || platform::GetDriveType(root) != platform::DRIVE_REMOVABLE) {
        messages_.Ask(kMessageNotRemovable, 0, 0, name);
        return kZipInvalidVolumeParameters;
      }
      const std::string rootPosix = platform::ToPosixPath(root);
      for (const BackupItem& item : items_) {
        if (!rootPosix.empty() && item.posixPath.rfind(rootPosix, 0) == 0 && rootPosix != "/") {
          std::string source(item.sourcePath);
          messages_.Ask(kMessageSameSourceAndTarget, 0, 0, source);
          return kZipInvalidVolumeUsage;
        }
      }
      if (volumeSize_ == 0) {
        platform::ULONGLONG available = 0;
        if (platform::GetDiskFreeSpaceEx(root, &available, nullptr, nullptr)) volumeSize_ = available;
      }
    } else if (volumeSize_ == 0) {
      return kZipOk;  // no size: one archive
    }
    if (volumeSize_ < kMinimumVolumeSize) return kZipInvalidVolumeParameters;
    split_ = true;
    return kZipOk;
  }

  int OpenExisting() {
    const bool update = command_.action == kZipUpdate || (command_.optionWord & kZipOptionNewArchive) == 0;
    if (!update) return kZipOk;
    const int opened = OpenArchiveFile(target_, existing_);
    if (opened == kUnzipArchiveMissing) return kZipOk;
    if (opened != kUnzipOk) return opened == kUnzipCannotOpen ? kZipCannotOpen : kZipInvalid;
    return kZipOk;
  }

  // Where the archive is built: beside the target, or in the working folder (always a staging
  // folder on this machine when the volumes go onto removable media: the user's own, where
  // nobody else can have taken the archive's name first).
  int OpenWriter() {
    std::string buildFolder;
    if ((command_.buildInWorkFolder || command_.workFolderSecondKind) && command_.workFolder) {
      buildFolder = platform::ToPosixPath(command_.workFolder);
    } else if (removable_ && split_) {
      const std::string staging = platform::GetPrivateTempPath();
      if (staging.empty()) return kZipTempFileFailure;
      buildFolder = platform::ToPosixPath(staging);
    }
    while (buildFolder.size() > 1 && buildFolder.back() == '/') buildFolder.pop_back();
    if (!buildFolder.empty() && !MakeFolders(buildFolder)) return kZipTempFileFailure;
    buildTarget_ = buildFolder.empty() ? target_ : buildFolder + "/" + FileName(target_);
    const bool ok = split_ ? writer_.OpenSplit(buildTarget_, volumeSize_,
                                               [this](std::uint32_t number, std::uint32_t last) {
                                                 return VolumePath(number, last);
                                               })
                           : writer_.OpenFile(buildTarget_, buildTarget_ != target_);
    if (!ok) return buildFolder.empty() ? (errno == ENOSPC ? kZipWriteFailed : kZipCannotCreate) : kZipTempFileFailure;
    return kZipOk;
  }

  // Names volume `number` through the caller (message 15); the result is where it is built.
  std::string VolumePath(std::uint32_t number, std::uint32_t last) {
    std::string name = archivePath_;
    if (number < last) {
      const std::size_t dot = name.rfind('.');
      const std::size_t separator = name.find_last_of("\\/");
      if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) name.erase(dot);
    }
    const std::string proposed = name;
    messages_.Ask(kMessageVolumeName, static_cast<std::int32_t>(number), static_cast<std::int32_t>(last), name, 6);
    if (number < last && name == proposed) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, ".z%02u", number);
      name += suffix;
    }
    std::string posix = platform::ToPosixPath(name);
    if (posix.empty()) posix = DefaultVolumePath(target_, number, last);
    targetVolumes_.push_back(name);
    // Built elsewhere: the same file name in the build folder.
    return buildTarget_ == target_ ? posix : Folder(buildTarget_) + "/" + FileName(posix);
  }

  int StoreItems() {
    std::vector<std::size_t> jobOf(items_.size(), SIZE_MAX);
    std::size_t jobCount = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].folder || items_[i].link || !FitsItemRecord(items_[i])) continue;
      jobOf[i] = jobCount++;
    }
    std::size_t nameBytes = 0;
    for (const BackupItem& item : items_) nameBytes += item.storedName.size();
    writer_.ExpectMembers(items_.size(), nameBytes);
    namesStored_.reserve(items_.size());
    const int level = std::clamp(command_.level, 0, 9);
    std::unique_ptr<ParallelPacker> own;
    ParallelPacker* packer = PackedAhead(level, jobOf);
    if (packer == nullptr) {
      // Only a packer of the engine's own needs its jobs: the caller's has them already.
      std::vector<PackJob> jobs;
      jobs.reserve(jobCount);
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (jobOf[i] == SIZE_MAX) continue;
        const BackupItem& item = items_[i];
        jobs.push_back({std::string(item.posixPath), item.size, item.device, item.inode, item.modified,
                        item.folderDevice, item.folderInode});
      }
      own = std::make_unique<ParallelPacker>(std::move(jobs), level, command_.compressionThreads);
      packer = own.get();
    }
    // A result that ends the run leaves the packer's tasks not yet taken unpacked: it stops its
    // workers once their current task is done.
    std::size_t nextJob = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const int result = StoreInJobOrder(i, *packer, jobOf[i], nextJob);
      if (result != kZipOk) return result;
    }
    return kZipOk;
  }

  // Stores item `index`, whose packer job is `job` (SIZE_MAX: none). The caller's packer holds
  // jobs of items the engine passes over: those before `job` not yet taken (from `nextJob` on)
  // are taken and dropped first, so that its window moves on.
  int StoreInJobOrder(std::size_t index, ParallelPacker& packer, std::size_t job, std::size_t& nextJob) {
    if (job != SIZE_MAX) {
      for (; nextJob < job; ++nextJob) packer.Drop(nextJob, 0);
      nextJob = job + 1;
    }
    return StoreItem(index, packer, job);
  }

  // The caller's packer when it packs, at `level`, every file the engine stores, as the engine's
  // items describe it; `jobOf` then numbers the caller's jobs. Else null: the engine packs itself.
  ParallelPacker* PackedAhead(int level, std::vector<std::size_t>& jobOf) const {
    ParallelPacker* ahead = command_.packedAhead;
    if (ahead == nullptr || !ahead->Closed() || ahead->Level() != level) return nullptr;
    const std::span<const ScannedItem> scanned(command_.scannedItems, command_.scannedItemCount);
    std::vector<std::size_t> jobOfScanned(scanned.size(), SIZE_MAX);
    std::size_t count = 0;
    for (std::size_t s = 0; s < scanned.size(); ++s) {
      if (!scanned[s].folder && !scanned[s].link) jobOfScanned[s] = count++;
    }
    std::vector<const PackJob*> jobs;
    jobs.reserve(count);
    ahead->AddedJobs(0, jobs);
    if (count != jobs.size()) return nullptr;
    std::vector<std::size_t> mapped(jobOf.size(), SIZE_MAX);
    std::size_t next = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (jobOf[i] == SIZE_MAX) continue;
      const BackupItem& item = items_[i];
      const std::size_t job = item.scannedIndex < scanned.size() ? jobOfScanned[item.scannedIndex] : SIZE_MAX;
      if (job == SIZE_MAX || job < next) return nullptr;
      if (!IsJobOf(*jobs[job], item)) return nullptr;
      mapped[i] = job;
      next = job + 1;
    }
    jobOf = std::move(mapped);
    return ahead;
  }

  static bool IsJobOf(const PackJob& listed, const BackupItem& item) {
    return listed.posixPath == item.posixPath && listed.size == item.size && listed.device == item.device &&
           listed.inode == item.inode && listed.modified.tv_sec == item.modified.tv_sec &&
           listed.modified.tv_nsec == item.modified.tv_nsec && listed.folderDevice == item.folderDevice &&
           listed.folderInode == item.folderInode;
  }

  int StoreItem(std::size_t index, ParallelPacker& packer, std::size_t job) {
    const BackupItem& item = items_[index];
    if (!FitsItemRecord(item)) {
      if (job != SIZE_MAX) packer.Drop(job, 0);  // never read: the window moves on
      return NameTooLong(index);
    }
    // "Adding 5 of 120 - name", made in a text that keeps its room from file to file.
    const std::string_view storedName = UpToNul(item.storedName);
    statusText_.assign("Adding ");
    AppendNumber(statusText_, index + 1);
    statusText_.append(" of ");
    AppendNumber(statusText_, items_.size());
    statusText_.append(" - ").append(storedName);
    if (!Status(statusText_)) return kZipCancelled;
    // Each text is written with its NUL below; zeroing the 4 KB record first cost more per small
    // file than packing it.
    ZipItem record;
    platform::CopyToTextField(record.storedName, storedName);
    platform::CopyToTextField(record.sourcePath, UpToNul(item.sourcePath));
    const bool wanted = !command_.perFileCallback || command_.perFileCallback(&record, command_.perFileContext) == 0;
    record.storedName[kZipItemTextSize - 1] = '\0';
    // The member's description is made anew for each item; its name keeps its room.
    std::string nameRoom = std::move(described_.name);
    described_ = NewMember{};
    NewMember& described = described_;
    described.name = std::move(nameRoom);
    if (wanted) {
      NormaliseName(record.storedName, item.folder, described.name);
    } else {
      described.name.clear();
    }
    const std::string& name = described.name;
    // One name holds one member: a second file under it would be lost on every restore. A
    // folder met again is the same folder.
    const bool taken = !name.empty() && namesStored_.contains(name);
    if (name.empty() || taken) {
      if (job != SIZE_MAX) packer.Drop(job, 0);  // taken even when not wanted: the window moves on
      return taken && !item.folder ? NameTaken(index) : kZipOk;
    }

    described.level = std::clamp(command_.level, 0, 9);
    described.SetModified(item.modified);
    described.encryption = command_.encryptionMethod;
    if (!password_.empty()) described.password = &password_;
    int result = kZipOk;
    if (item.folder) {
      described.unixMode = item.unixMode;
      result = writer_.AddFromMemory(described, nullptr, 0);
    } else if (item.link) {
      // As Unix zip tools store links: the link's own mode, its text stored as it is.
      described.unixMode = item.unixMode;
      described.level = 0;
      result = writer_.AddFromMemory(described, reinterpret_cast<const std::uint8_t*>(item.linkText.data()),
                                     item.linkText.size());
    } else if (job == SIZE_MAX) {
      // A fed file without a job: the scan saw a link there, and a file at its path now (or
      // nothing) is not the item listed.
      failure_ = {item.inode == 0 ? ENOENT : 0, item.inode != 0};
      return LeftOut(index);
    } else {
      if (!Progress(name, 0)) return kZipCancelled;
      bool fileChanged = false;
      // The item's size is its job's (the engine's own jobs are made from the items, the caller's
      // were checked against them): no look at the packer, whose lock its workers contend for.
      result = ParallelPacker::IsChunkedSize(item.size) ? StoreChunked(item, packer, job, described, fileChanged)
                                     : StoreWhole(packer, job, described, fileChanged);
      if (result == kZipCannotOpen) return LeftOut(index);
      if (result == kZipOk && fileChanged) result = ReportChanged(index);
      if (result == kZipOk && !Progress(name, 100)) return kZipCancelled;
    }
    if (result != kZipOk) return result;
    stored_.push_back(index);
    // Kept in the list's own blocks, which never move; most names are the ones it proposed.
    namesStored_.insert(name == UpToNul(item.storedName) ? UpToNul(item.storedName) : items_.Keep(name));
    return kZipOk;
  }

  int StoreWhole(ParallelPacker& packer, std::size_t job, NewMember& described, bool& fileChanged) {
    PackResult packed = packer.Take(job, 0);
    if (Failed(packed)) return kZipCannotOpen;
    if (packed.grown) return StoreGrown(packer, std::move(packed.grown), described, fileChanged);
    described.unixMode = packed.unixMode;
    described.SetModified(packed.modified);
    fileChanged = packed.fileChanged;
    const int result = writer_.AddPacked(described, packed.packed);
    packer.GiveBack(std::move(packed.packed.bytes));
    return result;
  }

  // A large file arrives chunk by chunk from its packer job, each written as soon as it is its
  // turn.
  int StoreChunked(const BackupItem& item, ParallelPacker& packer, std::size_t job, NewMember& described,
                   bool& fileChanged) {
    const auto take = [&](std::uint64_t chunk) { return packer.Take(job, chunk); };
    const auto file = [&] { return packer.ChunkedFile(job); };
    std::uint64_t taken = 0;
    const int result = WriteChunks(packer, item.size, packer.TaskCount(job), take, file, described, taken, fileChanged);
    // A member that leaves the run going takes the job's remaining chunks, so that the window
    // moves on. A cancel or a failed write ends the run: packing the rest of a large file first
    // would hold the end up for seconds.
    if (result == kZipOk || result == kZipCannotOpen) packer.Drop(job, taken);
    return result;
  }

  // A file listed small that had grown too large to be read whole when the packer came to it: it
  // is packed here, chunk by chunk from the descriptor the packer opened, at the size it had
  // then, so that no more than a chunk of it is held at once. It is stored as it is now, as a
  // small file changed since the scan is; only a change while it is read here is told.
  int StoreGrown(ParallelPacker& packer, std::shared_ptr<FileSource> grown, NewMember& described, bool& fileChanged) {
    const std::uint64_t size = grown->Size();
    const std::uint64_t count = ChunkCount(size);
    const auto take = [&](std::uint64_t chunk) {
      PackResult packed = PackFileChunk(*grown, size, chunk, packer.Level());
      packed.unixMode = grown->UnixMode();
      packed.modified = grown->Modified();
      if (chunk + 1 == count && (!grown->Refresh() || grown->Size() != size)) packed.fileChanged = true;
      return packed;
    };
    const auto file = [&] { return std::shared_ptr<const FileSource>(grown); };
    std::uint64_t taken = 0;
    return WriteChunks(packer, size, count, take, file, described, taken, fileChanged);
  }

  // Writes a member of `size` bytes from its `count` chunks, each taken (in order) from `take`;
  // `taken` tells how many were. `file` gives the descriptor they are read from, for a CRC pass
  // where the encryption needs one. A file that shrank while it was read ends its member with the
  // chunks read before.
  template <typename TakeChunk, typename ChunksFile>
  int WriteChunks(ParallelPacker& packer, std::uint64_t size, std::uint64_t count, const TakeChunk& take,
                  const ChunksFile& file, NewMember& described, std::uint64_t& taken, bool& fileChanged) {
    PackResult chunk = take(taken++);
    if (Failed(chunk)) return kZipCannotOpen;
    described.unixMode = chunk.unixMode;
    described.SetModified(chunk.modified);
    std::uint32_t crc = 0;
    if (described.password != nullptr && described.encryption == EncryptionMethod::kTraditional) {
      // The traditional header's check byte is the CRC's top byte: one pass to learn it, through
      // the descriptor the chunks are read from.
      const std::shared_ptr<const FileSource> source = file();
      if (!source || !SourceCrc(*source, size, crc)) {
        failure_ = {EIO, false};
        return kZipCannotOpen;
      }
    }
    const std::uint16_t method = chunk.packed.method;
    if (int result = writer_.BeginMember(described, method, size, crc); result != kZipOk) return result;
    std::uint32_t dataCrc = 0;
    std::uint64_t stored = 0;
    for (;;) {
      if (chunk.beyondEnd) {
        fileChanged = true;
        if (method == format::kMethodDeflated) {
          if (int result = writer_.AddPiece(kDeflateStreamEnd, sizeof kDeflateStreamEnd); result != kZipOk) {
            return result;
          }
        }
        break;
      }
      dataCrc = static_cast<std::uint32_t>(
          crc32_combine(dataCrc, chunk.packed.crc, static_cast<z_off_t>(chunk.packed.uncompressedSize)));
      stored += chunk.packed.uncompressedSize;
      if (int result = writer_.AddPiece(chunk.packed.bytes.data(), chunk.packed.bytes.size()); result != kZipOk) {
        return result;
      }
      packer.GiveBack(std::move(chunk.packed.bytes));
      if (taken == count) {
        fileChanged = chunk.fileChanged;
        break;
      }
      if (!Progress(described.name, static_cast<std::uint32_t>(taken * 100 / count))) return kZipCancelled;
      chunk = take(taken++);
      if (Failed(chunk)) return kZipCannotOpen;
    }
    return writer_.EndMember(dataCrc, stored);
  }

  // Keeps why a pack failed for LeftOut; true when it did.
  bool Failed(const PackResult& result) {
    if (result.error == 0 && !result.replaced) return false;
    failure_ = {result.error, result.replaced};
    return true;
  }

  // A file stored as it was read while it changed is told to the caller, unless the caller stops
  // the run.
  int ReportChanged(std::size_t index) {
    if (int result = SettleFeed(); result != kZipOk) return result;
    std::string name(items_[index].sourcePath);
    return messages_.Ask(kMessageFileChanged, 0, 0, name) == kAnswerCancel ? kZipCancelled : kZipOk;
  }

  // A file that cannot be read, or is no longer the file listed, is left out, unless the caller
  // stops the run.
  int LeftOut(std::size_t index) {
    if (int result = SettleFeed(); result != kZipOk) return result;
    std::string name(items_[index].sourcePath);
    log_.Line(name, kCouldNotStoreText);
    const bool gone = failure_.error == ENOENT || failure_.error == ENOTDIR;
    const int answer = failure_.replaced ? messages_.Ask(kMessageFileChanged, kFileNotStored, 0, name)
                                         : messages_.Ask(kMessageFileLocked, gone ? kFileGone : 0, 0, name);
    return answer == kAnswerCancel ? kZipCancelled : kZipOk;
  }

  // A file whose whole name cannot be kept is left out, unless the caller stops the run.
  int NameTooLong(std::size_t index) {
    if (int result = SettleFeed(); result != kZipOk) return result;
    std::string name(items_[index].sourcePath);
    log_.Line(name, kNameTooLongText);
    return messages_.Ask(kMessageNameTooLong, 0, 0, name) == kAnswerCancel ? kZipCancelled : kZipOk;
  }

  // A file whose name another file of the call took is left out, unless the caller stops the run.
  int NameTaken(std::size_t index) {
    if (int result = SettleFeed(); result != kZipOk) return result;
    std::string name(items_[index].sourcePath);
    log_.Line(name, kNameTakenText);
    return messages_.Ask(kMessageNameTaken, 0, 0, name) == kAnswerCancel ? kZipCancelled : kZipOk;
  }

  // Only an update copies members of the archive before, passing over the names stored anew.
  int CopyKeptMembers() {
    if (!existing_.directory) return kZipOk;
    for (const ZipMember& member : existing_.directory->members) {
      bool replaced = false;
      for (const std::string_view name : namesStored_) replaced = replaced || SameMemberName(name, member.Name());
      if (replaced) continue;
      if (int result = writer_.CopyMember(*existing_.file, member); result != kZipOk) return result;
    }
    return kZipOk;
  }

  int Finish() {
    std::string comment = existing_.directory ? existing_.directory->comment : "";
    if (command_.storeComment && command_.comment) comment = command_.comment;
    if (!split_) writer_.ReadDirectoryBack();
    if (int result = writer_.Finish(comment); result != kZipOk) return result;
    ForgetDirectory(target_);
    const std::vector<std::string>& built = writer_.WrittenPaths();
    if (removable_ && split_) {
      std::vector<StagedVolume> volumes;
      for (std::size_t i = 0; i < built.size() && i < targetVolumes_.size(); ++i) {
        volumes.push_back({built[i], targetVolumes_[i]});
      }
      const int delivered = DeliverVolumes(volumes, messages_);
      for (const std::string& staged : built) platform::DeleteFile(platform::ToWindowsPath(staged));
      return delivered;
    }
    if (buildTarget_ != target_) {
      // Built in the working folder: move every file into place, durably, since the run may
      // delete the sources it stored (a move backup) right after.
      for (std::size_t i = 0; i < built.size(); ++i) {
        const std::string final = split_ ? platform::ToPosixPath(targetVolumes_[i]) : target_;
        if (!platform::MoveFileEx(platform::ToWindowsPath(built[i]), platform::ToWindowsPath(final),
                                  platform::MOVEFILE_REPLACE_EXISTING | platform::MOVEFILE_COPY_ALLOWED |
                                      platform::MOVEFILE_WRITE_THROUGH)) {
          return kZipWriteFailed;
        }
      }
    }
    if (split_) {
      ReportVolumesWritten(built.size());
    } else if (writer_.WrittenDirectory()) {
      KeepDirectory(target_, *writer_.WrittenFile(), writer_.WrittenDirectory());  // the caller lists it next
    }
    return kZipOk;
  }

  // Message 14 for each volume of a set split in place, in order, once all are complete:
  // callers that burn volumes onto discs take each one from here.
  void ReportVolumesWritten(std::size_t count) {
    const auto last = static_cast<std::int32_t>(count);
    for (std::int32_t number = 1; number <= last && number <= static_cast<std::int32_t>(targetVolumes_.size());
         ++number) {
      std::string written = targetVolumes_[number - 1];
      messages_.Ask(kMessageVolumeWritten, number, last, written);
    }
  }

  // Only files that went into the complete archive are moved or lose their archive bit.
  void AfterCommit() {
    const bool clearBit = (command_.optionWord & kZipOptionClearArchiveBit) != 0;
    for (std::size_t index : stored_) {
      const BackupItem& item = items_[index];
      if (item.folder) continue;
      if (command_.moveFiles) {
        platform::DeleteFile(item.sourcePath);
      } else if (clearBit && !item.link) {  // a link has no archive bit; its target is not ours
        const platform::DWORD attributes = platform::GetFileAttributes(item.sourcePath);
        if (attributes != platform::INVALID_FILE_ATTRIBUTES) {
          platform::SetFileAttributes(item.sourcePath, attributes & ~platform::FILE_ATTRIBUTE_ARCHIVE);
        }
      }
    }
  }

  const ZipCommand& command_;
  EngineMessages messages_;
  EngineLog log_;
  std::string archivePath_;  // Windows form
  std::string target_;       // POSIX
  std::string buildTarget_;
  ItemListRules rules_;
  BackupItemList items_;
  // Fed: the items taken and not yet expanded, the packer's job of each item (SIZE_MAX: none),
  // the items the engine began to store, and whether the feed may still grow.
  std::vector<FedItem> fed_;
  std::vector<std::size_t> fedJobs_;
  std::size_t itemsBegun_ = 0;
  bool feedOpen_ = false;
  std::optional<platform::PathMapper> mapper_;  // the drive table, read once for the whole feed
  OpenArchive existing_;
  ArchiveWriter writer_;
  bool split_ = false;
  bool removable_ = false;
  std::uint64_t volumeSize_ = 0;
  std::vector<std::string> targetVolumes_;  // Windows-form names of the volumes
  std::string password_;
  // The status text and the member of the item being stored, kept from item to item.
  std::string statusText_;
  NewMember described_;
  std::vector<std::size_t> stored_;
  // Why the last file left out could not be stored.
  struct {
    int error = 0;
    bool replaced = false;
  } failure_;
  // The names of the members stored by this call.
  std::unordered_set<std::string_view> namesStored_;
};

}  // namespace

int RunItemListBackup(const ZipCommand& command) { return ItemListBackup(command).Run(); }

}  // namespace zipengine
