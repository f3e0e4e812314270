#include "harrowg9/engine/restore_zip_worker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/drives.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/cd_prompt.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/engine/restore_questions.h"
#include "harrowg9/engine/restore_target_rules.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/display_path.h"
#include "platform/base/file_attributes.h"
#include "platform/base/path_map.h"
#include "platform/ui/message_box.h"
#include "records/archive_listing.h"
#include "zipengine/directory_cache.h"
#include "zipengine/extract_members.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kCannotOpenStatus = 48512;
constexpr platform::UINT kFinishedStatus = 65375;
constexpr platform::UINT kSkipStatus = 65376;
constexpr platform::UINT kWrongCodeQuestion = 61267;
constexpr platform::UINT kNothingToRestoreStatus = 61258;
constexpr platform::UINT kDecryptionPrompt = 65125;
constexpr platform::UINT kExtractingStatus = 65081;
constexpr platform::UINT kInsertFirstDisc = 608;
constexpr platform::UINT kInsertLastDisc = 607;
constexpr platform::UINT kInsertDisc = 609;
constexpr platform::UINT kInsertDiscOf = 603;
constexpr platform::UINT kNotRemovableText = 604;
constexpr platform::UINT kSameMediaText = 605;
constexpr platform::UINT kNotFirstDiscText = 606;
constexpr char kDefaultRenameMask[] = "%f (%n)";
constexpr char kAllMembers[] = "*.*";

bool PathExists(const std::string& path) { return platform::GetFileAttributes(path) != platform::INVALID_FILE_ATTRIBUTES; }

void CopyToItem(zipengine::UnzipItem& item, const std::string& target) {
  std::snprintf(item.targetPath, sizeof item.targetPath, "%s", target.c_str());
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The rename format filled in: "%s" takes the title, "%d" the number, "%%" is one '%'.
std::string FillRenameFormat(const std::string& format, const std::string& title, unsigned number) {
  std::string name;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      name += format[i];
      continue;
    }
    const char next = format[++i];
    if (next == 's') {
      name += title;
    } else if (next == 'd') {
      name += std::to_string(number);
    } else {
      name += next;
    }
  }
  return name;
}

// The archive is asked for until it is there: a disc or removable drive gets the insert-disc
// prompt, which may change the drive; anywhere else, or on Cancel, the run cannot open it. A set
// spanned over discs whose earlier disc is in the drive is there: the engine holds it since it
// asked for that disc.
bool LocateArchive(CRestoreJob& job) {
  while (!zipengine::ArchiveReachable(platform::ToPosixPath(job.archivePath))) {
    if (!IsCdDrivePath(job.archivePath) && !IsRemovableDrivePath(job.archivePath)) return false;
    char drive = job.archivePath[0];
    if (!AskForRestoreMedium(job, job.archivePath, drive)) return false;
    job.archivePath[0] = drive;
  }
  return true;
}

bool ListingHasFolders(const CRestoreJob& job) {
  const int count = ListingEntryCount(job);
  for (int i = 0; i < count; ++i) {
    if (const auto entry = ListingEntryAt(job, i); entry && (entry->attributes & kEntryFolderAttribute) != 0) return true;
  }
  return false;
}

// The source roots the catalog of the restored archive records.
std::vector<std::string> CatalogSourceRoots(const CRestoreJob& job) {
  if (!job.listing || job.listing->catalogPath.empty()) return {};
  ZifStoredBlock sources;
  if (!ReadZifHeader(job.listing->catalogPath, ZifBlock::kTextB, &sources, nullptr) || !sources.data) return {};
  return RecordedSourceRoots(std::string(sources.data->begin(), sources.data->end()).c_str());
}

// What both workers set up before their first engine call.
struct ZipRestoreSetup {
  std::string archive;
  std::string destination;
  std::unique_ptr<RestorePathMap> pathMap;
  std::unique_ptr<RenameFormats> renameFormats;
  zipengine::ExtractionMemo memo;  // shared by the calls of the entry-by-entry worker
  zipengine::UnzipCommand command;
};

