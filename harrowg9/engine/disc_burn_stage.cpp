/*
 * Burns a finished archive, or the volumes of a spanned one as the engine makes them, and checks
 * what reached the disc. BurnArchiveToDisc and BurnVolumeToDisc both go through BurnFile, which
 * clears the previous results in the run state, takes the run gate and calls the disc writer
 * server or the burning kit. The later steps read those results: whether it burnt, whether it was
 * confirmed, the drive and the error. VerifyDiscArchive comes after the burn and needs the local
 * archive that full verification leaves behind. The history status carries the outcome between the
 * steps and chooses the final report.
 */
#include "harrowg9/engine/disc_burn_stage.h"

#include "common/md5.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/cd_prompt.h"
#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/disc/mc_burn_dialog.h"
#include "harrowg9/engine/backup_catalog.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/disc_run_helpers.h"
#include "harrowg9/engine/run_gate.h"
#include "harrowg9/engine/run_listing_totals.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_outcome.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/runner/run_hold.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/disc/disc_result.h"
#include "platform/kernel/window_requests.h"
#include "platform/ui/message_box.h"
#include "records/archive_listing.h"
#include "records/burn_request.h"
#include "records/history_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kMediaVerificationFailed = 21;
constexpr platform::UINT kFullVerificationFailed = 101;
constexpr platform::UINT kBurnFailed = 48037;
constexpr platform::UINT kUnsupportedDisc = 48218;
constexpr platform::UINT kDeleteTempQuestion = 48182;
constexpr platform::UINT kBurningCaption = 48422;
constexpr platform::UINT kStartBurnLine = 48110;
constexpr platform::UINT kSavingStatus = 48202;
constexpr platform::UINT kCreatingCatalogLine = 48112;
constexpr platform::UINT kListingStatus = 48275;
constexpr platform::UINT kCatalogIncompleteText = 48268;
constexpr platform::UINT kFinishedText = 65457;
constexpr platform::UINT kInsertLastDiscText = 48049;
constexpr platform::UINT kInsertDiscToVerifyText = 48267;
constexpr platform::UINT kCurrentDiscToVerifyText = 48272;
constexpr platform::UINT kVolumeNotFoundLine = 48520;
constexpr char kVerifyingStatus[] = "Verifying...";
constexpr char kUnfinishedSessionText[] =
    "The disc in the drive holds an unfinished session, left by a burn that was cut short, and takes nothing "
    "more.";
constexpr char kEraseOrChangeDiscText[] =
    "  Erase it with \"Erase Disc\" (Tools), or insert another disc, then run the backup again.";
constexpr char kChangeDiscText[] = "  Insert another disc, then run the backup again.";
constexpr char kDiscCopyBadText[] =
    "The copy on the disc is bad: it differs from the archive that was burnt.  The backup made is kept at %s";
constexpr char kDiscCopyUncheckedText[] =
    "The copy on the disc could not be checked.  The backup made is kept at %s";
constexpr char kBurnLetFinishLine[] =
    "The burn under way was let finish; what it put on the disc was neither checked nor cataloged.";
// The other settings seen here are 0, no verification, and any other value, for which the writer's
// own confirmation is enough. Full verification also reads the file back from the disc and
// compares digests where some were taken.
constexpr int kVerifyFull = 2;
constexpr int kCanceled = 9;

void ShowStatus(const CTaskJob& job, const std::string& text) {
  if (CDoubleProgress* progress = JobProgress(job)) progress->SetStatusText(text);
}

// The file at `path` has the size (any size when 0); else the user is asked for the disc until
// it has or the question is cancelled. Nobody is asked in a silent run.
bool WaitForDiscFile(CTaskJob& job, const std::string& path, std::uint64_t size, platform::UINT question) {
  for (;;) {
    // Looked for before asking, so a silent run succeeds when the right disc is already in the
    // drive.
    if (IsFileOfSize(path, size)) return true;
    if (job.m_bNoMessages) return false;
    const char letter = job.m_run.discDriveText.empty() ? ' ' : job.m_run.discDriveText[0];
    CCDPromt prompt(RunMessageWindow(job), LoadResString(question), letter);
    if (prompt.DoModal() != platform::IDOK) return false;
  }
}

