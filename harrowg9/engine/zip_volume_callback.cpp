/*
 * Answers the ZIP engine's messages during a backup: it asks for media, labels them, burns or
 * copies finished volumes, and counts the files left out. Each message gets a short-lived object
 * over the job, so what must last from one message to the next is kept in the job and its run
 * state. The number returned tells the engine how to go on, but many failures answer "go on" and
 * set runError in the run context instead, which makes the progress callbacks stop the engine. The
 * volume count leads to the label text, and that must be made before a medium is labelled.
 */
#include "harrowg9/engine/zip_volume_callback.h"

#include <cstdio>
#include <string>

#include "common/drives.h"
#include "common/md5.h"
#include "common/number_formatting.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/shell_file_helpers.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/disc/cd_prompt.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/copy_backup_item.h"
#include "harrowg9/engine/disc_run_helpers.h"
#include "harrowg9/engine/media_checks.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/engine/scan_item_names.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/base/temp_names.h"
#include "platform/base/volumes.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kOnlyForRemovable = 604;
constexpr platform::UINT kSameSourceAndTarget = 605;
constexpr platform::UINT kNotFirstDisk = 606;
constexpr platform::UINT kInsertLastDisk = 607;
constexpr platform::UINT kInsertFirstDisk = 608;
constexpr platform::UINT kInsertDisk = 609;
constexpr platform::UINT kNobodyToInsertDisk = 48749;
constexpr platform::UINT kDiscInUse = 614;
constexpr platform::UINT kVolumeTooLarge = 44044;
constexpr platform::UINT kCreatingMd5 = 44045;
constexpr platform::UINT kCompressing = 44046;
constexpr platform::UINT kCreateFailedRetry = 44047;
constexpr platform::UINT kCreateFailed = 44048;
constexpr platform::UINT kLogLineFormat = 48080;
constexpr platform::UINT kDeleteTempFile = 48182;
constexpr platform::UINT kNotEnoughSpace = 48211;
constexpr platform::UINT kDiscNotAvailable = 48224;
constexpr platform::UINT kZipStartedFormat = 48255;
constexpr platform::UINT kLabelSet = 48505;
constexpr platform::UINT kLabelFailed = 48506;
constexpr platform::UINT kTemporaryFileFailure = 61281;
constexpr platform::UINT kNotFormatted = 65103;
constexpr platform::UINT kNotDeleted = 65104;
constexpr platform::UINT kLockedSuffix = 48013;
constexpr platform::UINT kNotFoundSuffix = 48084;
constexpr char kCreatingOn[] = "Creating %s on %s";
constexpr char kPathTooLongSuffix[] = " [Path too long]";
// Engine messages of the designed dialogue that this engine does not send.
constexpr std::uint32_t kMessageMediumNotPrepared = 7;  // a = 0: not formatted, else files left
constexpr std::uint32_t kMessageNotFirstDisk = 10;
// What to do with a medium that is not empty. Any value but these two leaves its contents alone
// and goes on.
constexpr int kMediaAsk = 0;
constexpr int kMediaErase = 2;
constexpr int kAnswerGoOn = 1;
constexpr int kAnswerAbort = 2;
constexpr int kAnswerSkipLocked = 5;
constexpr int kAnswerFileExists = 6;
constexpr int kVerifyFull = 2;

class VolumeCallback {
 public:
  explicit VolumeCallback(CTaskJob& job)
      : job_(job), run_(job.m_run), silent_(job.m_bNoMessages != 0), window_(RunMessageWindow(job)) {}