void PrepareCommand(CRestoreJob& job, ZipRestoreSetup& setup, bool singleCall) {
  CConfigExtractPage& extract = *job.extract;
  zipengine::UnzipCommand& command = setup.command;
  setup.archive = job.archivePath;
  setup.destination = RemoveTrailingBackslash(job.destination);
  zipengine::InitUnzipCommand(command);
  command.archivePath = setup.archive.c_str();
  command.optionBits |= 0x200;
  if (!singleCall) command.optionBits |= zipengine::kUnzipOptionExtraction;
  if (job.codeInUse && !job.decryptionCode.empty()) {
    command.decrypt = 1;
    command.decryptionCode = job.decryptionCode.c_str();
    command.noPrompts = 0;
  }
  const bool fixed = extract.m_bHardDiskVolumes != 0 || IsFixedOrNetworkDrivePath(job.archivePath);
  command.optionBits |= fixed ? zipengine::kUnzipOptionFixedDrive : zipengine::kUnzipOptionRemovableSet;
  command.messageCallback = OnUnzipMessage;
  command.messageContext = &job;
  command.flatten = extract.m_bRestorePaths ? 0 : 1;
  if (singleCall) {
    command.restoreSetting52 = 1;
    command.overwrite = 1;
    command.overwriteOlder = 0;
    command.perItemCallback = nullptr;
  }
  const bool ownFormat = job.format == kFormatOwnArchive;
  if (ownFormat || (job.format == kFormatZip && job.filesBlock != nullptr)) {
    auto map = std::make_unique<RestorePathMap>();
    map->baseFolder = setup.destination;
    if (!ownFormat) map->folderMap = LoadJobFolderMap(job);
    map->dynamicFolderMap = job.dynamicFolderMap.get();
    map->restorePathNames = extract.m_bRestorePaths;
    map->locationKind = job.locationKind;
    map->ownFormat = ownFormat ? 1 : 0;
    if (!ownFormat && job.locationKind != kRestoreToFolder) SetSourceRoots(*map, CatalogSourceRoots(job));
    map->failed = &job.failedMembers;
    setup.pathMap = std::move(map);
    command.perItemCallback = MapRestoreDestination;
    command.perItemContext = setup.pathMap.get();
    command.flatten = 0;
  }
  command.destination = setup.destination.c_str();
  command.memo = &setup.memo;
  command.entryIndex = -1;
  command.progressCallback = OnUnzipProgress;
  command.progressContext = job.counters.get();
  command.restoreSetting28 = 0;
  const std::uint32_t noFolders = job.listing && !ListingHasFolders(job) ? 1 : 0;
  if (singleCall) {
    command.optionBits |= 3;
    command.items = kAllMembers;
    command.statusCallback = OnUnzipItemLine;
    command.statusContext = job.counters.get();
  } else {
    command.optionBits |= zipengine::kUnzipOptionRestore;
  }
  command.restoreSetting56 = noFolders;

  if (!singleCall && ownFormat) return;  // the own format always overwrites, entry by entry
  switch (extract.m_nOverwrite) {
    case kOverwriteNever:
      command.overwrite = 0;
      break;
    case kOverwriteOlder:
      command.overwriteOlder = 1;
      break;
    case kOverwriteAsk:
      command.overwrite = 0;
      command.noPrompts = 0;
      break;
    case kOverwriteRename:
      command.overwrite = 1;
      setup.renameFormats = std::make_unique<RenameFormats>();
      BuildRenameFormats(extract.m_strRenameMask, *setup.renameFormats, 1);
      setup.renameFormats->pathMap = setup.pathMap.get();
      command.perItemCallback = RenameOnOverwrite;
      command.perItemContext = setup.renameFormats.get();
      break;
    default:
      command.overwrite = 1;
      break;
  }
}

int EndWorker(CRestoreJob& job, int finished) {
  PostRestoreDone(job, finished);
  return 0;
}

// A test that found the archive damaged, though its members can be read: the run goes on with
// what it holds and cannot end complete.
bool ReadableThoughDamaged(const zipengine::UnzipCommand& command, int result) {
  return command.archiveDamage != zipengine::kUnzipOk && result == command.archiveDamage;
}

