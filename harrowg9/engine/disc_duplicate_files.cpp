/*
 * Copies the run's files onto one or more discs as plain files and turns the run's listing into
 * the catalog of those copies. DuplicateFilesToDisc measures the first disc and hands the free
 * space to DiscCopies, whose Run loops: count what fits, burn, find the first file on the disc,
 * compare digests, ask for the next disc. The stages pass their results through job.m_run, where
 * firstFileOfVolume and filesOfVolume mark the part of the listing that belongs to the current
 * disc. The checks on the disc need the drive text a burn leaves there, so they come after it. The
 * outcome is left in the history status, with the return value saying only whether the loop
 * reached its end.
 */
#include "harrowg9/engine/disc_duplicate_files.h"

#include <memory>
#include <span>
#include <string>

#include "common/ini_file.h"
#include "common/md5.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/disc/cd_prompt.h"
#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/disc/mc_burn_dialog.h"
#include "harrowg9/listing/listing_block.h"
#include "harrowg9/engine/backup_catalog.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/disc_burn_stage.h"
#include "harrowg9/engine/disc_run_helpers.h"
#include "harrowg9/engine/media_checks.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/engine/run_gate.h"
#include "harrowg9/engine/run_listing_totals.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_outcome.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/disc/disc_result.h"
#include "platform/kernel/window_requests.h"
#include "platform/ui/message_box.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"
#include "records/burn_request.h"
#include "records/history_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kFullVerificationFailed = 101;
constexpr platform::UINT kSilentNoSpanning = 205;
constexpr platform::UINT kGenerateDigest = 517;
constexpr platform::UINT kInsertDisk = 609;
constexpr platform::UINT kBackupFailed = 48022;
constexpr platform::UINT kBurnFailed = 48037;
constexpr platform::UINT kStartBurnLine = 48110;
constexpr platform::UINT kCreatingCatalogLine = 48112;
constexpr platform::UINT kCurrentDiscForCatalog = 48138;
constexpr platform::UINT kSavingStatus = 48202;
constexpr platform::UINT kRetryLargerFile = 48215;
constexpr platform::UINT kUnsupportedDisc = 48218;
constexpr platform::UINT kMayTakeLong = 48222;
constexpr platform::UINT kInvalidDiscPrompt = 48223;
constexpr platform::UINT kNoFreeSpace = 48224;
constexpr platform::UINT kLargerThanDisc = 48225;
constexpr platform::UINT kCatalogIncomplete = 48268;
constexpr platform::UINT kNotVerifiedLine = 48271;
constexpr platform::UINT kCurrentDiscToVerify = 48272;
constexpr platform::UINT kVerifyingCopies = 48274;
constexpr platform::UINT kVerifyingFile = 48302;
constexpr platform::UINT kNotFoundLine = 48520;
constexpr platform::UINT kCheckingCopies = 48543;
constexpr platform::UINT kNotEnoughSpace = 48211;
constexpr platform::UINT kBurningCaption = 48422;
constexpr platform::UINT kFinishedText = 65457;
constexpr int kCanceled = 9;
// Of the m_nVerify values, 0 lets the run go on without the writer's confirmation and 2 adds the
// MD5 comparison; any value but 0 ends the run after a burn the writer did not confirm.
constexpr int kVerifyFull = 2;
constexpr std::int32_t kFolderListingType = 12;
// Handed to the burn as its list file, then read back as an ini file by AttachList once the discs
// are done.
constexpr char kListFileName[] = "DiscCopies.lst";

void ShowStatus(const CTaskJob& job, const std::string& text) {
  if (CDoubleProgress* progress = JobProgress(job)) progress->SetStatusText(text);
}

char RecorderLetter(const CTaskJob& job) { return GetRecorderDriveLetter(job.m_nRecorderIndex); }

std::string DiscTarget(const CTaskJob& job) { return DiscPathOfTarget(job.m_strTargetPath); }

// A missing block or one too short for the whole entry gives an empty entry instead of a read past
// the end: index 2 needs room for three entries. Callers see that as an empty name.
ArchiveEntry EntryAt(const ArchiveListing& listing, std::size_t index) {
  if (listing.entryBlock == nullptr || (index + 1) * kArchiveEntrySize > listing.entryBlock->size()) return {};
  return ParseArchiveEntry(
      std::span<const std::uint8_t, kArchiveEntrySize>(listing.entryBlock->data() + index * kArchiveEntrySize,
                                                       kArchiveEntrySize));
}