  // Prepares the medium for the next disk of a spanned set. `disk` is its number or -1 for the
  // first one, and `last` is -1 when the set's last disk is wanted. The medium is asked for first,
  // then its contents are dealt with, and only then is a label made ready, so an abort leaves no
  // label pending.
  int NewDisk(std::int32_t disk, std::int32_t last) {
    // The count names the medium's label, so it follows the set in silent runs too.
    run_.volumeCount = disk == -1 ? 1 : static_cast<unsigned>(disk);
    if (!silent_) {
      std::string text;
      int unattended = 0;
      if (disk == -1) {
        text = LoadResString(kInsertFirstDisk);
      } else {
        text = last == -1 ? LoadResString(kInsertLastDisk) : FormatResourceString(kInsertDisk, static_cast<unsigned>(disk));
        // Nobody can change the medium: asking again would wait for ever.
        unattended = platform::IDCANCEL;
        if (platform::CurrentPrompter()->AnswersItself()) {
          // The disc's number goes on from the volumes the job already has: with m_nLastVolume 4
          // and disk 3 the report names disc 7.
          ReportRunFailure(FormatResourceString(kNobodyToInsertDisk, job_.m_nLastVolume + run_.volumeCount), &job_);
          return kAnswerAbort;
        }
      }
      if (AskRunQuestion(window_, text, platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION, unattended) ==
          platform::IDCANCEL) {
        return kAnswerAbort;
      }
    }
    // Looked at after the question, so that it is the medium just put in that is checked.
    if (!IsDriveRootEmpty(DriveText())) {
      const int media = job_.m_pRemovableMedia->MediaPrepareAction();
      if (media == kMediaErase) {
        // A medium holding an archive of the same set, when the job keeps versions, is not emptied
        // here. A silent run, or a no from the user, logs the reason and fails the run.
        if (job_.m_nVersions > 0 && !job_.m_strArchiveList.empty() && IsSetArchiveOnDrive(job_, DriveText())) {
          const std::string inUse = LoadResString(kDiscInUse);
          if (silent_ || AskRunQuestion(window_, inUse, platform::MB_YESNO | platform::MB_ICONSTOP) == platform::IDNO) {
            LogJobLine(job_, inUse);
            Fail();
            return kAnswerAbort;
          }
        } else {
          RecycleFolderContents(DriveText(), window_);
        }
      } else if (media == kMediaAsk && !silent_ && !PromptSpanningOptions(job_, window_, DriveText())) {
        Fail();
        return kAnswerAbort;
      }
    }
    // The label is not written yet: the engine asks for it later with kTextSetLabel, and this flag
    // lets that request through once for each disk.
    run_.labelPending = 1;
    MakeLabelText();
    return kAnswerGoOn;
  }

  int Refusal(platform::UINT text) {
    if (CDoubleProgress* progress = JobProgress(job_)) progress->BringToForeground();
    return AskRunQuestion(window_, LoadResString(text), platform::MB_OK | platform::MB_ICONSTOP);
  }

  // The box's own result goes back as the engine's answer. This works because Windows numbers OK
  // as 1 and Cancel as 2, the same as go on and abort here.
  int NotFirstDisk() {
    if (job_.m_bDiscTarget) {
      return CCDPromt(window_, LoadResString(kNotFirstDisk), GetRecorderDriveLetter(job_.m_nRecorderIndex)).DoModal();
    }
    return AskRunQuestion(window_, LoadResString(kNotFirstDisk), platform::MB_OKCANCEL | platform::MB_ICONSTOP,
                          platform::IDCANCEL);
  }