// The member's name as the listing shows it, or as the archive's directory gives it when the run
// has no listing; its index only when neither can be read.
std::string MemberName(const CRestoreJob& job, int index) {
  if (const std::optional<ArchiveEntry> entry = ListingEntryAt(job, index)) return entry->name.data();
  zipengine::UnzipCommand command;
  zipengine::InitUnzipCommand(command);
  ArchiveEntry entry{};
  command.action = zipengine::kUnzipEntryInfo;
  command.archivePath = job.archivePath.c_str();
  command.entryIndex = index;
  command.entry = &entry;
  if (zipengine::dunzip(&command) == zipengine::kUnzipOk && entry.name[0] != '\0') return entry.name.data();
  return std::to_string(index);
}

// The folders the entry-by-entry calls made get their modes and times; each folder whose mode
// could not be set is named, and the run cannot end restored.
void RestoreFolderModes(CRestoreJob& job, ZipRestoreSetup& setup) {
  const std::size_t first = job.failedMembers.size();
  for (const zipengine::FolderModeFailure& failure : zipengine::RestoreFolders(setup.memo)) {
    const int index = static_cast<int>(failure.member);
    job.failedMembers.push_back({MemberName(job, index), zipengine::kUnzipCannotCreate,
                                 static_cast<std::uint32_t>(index), failure.reason});
  }
  ReportFailedMembers(job, first);
}

int EndWorker(CRestoreJob& job, ZipRestoreSetup& setup, int finished) {
  RestoreFolderModes(job, setup);
  return EndWorker(job, finished);
}

// A split set whose piece is missing: the piece is named (".z01" for the first), not the archive,
// which is there.
std::string MissingPieceReason(const CRestoreJob& job, std::uint32_t piece) {
  const std::string& archive = job.archivePath;
  const std::size_t dot = archive.rfind('.');
  const std::size_t slash = archive.rfind('\\');
  const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? archive.substr(0, dot)
                                                                                                    : archive;
  return FormatText("piece %u of the split archive, '%s', is missing", static_cast<unsigned>(piece),
                    platform::ToDisplayPath(FormatText("%s.z%02u", base.c_str(), static_cast<unsigned>(piece))).c_str());
}

// A directory rebuilt from the local headers gave no modes and no links back: said once.
void ReportLostModes(const CRestoreJob& job, bool lost) {
  if (!lost) return;
  SetRestoreStatus(job,
                   "Modes and links could not be recovered from the damaged archive: its files and folders were "
                   "restored for their owner only, and links as files holding their targets",
                   kIconError);
}

// Members the run gives up on before it tried them, each named with the reason.
void NameUntried(CRestoreJob& job, const std::vector<int>& indexes, std::size_t from, int code,
                 const std::string& reason) {
  const std::size_t first = job.failedMembers.size();
  for (std::size_t n = from; n < indexes.size(); ++n) {
    if (job.format == kFormatOwnArchive && indexes[n] == -1) continue;
    job.failedMembers.push_back({MemberName(job, indexes[n]), code, static_cast<std::uint32_t>(indexes[n]), reason});
  }
  ReportFailedMembers(job, first);
}

// The entry's code when it is encrypted and no code serves every entry: false to skip it.
bool AskEntryCode(CRestoreJob& job, const std::string& name, bool& codeForAll, std::string& code,
                  zipengine::UnzipCommand& command) {
  const CodeAnswer answer = AskDecryptionCode(
      {FormatResourceString(kDecryptionPrompt, platform::ToDisplayPath(name).c_str()), RestoreOwner(job)});
  if (answer.button == kCodeSkipFile) return false;
  code = answer.code;
  command.decrypt = 1;
  command.decryptionCode = code.c_str();
  command.noPrompts = 0;
  if (answer.button == kCodeUseForAll) codeForAll = true;
  return true;
}

}  // namespace

void BuildRenameFormats(const std::string& mask, RenameFormats& formats, int convert) {
  std::string trimmed = mask;
  trimmed.erase(0, trimmed.find_first_not_of(' '));
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  if (Occurrences(trimmed, "%f") != 1 || Occurrences(trimmed, "%n") != 1) trimmed = kDefaultRenameMask;
  std::string converted;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == '%' && convert && i + 1 < trimmed.size() && (trimmed[i + 1] == 'f' || trimmed[i + 1] == 'n')) {
      converted += trimmed[i + 1] == 'f' ? "%s" : "%d";
      ++i;
    } else if (trimmed[i] == '%') {
      converted += "%%";
    } else {
      converted += trimmed[i];
    }
  }
  formats.withExtension = converted + ".%%";
  formats.withoutExtension = converted;
}