// BurnThisDisc renews discDriveText with each disc, so the path is that of the copy on the disc
// burnt last.
std::string PathOnDisc(const CTaskJob& job, const ArchiveEntry& entry) {
  return JoinPath(job.m_run.discDriveText + DiscTarget(job), entry.name.data());
}

// A full disc: the writer's prompt may erase it; 1 when the disc is to be looked at again.
bool OfferErase(CTaskJob& job) {
  if (!UsesDiscWriterServer()) {
    // The kit's prompt is a window: none without a display or with nobody to answer it.
    const auto& prompt = CurrentDiscCommandDialogs().promptWithErase;
    if (!prompt || BurnsHidden(job)) return false;
    return prompt(RunMessageWindow(job), GetRecorderDriveLetter(job.m_nRecorderIndex), job.m_nRecorderIndex) ==
           platform::IDOK;
  }
  // With the writer server the prompt travels as a request. Both a completed call and the answer 1
  // are needed, so a request that fails counts as a refusal.
  BurnRequest request;
  request.operation = kBurnDiscFullPrompt;
  request.recorderIndex = job.m_nRecorderIndex;
  request.progressWindow = job.m_run.logWindow;
  return RunDiscWriterRequest(&request) != 0 && request.result == 1;
}

// One pass over the discs of a run. It keeps references to the job and its run state, so it must
// not outlive the job. Only Finish returns 1; the other ways out return 0.
class DiscCopies {
 public:
  explicit DiscCopies(CTaskJob& job)
      : job_(job), run_(job.m_run), silent_(job.m_bNoMessages != 0), owner_(RunMessageWindow(job)) {}

  int Run(std::uint64_t free) {
    // Held until Run returns, so the questions between discs and the digest comparison also happen
    // inside the gate, not just the burns.
    RunGateScope gate;
    const std::string target = DiscTarget(job_);
    run_.volumeCount = 1;
    run_.burned = 0;
    ShowStatus(job_, LoadResString(kMayTakeLong));
    FillDiscRequestLists(job_, request_);
    if (run_.log) request_.eventLogPath = run_.log->GetPath();
    listPath_ = JoinPath(run_.workingFolder, kListFileName);
    // A list left by an earlier run must not reach this run's catalog.
    platform::DeleteFile(listPath_);
    run_.firstFileOfVolume = 0;
    const std::size_t total = run_.filePaths.size();
    // Passed by reference to VerifyDiscCopies, which may clear it; the comparison then stays off
    // for the later discs as well.
    int verify = job_.m_pCD->m_nVerify == kVerifyFull ? 1 : 0;
    for (;;) {
      // Depends on firstFileOfVolume and on a fresh value of free. With 10 files of which 4 fit,
      // the first disc takes entries 0 to 3 and the second starts counting at 4.
      CountFilesForVolume(job_, free);
      // Not even the next file fits on this disc. Nobody can change the disc in a silent run, so
      // it stops; otherwise another disc is measured and the count repeated, without moving on in
      // the files or the volume number.
      if (run_.filesOfVolume == 0) {
        run_.burned = 0;
        const std::string& file = run_.filePaths[run_.firstFileOfVolume];
        if (silent_) {
          ReportRunFailure(FormatResourceString(kLargerThanDisc, platform::ToDisplayPath(file).c_str()), &job_);
          return Stop();
        }
        if (AskRunQuestion(owner_, FormatResourceString(kRetryLargerFile, platform::ToDisplayPath(file).c_str()),
                           platform::MB_OKCANCEL | platform::MB_ICONWARNING, platform::IDCANCEL) != platform::IDOK) {
          SetRunStatus(job_, kHistoryStatusFailed);
          ReportRunError(kCanceled, &job_);
          return 0;
        }
        if ((free = CheckDiscForDuplicates(job_)) == 0) return Stop();
        continue;
      }
      // A silent run cannot ask for a second disc, so it refuses before the first burn if the
      // files do not all fit, leaving no partial set behind.
      if (silent_ && run_.firstFileOfVolume == 0 && run_.filesOfVolume < total) {
        ReportRunFailure(LoadResString(kSilentNoSpanning), &job_);
        return Stop();
      }
      // A burn under way is let finish; the run stops before the next step.
      if (RunCancelRequested(job_)) return Cancel();
      // AdviseOnRefusedDisc has to come before Stop, because it adds to burnError, the text Stop
      // shows.
      if (!BurnThisDisc(target)) {
        AdviseOnRefusedDisc(job_);
        ReportRunError(kBackupFailed, &job_);
        return Stop();
      }
      if (CancelledDuringBurn(job_)) return Cancel();
      HistoryRecord& history = *run_.history;
      // The drive goes in front only once: with drive text "E:", "\Copies" becomes "E:\Copies"
      // after the first disc and is left alone after the second.
      if (history.targetPath.rfind(run_.discDriveText, 0) != 0) history.targetPath = run_.discDriveText + history.targetPath;
      if (job_.m_pCD->m_nVerify == 0 || run_.verifiedByWriter) {
        if (!CheckDiscCopies(owner_, job_)) return DiscNotFound();
        // m_bDiscMd5 alone is reason enough for this pass, as it also collects the digests of the
        // source files. A 0 comes back only when the user chose to end the run over a bad copy;
        // the status is set by then.
        if (((job_.m_pCD->m_nVerify == kVerifyFull && verify) || job_.m_pCD->m_bDiscMd5) &&
            !VerifyDiscCopies(owner_, job_, verify)) {
          return 0;
        }
      } else {
        // The writer did not confirm the burn: nothing more of it can be trusted.
        return 0;
      }
      // With 10 files, 0 + 4 leaves more to burn and the next disc starts at 4; if the other 6 fit
      // there, 4 + 6 reaches the total and the loop ends.
      if (run_.firstFileOfVolume + run_.filesOfVolume >= total) break;
      run_.firstFileOfVolume += run_.filesOfVolume;
      ++run_.volumeCount;
      if (silent_) {
        ReportRunError(kNotEnoughSpace, &job_);
        run_.burned = 0;
        return Stop();
      }
      // volumeCount has already been raised, so this is the number of the disc to insert: with
      // m_nLastVolume 3 the first disc was 4 and the question names 5.
      const std::string question = FormatResourceString(kInsertDisk, job_.m_nLastVolume + run_.volumeCount);
      if (AskRunQuestion(owner_, question, platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION, platform::IDCANCEL) !=
          platform::IDOK) {
        ReportRunError(kCanceled, &job_);
        SetRunStatus(job_, kHistoryStatusFailed);
        run_.burned = 0;
        return Stop();
      }
      // The old value of free belonged to the disc just taken out; the count at the top of the
      // loop needs that of the new one.
      if ((free = CheckDiscForDuplicates(job_)) == 0) {
        run_.burned = 0;
        return Stop();
      }
    }
    return Finish(target);
  }