  // Fills the engine's buffer with the text it asks for. A request not known here, or the log's
  // path when the run keeps no log, leaves the buffer untouched.
  int TextRequest(std::int32_t request, char* buffer) {
    switch (request) {
      case zipengine::kTextLogPath:
        if (run_.log) {
          Copy(buffer, JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), job_.m_strLogFileName));
        }
        break;
      case zipengine::kTextStartLine: Copy(buffer, LoadResString(kZipStartedFormat)); break;
      case zipengine::kTextLogLine: Copy(buffer, LoadResString(kLogLineFormat)); break;
      case zipengine::kTextSetLabel:
        if (run_.labelPending) {
          // Cleared before the label is written, so a label that fails is not tried again for the
          // same medium.
          run_.labelPending = 0;
          LabelMedium();
        }
        break;
      default: break;
    }
    return kAnswerGoOn;
  }

  // Brings a finished volume onto its disc. Targets that are no discs need nothing. Otherwise the
  // volume is counted, a new medium is asked for from the second volume on, the label text is
  // made, and the volume is burnt or copied. The answer is "go on" in every case; a failure shows
  // only in runError.
  int VolumeWritten(const std::string& volume) {
    if (!job_.m_bDiscTarget && !run_.removableDiscTarget) return kAnswerGoOn;
    ++run_.volumeCount;
    if (!silent_ && run_.volumeCount >= 2) {
      // With m_nLastVolume 4 and a count of 2 the user is asked for disc 6, the same number that
      // the label gets.
      const unsigned disc = job_.m_nLastVolume + run_.volumeCount;
      // Nobody can change the medium: the run says so instead of reporting a cancel. Nobody can
      // say whether the volume stays either: it goes, as a silent run's unburnt volume goes, and
      // the failure stays the log's last word.
      if (platform::CurrentPrompter()->AnswersItself()) {
        Fail();
        platform::DeleteFile(volume);
        ReportRunFailure(FormatResourceString(kNobodyToInsertDisk, disc), &job_);
        return kAnswerGoOn;
      }
      if (AskRunQuestion(window_, FormatResourceString(kInsertDisk, disc), platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION,
                         platform::IDCANCEL) == platform::IDCANCEL) {
        return GiveUp(volume);
      }
    }
    MakeLabelText();
    // The volume under the target's own name is the archive itself. It is never moved aside, since
    // the run goes on to know it by that name.
    const bool isArchive = EqualsIgnoringCase(volume, job_.m_strTargetPath);
    std::string file = volume;
    if (!isArchive && !GetExtensionPart(volume).empty()) {
      if (!MoveAside(file)) return TemporaryFileFailure();
    } else if (isArchive && job_.m_bDiscTarget) {
      // On a disc target the archive itself is not burnt by this call; its place in the count and
      // its label text are already set.
      return kAnswerGoOn;
    }
    platform::ULONGLONG size = 0;
    // The size is needed for the room on the medium, and asking for it also shows whether the file
    // is still there after the move.
    if (GetPathKindAndSize64(file, &size) != PATH_FILE) return TemporaryFileFailure();
    if (job_.m_bDiscTarget) return BurnVolume(file, size);
    return CopyToMedium(file, size, isArchive);
  }

  // Left out: a file deleted since the scan is told as the scan tells a missing one.
  int FileLocked(std::int32_t reason, const char* name) {
    const bool gone = reason == zipengine::kFileGone;
    ++(gone ? run_.notFoundCount : run_.lockedCount);
    if (run_.log) {
      // The line is kept with the run's pending lines and not written to the log at this point.
      run_.pendingLines.push_back(platform::ToDisplayPath(name) + LoadResString(gone ? kNotFoundSuffix : kLockedSuffix));
    }
    return kAnswerSkipLocked;
  }

  // Left out rather than stored under a cut name: the run is not whole.
  int NameTooLong(const char* name) {
    ++run_.failedCount;
    if (run_.log) run_.pendingLines.push_back(platform::ToDisplayPath(name) + kPathTooLongSuffix);
    return kAnswerGoOn;
  }

  // Left out because another file of the run is stored under its name: the run is not whole.
  int NameTaken(const char* name) {
    ++run_.skippedCount;
    if (run_.log) run_.pendingLines.push_back(platform::ToDisplayPath(name) + kNameTakenSuffix);
    return kAnswerGoOn;
  }

  // Stored as it was read while it changed, or left out as another file than the scan saw: the
  // run is not whole.
  int FileChanged(std::int32_t reason, const char* name) {
    // The reason picks the count: a file left out goes to changedCount, one stored in spite of the
    // change to storedChangedCount.
    ++(reason == zipengine::kFileNotStored ? run_.changedCount : run_.storedChangedCount);
    if (run_.log) run_.pendingLines.push_back(platform::ToDisplayPath(name) + kChangedSuffix);
    return kAnswerGoOn;
  }

 private:
  // The engine is stopped at its next callback and the run fails.
  void Fail() {
    // ZipMessageCallback and ZipItemProgress look at this flag first and answer 1. Without a run
    // context there is nothing to mark.
    if (run_.runContext != nullptr) run_.runContext->runError = 1;
  }
  bool Failed() const { return run_.runContext != nullptr && run_.runContext->runError; }

  std::string DriveText() const { return std::string(1, run_.targetDrive) + ":"; }

  static void Copy(char* buffer, const std::string& text) {
    // Never writes past the engine's buffer: a longer text is cut and still ends with a null.
    std::snprintf(buffer, zipengine::kMessageTextSize, "%s", text.c_str());
  }

  void MakeLabelText() {
    char label[64];
    // With the label "Docs", m_nLastVolume 4 and a count of 2 this gives "Docs 006". A text over
    // 63 characters is cut, and the number at its end goes first.
    std::snprintf(label, sizeof label, "%s %03u", job_.m_strVolumeLabel.c_str(), job_.m_nLastVolume + run_.volumeCount);
    run_.volumeLabelText = label;
  }

  void LabelMedium() {
    // The drive text is only a letter and a colon; the backslash makes it the root that the label
    // call takes. A label that cannot be set is logged in red and does not fail the run.
    const bool labelled = platform::SetVolumeLabel(DriveText() + "\\", run_.volumeLabelText);
    const std::string line = FormatResourceString(labelled ? kLabelSet : kLabelFailed, run_.volumeLabelText.c_str(),
                                                  platform::ToDisplayPath(DriveText()).c_str());
    LogJobLineColored(job_, line, labelled ? kRunLogBlack : kRunLogRed);
  }

  void SetStatus(const std::string& text) {
    if (CDoubleProgress* progress = JobProgress(job_)) progress->SetStatusText(text);
  }

  // The run stops; the volume left behind may be deleted.
  int GiveUp(const std::string& volume) {
    // Marked before the question, so the run counts as failed whether the user keeps the volume or
    // deletes it.
    Fail();
    AskToDeleteTempFile(job_, window_, FormatResourceString(kDeleteTempFile, platform::ToDisplayPath(volume).c_str()),
                        volume);
    return kAnswerGoOn;
  }

  int TemporaryFileFailure() {
    Fail();
    AskRunQuestion(window_, LoadResString(kTemporaryFileFailure), platform::MB_OK | platform::MB_ICONSTOP);
    return kAnswerGoOn;
  }

  // Moves a volume into a folder of its own under its name without the extension, out of the
  // engine's way.
  bool MoveAside(std::string& volume) {
    const std::string folder = GetFolderPart(volume);
    std::string aside = folder;
    std::string tempName;
    if (platform::GetTempFileName(folder, "hgm", 0, tempName) != 0) {
      // GetTempFileName has made an empty file to reserve the name; it must go before a folder can
      // take that name. If no folder can be made, the volume stays in its own folder and only
      // loses its extension.
      platform::DeleteFile(tempName);
      if (platform::CreateDirectory(tempName)) aside = tempName;
    }
    std::string name = GetFileNamePart(volume);
    // Needs a dot in the name, which is why the caller comes here only with a volume that has an
    // extension: "set.z01" becomes "set".
    name.erase(name.rfind('.'));
    const std::string moved = JoinPath(aside, name);
    if (!platform::MoveFileEx(volume, moved, platform::MOVEFILE_REPLACE_EXISTING | platform::MOVEFILE_COPY_ALLOWED)) {
      return false;
    }
    // The caller's path follows the file only once the move has worked; on failure it still names
    // the old place.
    volume = moved;
    return true;
  }

  // Burns one volume: the recorder is made ready for its size, the digest is taken while the file
  // is still on disk, and the disc is ejected after a burn that worked. Any failed step marks the
  // run as failed.
  int BurnVolume(const std::string& volume, std::uint64_t size) {
    if (!PrepareDiscRecorder(job_, window_, size)) {
      Fail();
      return kAnswerGoOn;
    }
    run_.lastVolumeSize = size;
    if (job_.m_pCD->m_nVerify == kVerifyFull || job_.m_pCD->m_bDiscMd5) {
      SetStatus(LoadResString(kCreatingMd5));
      cMD5 digest;
      // One digest is added for each volume that gets this far, so the list follows the order of
      // the burnt discs.
      job_.m_md5List.push_back(MakeStoredDigest(digest.FileDigestText(volume)));
    }
    // The burning itself is a function set in the run context; a run without one fails here as a
    // failed burn does.
    if (run_.runContext == nullptr || !run_.runContext->burnVolume || !run_.runContext->burnVolume(job_, volume)) {
      Fail();
      return kAnswerGoOn;
    }
    EjectOrLoadMedia(run_.targetDrive, true);
    SetStatus(LoadResString(kCompressing));
    return kAnswerGoOn;
  }

  // The volume's copy shows on the progress window as the one item under way.
  bool CopyVolumeToMedium(const std::string& volume, const std::string& target) {
    CopyProgressContext context;
    context.progress = JobProgress(job_);
    context.item = context.itemCount = 1;
    run_.copyProgress = &context;
    const bool copied = CopyVolumeForBackup(volume, target, job_);
    // The context lives on this stack frame, so the run must not keep its address after the copy.
    run_.copyProgress = nullptr;
    return copied;
  }

  // A CD/DVD drive used as a removable medium: each volume is copied onto a disc of its own.
  int CopyToMedium(const std::string& volume, std::uint64_t size, bool isArchive) {
    const std::string& target = run_.finalTarget;
    for (;;) {
      const std::uint64_t freeBytes = GetRemovableFreeSpace(job_, window_, target, silent_ ? 0 : 1);
      // Zero stands for no usable medium and fails the run even when a user is there; only a
      // medium with too little room can be changed and measured again.
      if (freeBytes == 0) {
        ReportRunError(kDiscNotAvailable, &job_);
        Fail();
        return kAnswerGoOn;
      }
      if (freeBytes >= size) break;
      if (silent_) {
        ReportRunError(kNotEnoughSpace, &job_);
        Fail();
        return kAnswerGoOn;
      }
      if (AskRunQuestion(window_, FormatResourceString(kVolumeTooLarge, FormatByteSize(size).c_str()),
                         platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION, platform::IDCANCEL) != platform::IDOK) {
        return GiveUp(volume);
      }
    }
    for (;;) {
      // Written again at each attempt, since the user may have put in another medium before the
      // retry.
      LabelMedium();
      char status[1024];
      std::snprintf(status, sizeof status, kCreatingOn, target.c_str(), run_.volumeLabelText.c_str());
      SetStatus(status);
      CreatePrivateDirectoryTree(GetFolderPart(target));
      if (CopyVolumeToMedium(volume, target)) {
        EjectOrLoadMedia(run_.targetDrive, true);
        if (!isArchive) SetStatus(LoadResString(kCompressing));
        // Deleted only after the copy has succeeded; until then it is the one whole copy of the
        // volume.
        platform::DeleteFile(volume);
        return kAnswerGoOn;
      }
      if (silent_) {
        ReportRunFailure(
            FormatResourceString(kCreateFailed, platform::ToDisplayPath(target).c_str(), run_.volumeLabelText.c_str()),
            &job_);
        Fail();
        return kAnswerGoOn;
      }
      // The run may have been marked as failed during the copy. Then no retry is offered, only the
      // question about the file left behind.
      if (Failed()) return GiveUp(volume);
      if (AskRunQuestion(window_, FormatResourceString(kCreateFailedRetry, platform::ToDisplayPath(target).c_str()),
                         platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION, platform::IDCANCEL) != platform::IDOK) {
        return GiveUp(volume);
      }
    }
  }

  CTaskJob& job_;
  TaskRunState& run_;
  const bool silent_;
  const platform::HWND window_;
};

}  // namespace