// Filled by substitution, not by a printf of the user's mask: a mask with "%n" before "%f"
// gets its number and title in their places.
std::string MakeUniqueName(const std::string& target, const RenameFormats& formats) {
  if (!PathExists(target)) return target;
  std::string folder = GetFolderPart(target);
  const std::string name = target.substr(folder.size() + (target.find('\\') != std::string::npos ? 1 : 0));
  const std::size_t dot = name.rfind('.');
  const std::string title = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (unsigned number = 2;; ++number) {
    std::string candidate = FillRenameFormat(formats.withoutExtension, title, number);
    if (dot != std::string::npos) candidate += "." + extension;
    candidate = folder.empty() ? candidate : folder + "\\" + candidate;
    if (!PathExists(candidate)) return candidate;
  }
}

int MapRestoreDestination(zipengine::UnzipItem* item, void* data) {
  const RestorePathMap& map = *static_cast<const RestorePathMap*>(data);
  std::string target;
  const TargetMapping mapping = MapRestoreTarget(map, item->storedFolder, item->memberName, target);
  if (mapping == TargetMapping::kPlaced) {
    CopyToItem(*item, target);
    return 0;
  }
  if (map.failed != nullptr) {
    map.failed->push_back({item->memberName,
                           mapping == TargetMapping::kUnknown ? kOriginalPlaceUnknown : zipengine::kUnzipCannotCreate,
                           item->index});
  }
  return 1;
}

int RenameOnOverwrite(zipengine::UnzipItem* item, void* data) {
  const RenameFormats& formats = *static_cast<const RenameFormats*>(data);
  if (formats.pathMap != nullptr && MapRestoreDestination(item, formats.pathMap) != 0) return 1;
  if (HoldsParentStep(item->targetPath)) return 1;
  CopyToItem(*item, MakeUniqueName(item->targetPath, formats));
  return 0;
}

int OnUnzipMessage(std::uint32_t kind, std::uint32_t, std::int32_t a, std::int32_t b, char* text, char* caption,
                   void* data) {
  CRestoreJob& job = *static_cast<CRestoreJob*>(data);
  const platform::HWND owner = RestoreOwner(job);
  auto insertDisc = [&](const std::string& prompt) {
    if (IsCdDrivePath(job.archivePath)) return CCDPromt(owner, prompt, job.archivePath[0]).DoModal();
    return AskRunQuestion(owner, prompt, platform::MB_OKCANCEL | platform::MB_ICONWARNING | platform::MB_TASKMODAL,
                          platform::IDCANCEL);
  };
  auto discPrompt = [&] {
    if (a == -1) return LoadResString(kInsertFirstDisc);
    if (b == -1) return LoadResString(kInsertLastDisc);
    return FormatResourceString(kInsertDisc, static_cast<unsigned>(a));
  };
  switch (kind) {
    case zipengine::kMessageInsertDisk:
      return insertDisc(discPrompt());
    case zipengine::kMessageInsertDiskOf:
      if (a > 0 && b > 0) return insertDisc(FormatResourceString(kInsertDiscOf, static_cast<unsigned>(a), static_cast<unsigned>(b)));
      return insertDisc(discPrompt());
    case zipengine::kMessageNotRemovable:
      return AskRunQuestion(owner, LoadResString(kNotRemovableText), platform::MB_OK | platform::MB_TASKMODAL);
    case zipengine::kMessageSameSourceAndTarget:
      return AskRunQuestion(owner, LoadResString(kSameMediaText), platform::MB_OK | platform::MB_TASKMODAL);
    case zipengine::kMessageFileExists: {
      if (job.overwriteAnswer == kAnswerYesToAll) return zipengine::kAnswerYes;
      if (job.overwriteAnswer == kAnswerNoToAll) return zipengine::kAnswerNo;
      std::string existing = text;
      if (const std::size_t suffix = existing.rfind(" exists"); suffix != std::string::npos) existing.resize(suffix);
      OverwriteQuestion question;
      question.existingPath = existing;
      question.owner = owner;
      if (const auto entry = ListingEntryAt(job, a)) {
        question.entry = *entry;
      } else {
        SetEntryName(question.entry, GetFileNamePart(existing).c_str());
      }
      const int answer = AskOverwriteExisting(question);
      if (answer == kReplaceAll) {
        job.overwriteAnswer = kAnswerYesToAll;
        return zipengine::kAnswerYes;
      }
      if (answer == kKeepAll) {
        job.overwriteAnswer = kAnswerNoToAll;
        return zipengine::kAnswerNo;
      }
      return answer;
    }
    case zipengine::kMessageMemberFailed:
      job.failedMembers.push_back({text, b, static_cast<std::uint32_t>(a), caption});
      return platform::IDOK;
    case 9:
      return platform::IDCANCEL;
    case 10:
      return insertDisc(LoadResString(kNotFirstDiscText));
    case zipengine::kMessageVolumeName:
      if (a != 0 && a != b) {
        const std::size_t length = std::strlen(text);
        std::snprintf(text + length, zipengine::kMessageTextSize - length, ".z%02u", static_cast<unsigned>(a));
      }
      return platform::IDYES;
    default:
      return platform::IDOK;
  }
}