// The disc file's MD5 against the last one taken before a burn; a file without a digest
// differs.
bool MatchesLastDigest(const CTaskJob& job, const std::string& path) {
  // The list must not be empty, which both callers check first. The text starts out empty and
  // stays so when no digest can be computed, which counts as a difference.
  ShowStatus(job, kVerifyingStatus);
  std::string text;
  ComputeFileMd5Text(path, text);
  return !text.empty() && text == job.m_md5List.back().text;
}

// Nobody there to answer keeps the file.
void AskToDelete(CTaskJob& job, const std::string& text, const std::string& path) {
  const platform::HWND owner = RunMessageWindow(job);
  if (owner != 0) platform::SetForegroundWindow(owner);
  AskToDeleteTempFile(job, owner, text, path, platform::IDNO);
}

std::string DeleteQuestion(const std::string& path) {
  return FormatResourceString(kDeleteTempQuestion, platform::ToDisplayPath(path).c_str());
}

// Fills one request from the job, runs it through the disc writer server and copies the answer
// into the run state. The request holds bare pointers to the folder and source texts, so these are
// kept in locals that live until the call returns.
void BurnWithServer(CTaskJob& job, const std::string& path, const std::string& folder, bool quiet) {
  TaskRunState& run = job.m_run;
  const CConfigCD& cd = *job.m_pCD;
  BurnRequest request;
  request.operation = kBurnDialog;
  request.copyMode = static_cast<std::uint32_t>(job.m_nArchiveFormat);
  request.recorderIndex = job.m_nRecorderIndex;
  // At most 499 characters of the folder are passed on.
  const std::string discFolder = folder.substr(0, 499);
  // The source list ends with an empty entry: the path, its own null and one more null.
  const std::string sources = path + '\0' + '\0';
  request.discFolder = discFolder.c_str();
  request.sourceList = sources.c_str();
  // The copy stops one character short of the field and writes no terminator itself, so the last
  // byte is left untouched.
  run.volumeLabelText.copy(request.volumeLabel, sizeof request.volumeLabel - 1);
  // Volumes of earlier runs count as well: a last volume of 3 and a volume count of 2 give 5.
  request.entryTag = static_cast<std::int32_t>(job.m_nLastVolume + run.volumeCount);
  request.noPrompts = quiet ? 1 : 0;
  request.unattended = BurnsHidden(job) ? 1 : 0;
  request.eraseOrWholeCapacity = cd.m_bEraseDisc;
  request.finalize = cd.m_bFinalize;
  request.includeSessions = cd.m_bMultiSession;
  request.eject = cd.m_bEject;
  request.speed = cd.m_nSpeed < 0 ? 0 : cd.m_nSpeed;
  if (run.log) request.eventLogPath = run.log->GetPath();
  request.progressWindow = run.logWindow;
  RunDiscWriterRequest(&request);
  run.burned = request.burned;
  run.verifiedByWriter = request.burned;
  run.discDriveText = request.driveText;
  run.burnFailure = request.failure;
}

// Runs the burn in a modal window that works on the local job record, then copies the outcome into
// the run state. The drive text is kept only after a burn that succeeded, so an empty one tells
// later steps that there is no disc copy to look for.
void BurnWithKit(CTaskJob& job, const std::string& path, const std::string& folder) {
  TaskRunState& run = job.m_run;
  KitBurnJob burn = KitBurnJobFor(job);
  burn.archivePath = path;
  burn.discFolder = folder;
  CMCDBDlg dialog(RunMessageWindow(job), &burn, nullptr, nullptr, 0, nullptr, std::string(), 0);
  dialog.DoModal();
  run.burned = burn.burned;
  run.verifiedByWriter = burn.verified;
  run.discDriveText = burn.burned ? burn.driveText : std::string();
  run.burnError = burn.errorText;
  // A successful burn clears the failure code whatever result the kit left, so AdviseOnRefusedDisc
  // stays quiet.
  run.burnFailure = burn.burned ? platform::kDiscOk : burn.discResult;
}