 private:
  // Fills the request for the current part of the listing and burns it through the writer server
  // or the kit's dialog. Either way the result ends up in the same fields of run_, so Run need not
  // know which was used. The progress window is hidden meanwhile and comes back on failure too.
  bool BurnThisDisc(const std::string& target) {
    const CConfigCD& cd = *job_.m_pCD;
    // Numbered on from the earlier volumes: label "Docs" with m_nLastVolume 3 gives "Docs 004" on
    // the first disc.
    run_.volumeLabelText = FormatText("%s %03u", job_.m_strVolumeLabel.empty() ? kDefaultVolumeLabel : job_.m_strVolumeLabel.c_str(),
                                      job_.m_nLastVolume + run_.volumeCount);
    CDoubleProgress* progress = JobProgress(job_);
    if (progress != nullptr) progress->ShowWindow(false);
    LogRunLine(job_, kStartBurnLine, kRunLogBlack);
    request_.operation = kBurnDialog;
    request_.copyMode = kBurnListFileMode;
    request_.listFilePath = listPath_;
    // The catalog keys are the paths below the target folder, each from its backslash.
    request_.basePath = FormatText("%c:", RecorderLetter(job_)) + target;
    if (request_.basePath.back() != '\\') request_.basePath.push_back('\\');
    request_.discPath = target;
    request_.listing = run_.listing;
    // Entries of the listing and filePaths share one index, so the same first file and count
    // select this disc's part of both.
    request_.firstEntry = static_cast<std::int32_t>(run_.firstFileOfVolume);
    request_.entryCount = static_cast<std::int32_t>(run_.filesOfVolume);
    request_.entryTag = static_cast<std::int32_t>(job_.m_nLastVolume + run_.volumeCount);
    // The request is reused for each disc, so the old label is wiped first. copy() adds no
    // terminator; stopping one short of the buffer keeps the final zero and cuts a longer label.
    std::fill(std::begin(request_.volumeLabel), std::end(request_.volumeLabel), '\0');
    run_.volumeLabelText.copy(request_.volumeLabel, sizeof request_.volumeLabel - 1);
    request_.recorderIndex = job_.m_nRecorderIndex;
    // Automatic burning only drops the prompts. The unattended flag below is set only when nobody
    // is there to answer or messages are off.
    request_.noPrompts = BurnsHidden(job_) || cd.m_bAutoBurn ? 1 : 0;
    request_.unattended = BurnsHidden(job_) ? 1 : 0;
    request_.eraseOrWholeCapacity = cd.m_bEraseDisc;
    request_.finalize = cd.m_bFinalize;
    request_.includeSessions = cd.m_bMultiSession;
    request_.eject = cd.m_bEject;
    request_.speed = cd.m_nSpeed < 0 ? 0 : cd.m_nSpeed;
    request_.markEntries = job_.m_bEncrypt && !job_.m_strCode.empty() ? 1 : 0;
    request_.useShadowPaths = job_.m_pAdvanced->m_bOpenFileBackup ? 1 : 0;
    // Stop shows this text when it is not empty, so an error from an earlier disc must not linger.
    // The server branch below does not set it.
    run_.burnError.clear();
    if (UsesDiscWriterServer()) {
      // Cleared because the request still holds the previous disc's answer, which a failed call
      // could otherwise pass off as this one's. The call's own result is not looked at; burned
      // decides.
      request_.burned = 0;
      std::fill(std::begin(request_.driveText), std::end(request_.driveText), '\0');
      RunDiscWriterRequest(&request_);
      run_.burned = run_.verifiedByWriter = request_.burned;
      run_.discDriveText = request_.driveText;
      run_.burnFailure = request_.failure;
    } else {
      if (progress != nullptr) {
        progress->SetStatusText(LoadResString(kMayTakeLong));
        progress->SetCaption(LoadResString(kBurningCaption));
      }
      // The dialog works on this local job, which points at request_, and its results are read
      // from the job after DoModal, not from the return value.
      KitBurnJob burn = KitBurnJobFor(job_);
      burn.list = &request_;
      CMCDBDlg(owner_, &burn, nullptr, nullptr, 0, nullptr, run_.volumeLabelText, 0).DoModal();
      run_.burned = burn.burned;
      run_.verifiedByWriter = burn.verified;
      run_.discDriveText = burn.driveText;
      run_.burnError = burn.errorText;
      run_.burnFailure = burn.burned ? platform::kDiscOk : burn.discResult;
    }
    if (progress != nullptr) progress->ShowWindow(true);
    return run_.burned != 0;
  }