int OnUnzipProgress(const zipengine::UnzipItem* item, std::uint32_t percent, void* data) {
  RestoreProgressState& counters = *static_cast<RestoreProgressState*>(data);
  if (percent > 0) counters.started = 1;
  CDoubleProgress* progress = counters.progress;
  if (progress == nullptr) return 0;
  if (counters.started && counters.totalFiles > 0 && counters.currentFile <= counters.totalFiles &&
      counters.currentFile > 0) {
    const double overall = (static_cast<double>(counters.currentFile) - 1) / counters.totalFiles * 100.0 +
                           static_cast<double>(percent) / counters.totalFiles;
    progress->SetFileProgress(counters.currentFile, static_cast<int>(percent), static_cast<int>(overall), "");
  }
  if (counters.currentFile != counters.lastShownFile && item != nullptr && item->memberName != nullptr) {
    progress->SetStatusText(LoadResString(kExtractingStatus) + platform::ToDisplayPath(item->memberName),
                            kIconExtracting);
    counters.lastShownFile = counters.currentFile;
  }
  return progress->IsCancelled();
}

int OnUnzipItemLine(const char* line, std::uint32_t, void* data) {
  RestoreProgressState& counters = *static_cast<RestoreProgressState*>(data);
  // The line comes for every member: its first four words are looked at where they stand.
  std::string_view words[4];
  std::string_view rest = line != nullptr ? line : "";
  for (std::string_view& word : words) {
    const std::size_t start = std::min(rest.size(), rest.find_first_not_of(" \t\n\v\f\r"));
    rest.remove_prefix(start);
    word = rest.substr(0, rest.find_first_of(" \t\n\v\f\r"));
    rest.remove_prefix(word.size());
  }
  const std::string_view second = words[1];
  const std::string_view fourth = words[3];
  if (second.find("Item") == std::string_view::npos && fourth.find("Please") == std::string_view::npos) {
    const unsigned long current = std::strtoul(std::string(second).c_str(), nullptr, 10);
    const unsigned long total = std::strtoul(std::string(fourth).c_str(), nullptr, 10);
    if (current > 0 && total > 0) {
      counters.currentFile = current;
      if (!counters.started || counters.totalFiles != total) {
        counters.totalFiles = total;
        counters.started = 1;
        if (counters.progress != nullptr) counters.progress->SetTotalFiles(static_cast<unsigned>(total));
      }
      if (counters.progress != nullptr && total >= current) {
        const int percent = static_cast<int>(current * 100 / total);
        counters.progress->SetFileProgress(current, percent, percent, "");
      }
    }
  }
  return counters.progress != nullptr ? counters.progress->IsCancelled() : 0;
}