// One file into the folder of the job's path on the disc, through the run gate; false when the
// run was cancelled before the burn began. A burn under way is never cut: that would leave the
// disc with an unfinished session.
bool BurnFile(CTaskJob& job, const std::string& path) {
  TaskRunState& run = job.m_run;
  const std::string folder = GetFolderPart(run.discArchivePath);
  // Volumes are burnt one after another, so the results of the previous one are cleared before
  // they could be taken for this one's.
  run.burnError.clear();
  run.burnFailure = platform::kDiscOk;
  run.burned = run.verifiedByWriter = 0;
  run.discDriveText.clear();
  CDoubleProgress* progress = JobProgress(job);
  if (progress != nullptr) {
    progress->SetCaption(LoadResString(kBurningCaption));
    progress->SetStatusText(LoadResString(kBurningCaption));
  }
  // The gate is held until the function returns, so it covers the whole burn.
  RunGateScope gate;
  HoldRunAtStage("burn");
  // The last point at which a cancel keeps the disc untouched. It comes before the progress window
  // is hidden, so returning here leaves that window visible.
  if (RunCancelRequested(job)) return false;
  LogRunLine(job, kStartBurnLine, kRunLogBlack);
  if (progress != nullptr) progress->ShowWindow(false);
  // Automatic burning drops the prompts too, though without hiding the burn window as a silent or
  // unattended run does.
  const bool quiet = BurnsHidden(job) || job.m_pCD->m_bAutoBurn;
  if (UsesDiscWriterServer()) {
    // An empty folder means the root of the disc.
    BurnWithServer(job, path, folder.empty() ? "\\" : folder, quiet);
  } else {
    BurnWithKit(job, path, folder.empty() ? "\\" : folder);
  }
  if (progress != nullptr) progress->ShowWindow(true);
  return true;
}

// A burn that failed: the error and the question whether the local file goes.
void TellBurnFailed(CTaskJob& job, const std::string& path, bool deleteWhenSilent) {
  // Sets the status first, because the later report is chosen by it. In a silent run the caller
  // decides about the file: a volume is deleted, a whole archive stays.
  TaskRunState& run = job.m_run;
  run.history->status = kHistoryStatusBurnFailed;
  if (run.burnError.empty()) run.burnError = LoadResString(kBurnFailed);
  // Has to follow the default text. The advice is appended to the error, so calling it earlier
  // would leave the text non-empty and the general message would never be put in. The question
  // comes last, after error and advice.
  AdviseOnRefusedDisc(job);
  run.burnError += "\n" + DeleteQuestion(path);
  if (job.m_bNoMessages) {
    if (deleteWhenSilent) platform::DeleteFile(path);
    return;
  }
  AskToDelete(job, run.burnError, path);
}

void ReportBurnOutcome(CTaskJob& job) {
  // The status must be set before this call; one that is neither of the two burn results is
  // reported as a cancel.
  switch (job.m_run.history->status) {
    case kHistoryStatusBurnFailed: ReportRunError(kBurnFailed, &job); break;
    case kHistoryStatusDiscNotVerified: ReportRunFailure(LoadResString(kMediaVerificationFailed), &job); break;
    default: ReportRunError(kCanceled, &job); break;
  }
}

}  // namespace

bool CancelledDuringBurn(CTaskJob& job) {
  // A cancel counts here only when something was burnt. Otherwise the caller goes on to report the
  // failed burn itself.
  if (!job.m_run.burned || !RunCancelRequested(job)) return false;
  LogJobLine(job, kBurnLetFinishLine);
  return true;
}

void AdviseOnRefusedDisc(CTaskJob& job) {
  TaskRunState& run = job.m_run;
  // Other failures get no advice. For an unfinished session a rewritable disc can be erased, so
  // that choice is offered for it alone.
  if (run.burnFailure != platform::kDiscUnfinishedSession) return;
  const std::string advice = std::string(kUnfinishedSessionText) +
                             (IsRewritableDisc(job.m_nRecorderIndex) ? kEraseOrChangeDiscText : kChangeDiscText);
  LogJobLine(job, advice);
  run.burnError += "\n" + advice;
}

std::string KeepBurntArchive(CTaskJob& job, const std::string& path, bool discCopyBad) {
  // Marks the working folder as kept, for the archive may lie in it. The text is logged and also
  // returned, so the caller can show the same sentence in its closing message.
  job.m_run.workingFolderKept = true;
  const std::string shown = platform::ToDisplayPath(path);
  std::string text = FormatText(discCopyBad ? kDiscCopyBadText : kDiscCopyUncheckedText, shown.c_str());
  LogJobLine(job, text);
  return text;
}