  // The disc's first file is not there: a silent run keeps what was burnt as an incomplete
  // catalog.
  int DiscNotFound() {
    // The user has already turned down the prompt for the disc in CheckDiscCopies, so this counts
    // as a cancelled run.
    if (!silent_) {
      SetRunStatus(job_, kHistoryStatusFailed);
      ReportRunError(kCanceled, &job_);
      return 0;
    }
    ArchiveListing& listing = *run_.listing;
    EmptyRunListing(listing, run_.discDriveText + DiscTarget(job_), job_);
    listing.archiveType = kFolderListingType;
    SetRunStatus(job_, kHistoryStatusCatalogIncomplete);
    // Summed from the files here, where Finish takes the totals of the listing, which has just
    // been emptied.
    run_.history->totalUncompressedSize = SumFileSizes(job_);
    LogRunLine(job_, kCatalogIncomplete, kRunLogRed);
    AttachList();
    job_.m_bArchiveMade = 1;
    return 0;
  }

  // The inner block ends the CIniFile before the file beneath it is deleted.
  void AttachList() {
    {
      CIniFile list(listPath_, platform::TRUE);
      AttachListToListing(job_, list);
    }
    platform::DeleteFile(listPath_);
  }

  // Serves both a cancel before a burn and one noticed after it; unlike Stop it shows no message
  // box.
  int Cancel() {
    ReportRunCancelled(job_);
    platform::DeleteFile(listPath_);
    return 0;
  }