int RunZipRestoreAll(CRestoreJob& job) {
  TakeRestoreTotals(job);
  ZipRestoreSetup setup;
  PrepareCommand(job, setup, true);
  if (RestoreCancelled(job)) return EndWorker(job, 0);
  zipengine::UnzipCommand& command = setup.command;
  command.action = zipengine::kUnzipTest;
  int result = zipengine::dunzip(&command);
  const std::uint32_t tested = command.memberCount;
  if (result == zipengine::kUnzipOk || ReadableThoughDamaged(command, result)) {
    command.action = zipengine::kUnzipExtract;
    result = zipengine::dunzip(&command);
  }
  if (result == zipengine::kUnzipArchiveMissing && command.missingVolume != 0) {
    // The archive is there, one of its pieces is not: nothing of it was read, and every member is
    // named.
    std::vector<int> indexes;
    ParseRestoreSelection({}, job.selectedCount != 0 ? job.selectedCount : static_cast<int>(tested), indexes);
    NameUntried(job, indexes, 0, zipengine::kUnzipArchiveMissing, MissingPieceReason(job, command.missingVolume));
    SetRestoreStatus(job, "The archive cannot be read: " + MissingPieceReason(job, command.missingVolume), kIconError);
    return EndWorker(job, 0);
  }
  // Every member that failed is named with its own reason, in member order; the run's end names
  // the worst.
  std::stable_sort(job.failedMembers.begin(), job.failedMembers.end(),
                   [](const FailedMember& a, const FailedMember& b) { return a.member < b.member; });
  ReportFailedMembers(job, 0);
  ReportLostModes(job, command.modesLost != 0);
  const int worst = WorstRestoreResult(result, job.failedMembers);
  if (worst == zipengine::kUnzipOk) {
    job.result = 1;
    SetRestoreStatus(job, FormatResourceString(kFinishedStatus, platform::ToDisplayPath(job.archivePath).c_str()),
                     kIconDone);
  } else {
    SetRestoreStatus(job, UnzipResultText(worst), kIconError);
  }
  return EndWorker(job, worst == zipengine::kUnzipOk ? 1 : 0);
}