// Either condition is enough: a job that shows no messages or a process that runs unattended.
bool BurnsHidden(const CTaskJob& job) { return job.m_bNoMessages != 0 || UnattendedFlag != 0; }

KitBurnJob KitBurnJobFor(CTaskJob& job) {
  const CConfigCD& cd = *job.m_pCD;
  KitBurnJob burn;
  burn.recorderIndex = job.m_nRecorderIndex;
  // Full verification is no different to the kit; the comparison of digests is done in
  // VerifyDiscArchive and BurnVolumeToDisc.
  burn.verify = cd.m_nVerify != 0 ? 1 : 0;
  burn.finalize = cd.m_bFinalize;
  burn.eject = cd.m_bEject;
  burn.includeSessions = cd.m_bMultiSession;
  // A negative speed becomes 1 here, while the request to the server sends 0 for it.
  burn.speed = cd.m_nSpeed < 0 ? 1 : cd.m_nSpeed;
  burn.autoErase = cd.m_bEraseDisc;
  burn.unattended = BurnsHidden(job) ? 1 : 0;
  // Otherwise the burn window waits for the user's Burn.
  burn.automatic = BurnsHidden(job) || cd.m_bAutoBurn ? 1 : 0;
  burn.fromRun = 1;
  // The line callback refers to the job, so the returned record must not outlive it.
  burn.log = [&job](const std::string& line) { LogJobLine(job, line); };
  return burn;
}

std::string DiscPathOfTarget(const std::string& target) {
  // "E:\Backup\a.zip" gives "\Backup\a.zip", "a.zip" gives "\a.zip" and an empty target gives "\".
  // The result starts with a backslash, so a drive text such as "E:" can be put straight in front
  // of it.
  std::string path = target.size() >= 2 && target[1] == ':' ? target.substr(2) : target;
  if (path.empty() || path[0] != '\\') path.insert(0, 1, '\\');
  return path;
}

void ComputeFileMd5Text(const std::string& path, std::string& text) {
  platform::ULONGLONG size = 0;
  // A missing or empty file, or a digest that fails, leaves the caller's text as it was. Callers
  // therefore pass an empty text and test it afterwards.
  if (GetPathKindAndSize64(path, &size) != PATH_FILE || size == 0) return;
  cMD5 digest;
  std::string computed = digest.FileDigestText(path);
  if (!computed.empty()) text = std::move(computed);
}

// Burns the one archive of the run. 1 lets the run go on to the check of the disc, 0 stops it. The
// size of the last volume goes into the history first, and the recorder is prepared for that size
// before the burn starts.
int BurnArchiveToDisc(CTaskJob& job, const std::string& archivePath, bool keepLocalFile) {
  TaskRunState& run = job.m_run;
  run.history->totalCompressedSize = run.lastVolumeSize;
  run.burnError.clear();
  if (!PrepareDiscRecorder(job, RunMessageWindow(job), run.lastVolumeSize)) {
    if (run.burnError.empty()) run.burnError = LoadResString(kUnsupportedDisc);
    TellBurnFailed(job, archivePath, false);
    return 0;
  }
  // Covers a cancel before the burn and one during it. In the second case the disc holds the file,
  // but the run still ends as cancelled.
  if (!BurnFile(job, archivePath) || CancelledDuringBurn(job)) {
    ReportRunCancelled(job);
    if (!keepLocalFile) platform::DeleteFile(archivePath);
    return 0;
  }
  if (run.burned && (job.m_pCD->m_nVerify == 0 || run.verifiedByWriter)) {
    // Full verification compares the disc's copy with it first.
    if (!keepLocalFile && job.m_pCD->m_nVerify != kVerifyFull) platform::DeleteFile(archivePath);
    return 1;
  }
  if (run.burned) {
    // Burnt but not confirmed. A silent run goes on with this status, which VerifyDiscArchive may
    // still clear by comparing digests; otherwise the user is asked about the file and the run
    // stops.
    run.history->status = kHistoryStatusDiscNotVerified;
    if (job.m_bNoMessages) return 1;
    AskToDelete(job, DeleteQuestion(archivePath), archivePath);
  } else {
    TellBurnFailed(job, archivePath, false);
  }
  ReportBurnOutcome(job);
  return 0;
}