// Hands each engine message to its method. What `a` and `b` mean depends on the code, and `name`
// is a path in most messages but the buffer to fill in a text request. A code not known here is
// answered with "go on", so the engine is not held up by it.
int ZipVolumeCallback(std::uint32_t code, std::uint32_t, std::int32_t a, std::int32_t b, char* name, char*,
                      void* job) {
  VolumeCallback callback(*static_cast<CTaskJob*>(job));
  switch (code) {
    case zipengine::kMessageInsertDisk: return callback.NewDisk(a, b);
    case zipengine::kMessageNotRemovable: return callback.Refusal(kOnlyForRemovable);
    case zipengine::kMessageSameSourceAndTarget: return callback.Refusal(kSameSourceAndTarget);
    case kMessageMediumNotPrepared: return callback.Refusal(a == 0 ? kNotFormatted : kNotDeleted);
    case zipengine::kMessageFileExists: return kAnswerFileExists;
    case kMessageNotFirstDisk: return callback.NotFirstDisk();
    case zipengine::kMessageTextRequest: return callback.TextRequest(a, name);
    case zipengine::kMessageVolumeWritten: return callback.VolumeWritten(name);
    case zipengine::kMessageFileLocked: return callback.FileLocked(a, name);
    case zipengine::kMessageFileChanged: return callback.FileChanged(a, name);
    case zipengine::kMessageNameTooLong: return callback.NameTooLong(name);
    case zipengine::kMessageNameTaken: return callback.NameTaken(name);
    default: return kAnswerGoOn;
  }
}

}  // namespace harrowg9
