/*
 * Translates a task's settings into the ZipCommand that the zip engine runs. SetUpZipCommand
 * serves a run whose paths are all known, SetUpFedZipCommand one whose items arrive through a
 * feed, and both share SetUpCommand; FillCommandTexts adds comment, work folder and password
 * separately. The command holds plain pointers into the job, the run context, the texts and the
 * returned naming context, so all of these must stay alive and in place until the engine has
 * finished with the command.
 */
#include "harrowg9/engine/zip_command_setup.h"

#include <algorithm>

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/engine/scan_pack_feed.h"
#include "harrowg9/engine/zip_progress_callbacks.h"
#include "harrowg9/engine/zip_volume_callback.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_time.h"
#include "records/task_record.h"
#include "zipengine/item_feed.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kPreparingCaption = 48193;
constexpr int kUseTemporaryFolder = 1;
constexpr int kWriteDirectly = 2;
constexpr std::uint16_t kOptionAlwaysSet = 0x2000 | 0x0002 | 0x0040;
constexpr std::uint32_t kOptionBitsBackup = 0x0002;

// What the scan's listing said of each file, as the engine takes it; empty when the scan's
// records do not match its paths (a job filled otherwise).
zipengine::ScannedItemList ScannedItems(const TaskRunState& run) {
  zipengine::ScannedItemList scanned;
  const std::size_t count = run.filePaths.size();
  // One index reads all four lists, so a list of another length would be read past its end or pair
  // a file with another file's data.
  if (run.fileAttributes.size() != count || run.fileWriteTimes.size() != count || run.fileSizes.size() != count ||
      run.fileIds.size() != count) {
    return scanned;
  }
  scanned.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    scanned.push_back(ScannedItemOf(run.fileAttributes[i], run.fileWriteTimes[i], run.fileSizes[i], run.fileIds[i]));
  }
  return scanned;
}

// kBackupFile names items by path, the other formats by map, each with a variant for shadow
// copies. SetUpCommand follows the same split when it sets nameMap.
zipengine::ZipPerFileCallback NamingCallback(bool shadowCopy, int format) {
  if (shadowCopy) return format == kBackupFile ? NameShadowItemByPath : NameShadowItemByMap;
  return format == kBackupFile ? NameItemByPath : NameItemByMap;
}

// What both kinds of run set up alike; `itemCount` items are expected in the list file.
std::unique_ptr<ItemNamingContext> SetUpCommand(CTaskJob& job, BackupRunContext& runContext,
                                                zipengine::ZipCommand& command, std::size_t itemCount) {
  // Expects m_pAdvanced, m_pCompress and m_pFolder to be set: they are used without a null check.
  TaskRunState& run = job.m_run;
  const bool shadowCopy = job.m_pAdvanced->m_bOpenFileBackup != 0;
  command.archivePath = job.m_strTargetPath.c_str();

  auto naming = std::make_unique<ItemNamingContext>();
  // Both shadow-copy callbacks make the file's own path from the name below the shadow root.
  naming->shadowRootLength = shadowCopy ? run.shadowRootLength : 0;
  naming->nameMap = job.m_nArchiveFormat == kBackupFile ? nullptr : run.nameMap.get();
  naming->progress = runContext.progress;
  command.perFileCallback = NamingCallback(shadowCopy, job.m_nArchiveFormat);
  // The command gets only a plain pointer, so the caller must keep the returned object until the
  // engine has made its last per-file call.
  command.perFileContext = naming.get();

  run.markerFilePath = JoinPath(run.workingFolder, kMarkerFileName);
  CreateEmptyFile(run.markerFilePath);
  // When appending, the catalog block must be in the marker file before CIniFile is opened on it
  // below, so that the new entries join those of the existing archive.
  if (run.appendFlag) WriteCatalogBlockToFile(UpdatedCatalogPath(job), run.markerFilePath);
  naming->listFile = std::make_unique<CIniFile>(run.markerFilePath, platform::TRUE);
  naming->listFile->ReserveValues(kListFilesSection, itemCount);

  const bool archiveBitOnly = job.m_pAdvanced->m_bArchiveBitOnly != 0;
  const bool clearArchiveBit = job.m_pAdvanced->m_bResetArchiveBit != 0;
  // Volumes are set up only when both flags are on; one alone leaves the command unspanned.
  const bool spanned = run.spanFlag && run.secondSpanFlag;
  command.action = run.appendFlag ? zipengine::kZipUpdate : zipengine::kZipItemList;
  command.statusCallback = ZipMessageCallback;
  command.statusContext = &runContext;
  command.progressCallback = ZipItemProgress;
  command.progressContext = &runContext;
  command.backupSetting36 = 0;
  // Settings outside the range are pulled to its ends: 12 becomes 9 and -1 becomes 0.
  command.level = std::clamp(job.m_pCompress->m_nCompressionLevel, 0, 9);
  command.backupSetting44 = 1;
  command.moveFiles = job.m_pAdvanced->m_bMoveFiles ? 1 : 0;
  // The sense is reversed here and on the next line: a setting of 0 turns the "no" switch on.
  command.noFolderNames = job.m_pFolder->m_nFolderNames == 0 ? 1 : 0;
  command.noEmptyFolders = job.m_pFolder->m_bIncludeEmptyFolders == 0 ? 1 : 0;
  command.backupSetting124 = 1;
  command.messageCallback = ZipVolumeCallback;
  command.messageContext = &job;
  if (spanned) command.secondOptionWord |= 0xE000;
  // The option words are only added to, so bits already set in the command are kept.
  command.optionWord |= kOptionAlwaysSet;
  if (!run.appendFlag) command.optionWord |= zipengine::kZipOptionNewArchive;
  if (archiveBitOnly) command.optionWord |= zipengine::kZipOptionArchiveBitOnly;
  if (clearArchiveBit) command.optionWord |= zipengine::kZipOptionClearArchiveBit;
  command.backupSetting188 = 1;
  if (spanned) command.volumeSettings = &run.volumeSettings;
  command.optionBits |= kOptionBitsBackup;
  // Is 1 only when the bit is to be cleared and the run is not limited to files with the archive
  // bit. Reset alone gives 1; reset together with archive-bit-only gives 0.
  naming->clearArchiveBitsAfterwards = !archiveBitOnly && clearArchiveBit ? 1 : 0;
  return naming;
}

}  // namespace