// Called for a volume the engine has made, while the archive is still being written. 0 stops the
// engine, 1 lets it make the next volume.
int BurnVolumeToDisc(CTaskJob& job, const std::string& volumePath) {
  TaskRunState& run = job.m_run;
  // The engine stopped by a 0 reports the cancel.
  if (!BurnFile(job, volumePath) || CancelledDuringBurn(job)) {
    platform::DeleteFile(volumePath);
    return 0;
  }
  if (!run.burned) {
    // Unlike a whole archive, the volume is deleted in a silent run, since a single piece is no
    // backup by itself.
    TellBurnFailed(job, volumePath, true);
    return 0;
  }
  // Drive "E:", disc path "\Backup\set.zip" and a volume file "set.z01" give "E:\Backup\set.z01".
  const std::string onDisc =
      run.discDriveText + JoinPath(GetFolderPart(run.discArchivePath), GetFileNamePart(volumePath));
  run.lastVolumeOnDisc = onDisc;
  const int verify = job.m_pCD->m_nVerify;
  // Verification was asked for but the writer did not confirm the burn. A silent run records this
  // in the status and goes on with the next volume; otherwise the user is asked and the engine
  // stops.
  if (verify != 0 && !run.verifiedByWriter) {
    run.history->status = kHistoryStatusVerifyFailed;
    if (job.m_bNoMessages) {
      platform::DeleteFile(volumePath);
      return 1;
    }
    AskToDelete(job, DeleteQuestion(volumePath), volumePath);
    return 0;
  }
  if (verify == kVerifyFull) {
    // The size is compared first, as it is cheap and also shows whether the right disc is in.
    // Without a digest taken before the burn, the size alone decides.
    bool good = WaitForDiscFile(job, onDisc, run.lastVolumeSize, kCurrentDiscToVerifyText);
    if (good && !job.m_md5List.empty()) good = MatchesLastDigest(job, onDisc);
    if (!good) {
      // A bad volume does not stop the engine: the status and the log line carry the result on,
      // and the volume file goes either way.
      run.history->status = kHistoryStatusVerifyFailed;
      LogJobLine(job, FormatResourceString(kVolumeNotFoundLine, platform::ToDisplayPath(onDisc).c_str()));
    }
  }
  platform::DeleteFile(volumePath);
  return 1;
}

bool WaitForBurntFile(CTaskJob& job, const std::string& onDisc, std::uint64_t size) {
  return WaitForDiscFile(job, onDisc, size, kCurrentDiscToVerifyText);
}