  // The common way out of the disc loop: the user hears why.
  int Stop() {
    // Sets no history status itself, so callers report the failure first. Without a text from the
    // burner the general burn failure is shown.
    if (!silent_) {
      if (owner_ != 0) platform::SetForegroundWindow(owner_);
      const std::string text = run_.burnError.empty() ? LoadResString(kBurnFailed) : run_.burnError;
      AskRunQuestion(owner_, text, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    platform::DeleteFile(listPath_);
    return 0;
  }

  int Finish(const std::string& target) {
    ShowStatus(job_, LoadResString(kSavingStatus));
    ArchiveListing& listing = *run_.listing;
    const std::string discPath = JoinPath(run_.discDriveText, target);
    listing.archiveType = kFolderListingType;
    listing.archivePath = discPath;
    listing.plainCopy = 1;
    HistoryRecord& history = *run_.history;
    history.totalUncompressedSize = static_cast<std::uint64_t>(listing.totalUncompressedSize);
    history.totalCompressedSize = static_cast<std::uint64_t>(listing.totalCompressedSize);
    LogRunLine(job_, kCreatingCatalogLine, kRunLogBlack);
    // Only an unset status becomes done; a verification failure recorded on one of the discs has
    // to survive to the end.
    if (history.status == kHistoryStatusNone) history.status = kHistoryStatusDone;
    AttachList();
    job_.m_bArchiveMade = 1;
    if (history.status == kHistoryStatusVerifyFailed) {
      ReportRunFailure(LoadResString(kFullVerificationFailed), &job_);
    } else {
      ReportRunError(0, &job_);
    }
    // Dropped only now, because the totals above and AttachList still work on the filled listing.
    if (job_.m_bNoCatalog) {
      SetListingEntries(listing, nullptr, 0);
      listing.entryCount = 0;
    }
    if (!silent_) {
      const std::string text = history.status == kHistoryStatusVerifyFailed
                                   ? LoadResString(kFullVerificationFailed)
                                   : FormatResourceString(kFinishedText, platform::ToDisplayPath(discPath).c_str());
      AskRunQuestion(owner_, text, platform::MB_OK | platform::MB_ICONINFORMATION);
    }
    // Also 1 after a failed comparison: the files were burnt, and the status tells the rest.
    return 1;
  }

  CTaskJob& job_;
  TaskRunState& run_;
  const bool silent_;
  const platform::HWND owner_;
  // Kept from disc to disc, so whatever differs per disc has to be set again in BurnThisDisc.
  BurnRequest request_;
  std::string listPath_;
};

}  // namespace

// Returns the free space of the disc in the recorder, or 0 when the run cannot go on with it. With
// messages on it keeps looking until a usable disc has space or the user gives up.
std::uint64_t CheckDiscForDuplicates(CTaskJob& job) {
  const CConfigCD& cd = *job.m_pCD;
  for (;;) {
    if (GetDiscMediaClass(job.m_nRecorderIndex) != kNoUsableMedium) {
      const std::uint64_t free = GetDiscFreeSpace(job.m_nRecorderIndex, cd.m_bEraseDisc, cd.m_bMultiSession);
      if (free > 0 || job.m_bNoMessages) return free;
      if (!OfferErase(job)) {
        ReportRunError(kNoFreeSpace, &job);
        return 0;
      }
      // An accepted erase is not taken on trust: the medium and its free space are read again.
      continue;
    }
    if (job.m_bNoMessages) {
      ReportRunError(kUnsupportedDisc, &job);
      return 0;
    }
    CCDPromt prompt(RunMessageWindow(job), LoadResString(kInvalidDiscPrompt), RecorderLetter(job));
    if (prompt.DoModal() != platform::IDOK) {
      ReportRunError(kUnsupportedDisc, &job);
      return 0;
    }
  }
}

// Looks only for the first file of the current volume, which stands for the whole disc being in
// the drive. While it is missing the user is asked for the disc, and each OK leads to another
// look. A silent run gets 0 at once, which Run turns into an incomplete catalog.
int CheckDiscCopies(platform::HWND owner, CTaskJob& job) {
  TaskRunState& run = job.m_run;
  ShowStatus(job, LoadResString(kCheckingCopies));
  if (CDoubleProgress* progress = JobProgress(job)) progress->SetTotalFiles(static_cast<unsigned>(run.filesOfVolume));
  const ArchiveEntry entry = EntryAt(*run.listing, run.firstFileOfVolume);
  const std::string path = PathOnDisc(job, entry);
  for (;;) {
    // An entry the burn did not write names nothing: it cannot be found.
    if (entry.name[0] != '\0' && IsFileOfSize(path, entry.uncompressedSize) &&
        (entry.uncompressedSize != 0 || IsFileOfSize(path, 0))) {
      return 1;
    }
    if (job.m_bNoMessages) return 0;
    if (CCDPromt(owner, LoadResString(kCurrentDiscForCatalog), RecorderLetter(job)).DoModal() != platform::IDOK) return 0;
  }
}

// Goes through the files of the current disc, storing source digests and, while `verify` is set,
// comparing them with the copies. Returns 0 only when the user ends the run; a comparison given up
// still returns 1, with the failure in the status and `verify` cleared for the caller.
int VerifyDiscCopies(platform::HWND owner, CTaskJob& job, int& verify) {
  TaskRunState& run = job.m_run;
  ShowStatus(job, LoadResString(kVerifyingCopies));
  if (CDoubleProgress* progress = JobProgress(job)) progress->SetTotalFiles(static_cast<unsigned>(run.filesOfVolume));
  const bool keepDigests = job.m_pCD->m_bDiscMd5 != 0;
  for (std::size_t index = run.firstFileOfVolume; index < run.firstFileOfVolume + run.filesOfVolume; ++index) {
    const ArchiveEntry entry = EntryAt(*run.listing, index);
    const std::string name = entry.name.data();
    const std::string source = index < run.filePaths.size() ? run.filePaths[index] : std::string();
    const std::string onDisc = PathOnDisc(job, entry);
    // Must start empty for each file: ComputeFileMd5Text leaves the text alone when the file is
    // missing, and the previous file's digest would otherwise be stored for this one.
    std::string sourceDigest;
    if (keepDigests || verify) {
      ShowStatus(job, FormatResourceString(kGenerateDigest, platform::ToDisplayPath(name).c_str()));
      ComputeFileMd5Text(source, sourceDigest);
      job.m_md5List.push_back(MakeStoredDigest(sourceDigest));
    }
    // Only the first file is waited for, to get the right disc into the drive; asking again for
    // each later file would repeat the same question.
    if (index == run.firstFileOfVolume && verify) {
      while (!IsFileOfSize(onDisc, 0) && !job.m_bNoMessages &&
             CCDPromt(owner, LoadResString(kCurrentDiscToVerify), RecorderLetter(job)).DoModal() == platform::IDOK) {
      }
      if (!IsFileOfSize(onDisc, 0)) {
        verify = 0;
        SetRunStatus(job, kHistoryStatusVerifyFailed);
        LogJobLine(job, FormatResourceString(kNotFoundLine, platform::ToDisplayPath(onDisc).c_str()));
        // Without digests to keep there is nothing left to do on this disc. With them the loop
        // goes on, reading only the source files.
        if (!keepDigests) return 1;
      }
    }
    if (!verify) continue;
    ShowStatus(job, FormatResourceString(kVerifyingFile, platform::ToDisplayPath(name).c_str()));
    std::string discDigest;
    ComputeFileMd5Text(onDisc, discDigest);
    if (!discDigest.empty() && discDigest == sourceDigest) continue;
    const std::string failedLine = FormatResourceString(kNotVerifiedLine, platform::ToDisplayPath(onDisc).c_str());
    if (job.m_bNoMessages) {
      LogJobLine(job, failedLine);
      continue;
    }
    // Answer 1 gives up comparing but keeps the run going, 2 ends the run as failed, and any other
    // answer logs this file and moves on to the next.
    switch (PromptVerificationFailed(onDisc)) {
      case 1:
        verify = 0;
        SetRunStatus(job, kHistoryStatusVerifyFailed);
        LogJobLine(job, FormatResourceString(kNotFoundLine, platform::ToDisplayPath(onDisc).c_str()));
        break;
      case 2:
        SetRunStatus(job, kHistoryStatusFailed);
        LogJobLine(job, failedLine);
        ReportRunError(kCanceled, &job);
        run.burned = 0;
        return 0;
      default: LogJobLine(job, failedLine); break;
    }
  }
  return 1;
}

// The first disc is measured before DiscCopies exists, so waiting for a usable disc does not yet
// hold the run gate.
int DuplicateFilesToDisc(CTaskJob& job) {
  const std::uint64_t free = CheckDiscForDuplicates(job);
  if (free == 0) return 0;
  return DiscCopies(job).Run(free);
}

}  // namespace harrowg9