int RunZipRestore(CRestoreJob& job) {
  if (!LocateArchive(job)) {
    SetRestoreStatus(job, FormatResourceString(kCannotOpenStatus, platform::ToDisplayPath(job.archivePath).c_str()),
                     kIconError);
    return EndWorker(job, 0);
  }
  TakeRestoreTotals(job);
  ZipRestoreSetup setup;
  PrepareCommand(job, setup, false);
  zipengine::UnzipCommand& command = setup.command;
  if (job.selectedCount == 0 && !job.listing) {
    // An archive opened without a listing: the engine's test counts its members. One it cannot
    // read has nothing to restore, which is no success.
    command.action = zipengine::kUnzipTest;
    if (const int tested = zipengine::dunzip(&command);
        tested != zipengine::kUnzipOk && !ReadableThoughDamaged(command, tested)) {
      SetRestoreStatus(job, UnzipResultText(tested), kIconError);
      return EndWorker(job, 0);
    }
    job.selectedCount = static_cast<int>(command.memberCount);
    job.totalFiles = job.counters->totalFiles = static_cast<unsigned long>(job.selectedCount);
  }
  std::vector<int> indexes;
  if (!ParseRestoreSelection(job.selection, job.selectedCount, indexes)) {
    SetRestoreStatus(job, UnzipResultText(zipengine::kUnzipNothingToExtract), kIconError);
    return EndWorker(job, 0);
  }
  // The worst damage the engine found in the archive, though it read the members.
  int damage = command.archiveDamage;
  const bool testFirst = (command.optionBits & zipengine::kUnzipOptionFixedDrive) != 0;
  bool codeForAll = job.codeInUse != 0 && !job.decryptionCode.empty();
  bool askAgain = false;
  std::string entryCode;
  int restored = 0;
  bool modesLost = command.modesLost != 0;
  for (std::size_t n = 0; n < indexes.size(); ++n) {
    const int index = indexes[n];
    if (job.format == kFormatOwnArchive && index == -1) continue;
    const std::optional<ArchiveEntry> entry = ListingEntryAt(job, index);
    // Without a listing the name is read from the archive only where a line needs it.
    std::string knownName = entry ? std::string(entry->name.data()) : std::string();
    const auto name = [&]() -> const std::string& {
      if (knownName.empty()) knownName = MemberName(job, index);
      return knownName;
    };
    command.entryIndex = index;
    ++job.counters->currentFile;
    const bool encrypted = entry && (entry->attributes & kEntryEncrypted) != 0;
    if ((askAgain || (encrypted && !codeForAll)) && !AskEntryCode(job, name(), codeForAll, entryCode, command)) {
      askAgain = false;
      continue;
    }
    askAgain = false;
    if (RestoreCancelled(job)) return EndWorker(job, setup, 0);
    const std::size_t failedBefore = job.failedMembers.size();
    int result = zipengine::kUnzipOk;
    if (testFirst) {
      const int prompts = command.noPrompts;
      command.action = zipengine::kUnzipTest;
      command.noPrompts = 1;
      result = zipengine::dunzip(&command);
      command.noPrompts = prompts;
      if (ReadableThoughDamaged(command, result)) result = zipengine::kUnzipOk;
    }
    if (result == zipengine::kUnzipOk) {
      command.action = zipengine::kUnzipExtract;
      result = zipengine::dunzip(&command);
    }
    if (command.archiveDamage != zipengine::kUnzipOk) damage = command.archiveDamage;
    modesLost = modesLost || command.modesLost != 0;
    if (result == zipengine::kUnzipArchiveMissing && command.missingVolume != 0) {
      // No member of the set can be read: this one and every one after it are named.
      NameUntried(job, indexes, n, result, MissingPieceReason(job, command.missingVolume));
      SetRestoreStatus(job, "The archive cannot be read: " + MissingPieceReason(job, command.missingVolume), kIconError);
      return EndWorker(job, setup, 0);
    }
    // The engine and the target rules have named the entry when it failed; a skip by the
    // overwrite rules or the user's choice names nothing.
    const bool failed = job.failedMembers.size() > failedBefore;
    if (result == zipengine::kUnzipOk) {
      ++restored;
      continue;
    }
    if (!failed && (result == zipengine::kUnzipNothingToExtract || result == zipengine::kUnzipEncryptedSkipped ||
                    result == zipengine::kUnzipSkipped)) {
      SetRestoreStatus(job, FormatResourceString(kSkipStatus, platform::ToDisplayPath(name()).c_str()), kIconSkipped);
      continue;
    }
    if (result == zipengine::kUnzipCancelled) {
      SetRestoreStatus(job, UnzipResultText(result), kIconError);
      return EndWorker(job, setup, 0);
    }
    if (result == zipengine::kUnzipWrongCode) {
      if (AskRunQuestion(RestoreOwner(job), LoadResString(kWrongCodeQuestion), platform::MB_YESNO | platform::MB_ICONWARNING,
                         platform::IDNO) != platform::IDYES) {
        // The run ends here: this entry and every one after it are named.
        if (!failed) job.failedMembers.push_back({name(), result, static_cast<std::uint32_t>(index)});
        ReportFailedMembers(job, failedBefore);
        NameUntried(job, indexes, n + 1, result, "not tried: the run ended at a wrong decryption code");
        return EndWorker(job, setup, 0);
      }
      // The same entry once more, with its code asked anew; it has not failed yet.
      job.failedMembers.resize(failedBefore);
      --job.counters->currentFile;
      codeForAll = false;
      askAgain = true;
      indexes.insert(indexes.begin() + static_cast<std::ptrdiff_t>(n) + 1, index);
      continue;
    }
    // A failed member is named with its reason and the run goes on with the next: the members
    // after it may well be whole. The run then ends unfinished.
    if (!failed) job.failedMembers.push_back({name(), result});
    ReportFailedMembers(job, failedBefore);
    if (job.extract->m_bIgnoreError) job.skippedFiles.push_back(name());
  }
  RestoreFolderModes(job, setup);
  ReportLostModes(job, modesLost);
  ShowRestoreSkipReport(job);
  // Files that failed, or an archive found damaged, leave the run unfinished: it never ends as
  // a success.
  if (const int worst = WorstRestoreResult(damage, job.failedMembers); worst != zipengine::kUnzipOk) {
    SetRestoreStatus(job, UnzipResultText(worst), kIconError);
    return EndWorker(job, 0);
  }
  job.result = 1;
  if (restored == 0) {
    SetRestoreStatus(job, LoadResString(kNothingToRestoreStatus), kIconInformation);
  } else {
    SetRestoreStatus(job, FormatResourceString(kFinishedStatus, platform::ToDisplayPath(job.archivePath).c_str()),
                     kIconDone);
  }
  return EndWorker(job, 0);
}

}  // namespace harrowg9