// The path comes in as the local archive and leaves as the one on the disc, unless the drive is
// unknown. The status is first set to done and then lowered by what the checks find.
void VerifyDiscArchive(CTaskJob& job, std::string& archivePath) {
  TaskRunState& run = job.m_run;
  const CConfigCD& cd = *job.m_pCD;
  // With full verification the burn left the local archive for the comparison.
  const std::string localArchive = cd.m_nVerify == kVerifyFull && IsFileOfSize(archivePath, 0) ? archivePath : "";
  if (run.discDriveText.empty()) {
    // Nothing to find the disc's copy by: the local archive is the one known good.
    if (!localArchive.empty()) KeepBurntArchive(job, localArchive, false);
    return;
  }
  HistoryRecord& history = *run.history;
  ArchiveListing& listing = *run.listing;
  // The drive is put in front of the path already there, so this may run only once per run.
  history.targetPath = run.discDriveText + history.targetPath;
  job.m_strTargetPath = run.discArchivePath;
  archivePath = run.discDriveText + run.discArchivePath;
  ShowStatus(job, LoadResString(kSavingStatus));
  job.m_bArchiveMade = 1;
  // A burn nobody confirmed stays unconfirmed unless the disc's own digest confirms it here.
  const bool unconfirmed = history.status == kHistoryStatusDiscNotVerified;
  history.status = kHistoryStatusDone;
  const bool compareDigests = cd.m_nVerify == kVerifyFull && !job.m_md5List.empty();
  bool found = false;
  bool listed = false;
  bool verifyFailed = false;
  // With neither a catalog nor a digest wanted from the disc, it is not read at all and an empty
  // listing does.
  if (job.m_bNoCatalog && cd.m_nVerify != kVerifyFull && !cd.m_bDiscMd5) {
    EmptyRunListing(listing, archivePath, job);
    listed = true;
  } else {
    const platform::UINT question = cd.m_nVerify == kVerifyFull ? kInsertDiscToVerifyText : kInsertLastDiscText;
    found = WaitForDiscFile(job, archivePath, run.lastVolumeSize, question);
    if (found && !job.m_bNoCatalog) {
      LogRunLine(job, kCreatingCatalogLine, kRunLogBlack);
      HoldRunAtStage("catalog");
      ShowStatus(job, LoadResString(kListingStatus));
      CDoubleProgress* progress = JobProgress(job);
      // A listing that fails leaves the flag false, which below turns into an incomplete catalog
      // rather than a failed burn.
      listed = OpenArchiveListing(archivePath, listing, RunMessageWindow(job), job.m_bNoMessages != 0, nullptr,
                                  progress != nullptr ? progress->GetSafeHwnd() : 0, false, run.log.get(), false) != 0;
    } else if (found) {
      EmptyRunListing(listing, archivePath, job);
      listed = true;
    }
    // Cancelled, the run keeps nothing: no catalog, no archive of its own.
    if (RunCancelRequested(job)) {
      job.m_bArchiveMade = 0;
      if (!localArchive.empty()) platform::DeleteFile(localArchive);
      return ReportRunCancelled(job);
    }
    // A disc file that was not found is no failed comparison; it ends as an incomplete catalog
    // instead.
    if (found && compareDigests) verifyFailed = !MatchesLastDigest(job, archivePath);
    // Without a catalog the listing is an empty one, so its totals are not taken over.
    if (listed && !job.m_bNoCatalog) {
      history.totalUncompressedSize = static_cast<std::uint64_t>(listing.totalUncompressedSize);
      history.totalCompressedSize = static_cast<std::uint64_t>(listing.totalCompressedSize);
    }
    // Either the disc file was not found or it could not be listed. The uncompressed total then
    // comes from the scanned files instead of the archive.
    if (!listed) {
      EmptyRunListing(listing, archivePath, job);
      history.status = kHistoryStatusCatalogIncomplete;
      history.totalUncompressedSize = SumFileSizes(job);
    }
  }
  // An incomplete catalog keeps its status. When the status is still done and digests were to be
  // compared, the file was found and compared, so a match also clears an earlier unconfirmed burn.
  if (history.status == kHistoryStatusDone) {
    if (verifyFailed) {
      history.status = kHistoryStatusVerifyFailed;
    } else if (unconfirmed && !compareDigests) {
      history.status = kHistoryStatusDiscNotVerified;
    }
  }
  // The local archive goes once the disc's copy is confirmed; else it is the one good copy.
  std::string keptText;
  if (!localArchive.empty()) {
    // Size alone is not enough to give up the local archive: without digests it is kept and
    // reported as unchecked.
    if (found && compareDigests && !verifyFailed) {
      platform::DeleteFile(localArchive);
    } else {
      keptText = KeepBurntArchive(job, localArchive, verifyFailed);
    }
  }

  const bool done = history.status == kHistoryStatusDone && listed;
  if (!job.m_bNoMessages) {
    const platform::HWND owner = RunMessageWindow(job);
    if (owner != 0) platform::SetForegroundWindow(owner);
    std::string text;
    if (done) {
      text = FormatResourceString(kFinishedText, platform::ToDisplayPath(archivePath).c_str());
    } else if (history.status == kHistoryStatusVerifyFailed) {
      text = LoadResString(kFullVerificationFailed);
    } else {
      text = LoadResString(kCatalogIncompleteText);
    }
    // Tells the user where the kept archive lies, whatever the result above it.
    if (!keptText.empty()) text += "\n\n" + keptText;
    AskRunQuestion(owner, text, platform::MB_OK | platform::MB_ICONINFORMATION);
  }
  // The report follows the same status as the message but is made in silent runs too. An
  // unconfirmed burn has its own text here.
  if (done) {
    ReportRunError(0, &job);
  } else if (history.status == kHistoryStatusVerifyFailed) {
    ReportRunFailure(LoadResString(kFullVerificationFailed), &job);
  } else if (history.status == kHistoryStatusDiscNotVerified) {
    ReportRunFailure(LoadResString(kMediaVerificationFailed), &job);
  } else {
    ReportRunError(kCatalogIncompleteText, &job);
  }
}

}  // namespace harrowg9