// The strings are copied into `texts` and the command points into those copies, so `texts` must
// neither be changed nor moved while the command is in use.
void FillCommandTexts(CTaskJob& job, zipengine::ZipCommand& command, CommandTexts& texts) {
  if (job.m_bComment == 1) {
    texts.comment = job.m_strComment;
    command.storeComment = 1;
    command.comment = texts.comment.c_str();
  }
  if (BuildsInWorkingFolder(job)) {
    texts.workFolder = job.m_run.workingFolder;
    command.buildInWorkFolder = 1;
    command.workFolder = texts.workFolder.c_str();
  } else {
    // Mode 2 sets the second kind. A mode other than 1 and 2 leaves both switches at 0.
    command.buildInWorkFolder = 0;
    command.workFolderSecondKind = job.m_pCompress->m_nTempFileMode == kWriteDirectly ? 1 : 0;
  }
  if (job.m_bEncrypt && !job.m_strCode.empty()) {
    texts.password = job.m_strCode;
    command.encrypt = 1;
    command.password = texts.password.c_str();
  }
}

bool BuildsInWorkingFolder(const CTaskJob& job) { return job.m_pCompress->m_nTempFileMode == kUseTemporaryFolder; }

void ShowPreparingZip(BackupRunContext& runContext) {
  if (runContext.progress != nullptr) runContext.progress->SetCaption(LoadResString(kPreparingCaption));
}

std::unique_ptr<ItemNamingContext> SetUpZipCommand(CTaskJob& job, BackupRunContext& runContext,
                                                   zipengine::ZipCommand& command,
                                                   zipengine::ScannedItemList* scannedItems) {
  TaskRunState& run = job.m_run;
  const bool shadowCopy = job.m_pAdvanced->m_bOpenFileBackup != 0;
  // A reference, not a copy: the command points straight into the run's vector, which must not
  // grow or shrink until the engine is done.
  const std::vector<std::string>& paths = shadowCopy ? run.shadowNames : run.filePaths;
  command.itemPaths = paths.data();
  command.itemPathCount = paths.size();
  // The scan's records belong to the original paths, so they are not handed over when the engine
  // reads shadow names. The caller owns the list and must keep it as long as the command.
  if (scannedItems != nullptr && !shadowCopy) {
    *scannedItems = ScannedItems(run);
    command.scannedItems = scannedItems->data();
    command.scannedItemCount = scannedItems->size();
  }
  std::unique_ptr<ItemNamingContext> naming = SetUpCommand(job, runContext, command, paths.size());
  ShowPreparingZip(runContext);
  return naming;
}

// Sets no item paths, since the items come from `feed`. It also leaves the caption alone, so a
// caller who wants the preparing text calls ShowPreparingZip.
std::unique_ptr<ItemNamingContext> SetUpFedZipCommand(CTaskJob& job, BackupRunContext& runContext,
                                                      zipengine::ZipCommand& command, zipengine::ItemFeed& feed,
                                                      zipengine::ParallelPacker& packer) {
  command.itemFeed = &feed;
  command.packedAhead = &packer;
  // The real number of items is not known yet; the constant only sizes the list file's
  // reservation.
  std::unique_ptr<ItemNamingContext> naming = SetUpCommand(job, runContext, command, zipengine::kFedItemsExpected);
  // Must follow SetUpCommand, which fills in both pointers. The command already refers to this
  // same object, so the per-file callback sees the cleared values.
  naming->nameMap = nullptr;
  naming->progress = nullptr;
  return naming;
}

}  // namespace harrowg9
