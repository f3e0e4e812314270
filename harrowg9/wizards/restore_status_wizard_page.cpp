/*
 * Runs the restore from the wizard's last page, one archive after another, and shows its progress.
 * Finish loads the listings and starts the first chosen archive; the end of each run comes back
 * through OnRestoreDone and HandleRestoreDone, which starts the next archive or completes the
 * page. The run's workers do not touch the shown fields: they pack each change into a function and
 * post it to the page's message target, where ApplyChange runs it and refreshes the window. state_
 * decides what Finish, Cancel and the end of a run mean, and archive_ tells how far the set has
 * come.
 */
#include "harrowg9/wizards/restore_status_wizard_page.h"

#include <algorithm>
#include <utility>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "controls/my_sheet.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/task_log_lines.h"
#include "harrowg9/runner/start_restore_request.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/wizards/restore_folder_map.h"
#include "harrowg9/wizards/restore_listings.h"
#include "harrowg9/wizards/restore_wizard_messages.h"
#include "harrowg9/wizards/restore_wizard_settings.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/serving_wait.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kCatalogNotLoadedText = 4026;
constexpr platform::UINT kRestoreButtonText = 44131;
constexpr platform::UINT kFinishButtonText = 44128;
constexpr platform::UINT kCloseButtonText = 44129;
constexpr platform::UINT kStartedLine = 48123;
constexpr platform::UINT kCompletedLine = 48124;
constexpr platform::UINT kCompletedStatus = 48135;
constexpr platform::UINT kDownloadFirstText = 48443;
constexpr platform::UINT kCancellingText = 65372;
constexpr platform::UINT kFileCountText = 65078;
// The header band: the designed question before a run, what became of the run after it.
constexpr platform::UINT kReadyTitle = 60;
constexpr platform::UINT kReadySubtitle = 61;
constexpr platform::UINT kEndedTitle = 48742;
constexpr platform::UINT kEndedSubtitle = 48743;
constexpr platform::UINT kFailedTitle = 48744;
constexpr platform::UINT kFailedSubtitle = 48745;
constexpr platform::UINT kCanceledTitle = 48746;
constexpr platform::UINT kCanceledSubtitle = 48747;
constexpr platform::UINT kStatusType = 6;
constexpr platform::UINT kErrorType = 48351;
constexpr platform::UINT kReceiveType = 48360;
constexpr platform::UINT kConnectingType = 48361;
constexpr platform::UINT kConnectedType = 48362;
constexpr platform::UINT kSendType = 48363;
constexpr platform::UINT kConnectFailType = 48364;
constexpr platform::UINT kDisconnectedType = 48365;
constexpr platform::UINT kConnectedText = 48366;
constexpr platform::UINT kConnectingText = 48367;
constexpr platform::DWORD kRunLogLimit = 100000;
// StepFileCount moves the total bar by this much, from 0 up to kBarRange and then round again.
constexpr int kBarStep = 10;
constexpr int kBarRange = 100;
constexpr int kOriginalLocation = 1;
// Written into restoreKind once the user agrees to download first, replacing the kind chosen
// earlier.
constexpr int kDownloadFirst = 99;
// How long the next archive waits for the last run to give its task back: at most 10 s.
constexpr platform::DWORD kGiveBackStep = 20;
constexpr int kGiveBackSteps = 500;

// The four texts are the list's columns in order: type, site, code, message.
TransferListRow Row(platform::UINT type, int image, int colour, std::string site, std::string code,
                    std::string message) {
  return {{LoadResString(type), std::move(site), std::move(code), std::move(message)}, image, colour};
}

// Text made only of blanks must return early, since there is no first character to cut from.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The archive's ";" segment of a selection text.
std::string SelectionSegment(const std::string& selection, int archive) {
  // For "a|b|;;c|" archive 0 gets "a|b|", archive 1 an empty text and archive 2 "c|". A number
  // past the last segment also gives an empty text.
  std::string::size_type start = 0;
  for (int skipped = 0; skipped < archive; ++skipped) {
    start = selection.find(';', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  // In the last segment find returns npos, and the huge length that results is cut by substr to
  // the rest of the text.
  return selection.substr(start, selection.find(';', start) - start);
}

// Counts bars, not names, so each entry must end with one: "a|b|" gives 2, "a|b" only 1.
int CountChosen(const std::string& segment) {
  return static_cast<int>(std::count(segment.begin(), segment.end(), '|'));
}

}  // namespace

CExtractWizardPage5::CExtractWizardPage5(ExtractWizardData& data, const TaskScriptInfo* info,
                                         RestoreWizardContext context)
    : CMyPage(kRestoreStatusTemplate), data_(data), info_(info), context_(context) {
  // Both messages are handled on the thread that serves this target. The handler holds this, so
  // the target must not outlive the page; the destructor destroys it.
  target_ = platform::CreateMessageTarget(
      [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) -> platform::LRESULT {
        if (message == UM_STATUS_PAGE_UPDATE) ApplyChange(wParam);
        if (message == UM_RESTORE_DONE) HandleRestoreDone(static_cast<int>(lParam));
        return 0;
      });
  if (context_.tree != nullptr && context_.taskItem != 0)
    eventLogWindow_ = context_.tree->GetItemExtra(context_.tree->Nodes().TopLevel(context_.taskItem));
}

CExtractWizardPage5::~CExtractWizardPage5() {
  // Cleared only while it still points here, so another page that has registered itself since is
  // left alone.
  if (data_.statusPage == this) data_.statusPage = nullptr;
  platform::DestroyMessageTarget(target_);
}

// The change travels in the message as an owned object, and ApplyChange takes it back. A function
// passed here should capture values, since the worker's locals may be gone by the time it runs.
void CExtractWizardPage5::Post(Change change) {
  platform::PostOwned(target_, UM_STATUS_PAGE_UPDATE, std::make_unique<Change>(std::move(change)), 0);
}

void CExtractWizardPage5::ApplyChange(platform::WPARAM owned) {
  if (const std::unique_ptr<Change> change = platform::TakeOwned<Change>(owned)) (*change)(*this);
  // One refresh after each change, so the posted functions only set fields and need not update the
  // window themselves.
  UpdateData(platform::FALSE);
}

void CExtractWizardPage5::SetButtons(platform::DWORD buttons) {
  if (CMySheet* sheet = GetSheet()) sheet->SetWizardButtons(buttons);
}

void CExtractWizardPage5::SetFinishText(platform::UINT textId) {
  if (CMySheet* sheet = GetSheet()) sheet->SetButtonText(PSWIZB_FINISH, LoadResString(textId));
}

// Keeps the full selection aside because RestoreArchive overwrites data_.selectionText with the
// part for one archive; without the copy the second archive would find only the first one's
// entries.
platform::BOOL CExtractWizardPage5::OnSetActive() {
  state_ = kPageReady;
  SetHeaderTexts(kReadyTitle, kReadySubtitle);
  // The file page wrote the whole choice; each archive's restore gets its own part of it.
  if (data_.allFiles == 0) fullSelection_ = data_.selectionText;
  SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  SetFinishText(kRestoreButtonText);
  UpdateData(platform::FALSE);
  return platform::TRUE;
}

void CExtractWizardPage5::WriteRunLog(platform::UINT formatId) {
  // No log exists when the task has no script or the log level was 0, and the line is then
  // dropped.
  if (!runLog_) return;
  const std::string line = runLog_->WriteFormatted(formatId, taskName_);
  ShowRunLogLine(eventLogWindow_, line, kRunLogBlack);
}

// Returns TRUE, which lets the wizard close, only when the page is not ready, as after Complete.
// From the ready state it starts the work and returns FALSE so that the page stays open to show
// it.
platform::BOOL CExtractWizardPage5::OnWizardFinish() {
  UpdateData(platform::TRUE);
  if (state_ != kPageReady) return platform::TRUE;
  if (!LoadRestoreListings(data_, PageOwner(*this))) {
    ShowWizardMessage(PageOwner(*this), kCatalogNotLoadedText, platform::MB_ICONSTOP);
    return platform::FALSE;
  }
  // The level is read again at each start, while the log object is made once and kept for later
  // attempts.
  logLevel_ = ReadRestoreLogLevel();
  if (!runLog_ && !data_.taskScript.empty() && logLevel_ != 0) {
    taskName_ = GetTaskNameFromPath(data_.taskScript);
    runLog_ = std::make_unique<CLog>(JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), taskName_ + ".log"),
                                     kRunLogLimit, platform::TRUE);
  }
  WriteRunLog(kStartedLine);
  // archive_ is not set back here, so a new attempt after a failed or cancelled run takes up the
  // archive that did not finish. If no remaining archive has chosen entries, the page completes
  // without starting a run.
  SkipUnchosenArchives();
  if (archive_ >= Archives()) {
    Complete();
  } else {
    RestoreArchive(archive_);
  }
  return platform::FALSE;
}

// Works on the current archive's catalog path and listing, so both must be set first. The flag and
// the old map are dropped before reading, and the flag returns only with a map that was parsed; a
// map from another archive is thus not used.
void CExtractWizardPage5::PrepareFolderMap() {
  if (data_.restoreKind != kOriginalLocation || data_.dynamicFolders == 0) return;
  data_.dynamicFolders = 0;
  data_.folderMap.reset();
  ZifStoredBlock block;
  if (data_.currentListing == nullptr || data_.currentListing->macro == 0 ||
      !ReadZifHeader(data_.catalogPath, ZifBlock::kTextB, &block, nullptr) || !block.data)
    return;
  // The block becomes a string first because the parser takes C text, which needs a terminating
  // zero.
  const std::string text(block.data->begin(), block.data->end());
  if (std::unique_ptr<FolderMap> map = ParseFolderMap(text.c_str())) {
    data_.folderMap = std::move(map);
    data_.dynamicFolders = 1;
  }
}

// Points the shared record at one archive and asks for its run. It returns 1 once the run has
// started and 0 if the user declines or the start is refused; on 0 state_ is unchanged, and the
// caller decides what to show.
int CExtractWizardPage5::RestoreArchive(int archive) {
  data_.statusPage = this;
  const std::size_t index = static_cast<std::size_t>(archive);
  // Archive 0 needs no lookup, as the choice of a set already wrote the first session's path and
  // record. A single session has no sessionArchives, so it does not get here either.
  if (archive > 0 && context_.tree != nullptr && index < data_.sessionArchives.size()) {
    const HTREEITEM node = context_.tree->FindCatalogItemByPath(context_.taskItem, data_.sessionArchives[index]);
    if (std::shared_ptr<CCatalogItem> record = context_.tree->GetRecord(node)) {
      data_.catalogPath = record->m_strCatalogPath;
      data_.catalogItem = record;
    }
  }
  if (index < data_.sessionListings.size()) data_.currentListing = data_.sessionListings[index];
  // With the selection "a|b|;c|" archive 1 gets "c|" and a count of 1. When all files are wanted
  // there is nothing to split.
  if (data_.allFiles == 0) {
    data_.selectionText = SelectionSegment(fullSelection_, archive);
    data_.chosenEntryCount = CountChosen(data_.selectionText);
  }
  // Has to follow the changes to path and listing above, because it reads the header of the
  // catalog that data_ names now.
  PrepareFolderMap();
  if (data_.restoreKind == kOriginalLocation && data_.backupFormat != 1 && data_.attachedFileBlockSize == 0)
    ReadCatalogFileList(data_, data_.catalogPath);
  if (data_.remoteKind != 0 && (data_.backupFormat == 0 || data_.backupFormat == 1)) {
    // Any answer but OK gives up before a run is requested.
    if (ShowWizardMessage(PageOwner(*this), kDownloadFirstText, platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) !=
        platform::IDOK)
      return 0;
    data_.restoreKind = kDownloadFirst;
  }
  if (context_.tree == nullptr ||
      !StartRestoreRequest(*context_.tree, context_.mainWindow, &data_, data_.catalogItem.get()))
    return 0;
  // Only after the request was accepted, so a refused start does not leave the page waiting for an
  // end that will not come.
  MarkStarted();
  return 1;
}

void CExtractWizardPage5::MarkStarted() {
  state_ = kPageRunning;
  SetHeaderTexts(kReadyTitle, kReadySubtitle);
  SetButtons(PSWIZB_DISABLEDFINISH);
}

// Posting instead of calling lets the worker go on at once, and puts the end of the run behind the
// changes already queued for the same target.
void CExtractWizardPage5::OnRestoreDone(int result) {
  platform::PostMessage(target_, UM_RESTORE_DONE, 0, result);
}

// A requested cancel is tested first, so it outweighs the run's own result, even a success.
// Neither cancel nor failure advances archive_. After a success in a set of three with the
// selection "a|;;c|", archive_ goes from 0 to 1 and the skip takes it on to 2.
void CExtractWizardPage5::HandleRestoreDone(int result) {
  if (state_ == kPageCancelling) {
    // Also switches the bars back on, which OnQueryCancel had turned off.
    ResetShownProgress();
    state_ = kPageReady;
    SetHeaderTexts(kCanceledTitle, kCanceledSubtitle);
    SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  } else if (result == 0) {
    state_ = kPageReady;
    SetHeaderTexts(kFailedTitle, kFailedSubtitle);
    SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  } else {
    ++archive_;
    SkipUnchosenArchives();
    if (archive_ < Archives()) {
      ResetShownProgress();
      // ContinueSet refreshes the window itself, hence the return without the update below.
      ContinueSet();
      return;
    }
    // The last archive is in: the total shows the whole run done, not an empty bar.
    m_nTotalBar = kBarRange;
    m_strTotalPercent = std::to_string(kBarRange) + "%";
    Complete();
  }
  UpdateData(platform::FALSE);
}

// A count below 1 is read as one archive, so a record without a count still gets its single run.
int CExtractWizardPage5::Archives() const { return data_.sessionCount < 1 ? 1 : data_.sessionCount; }

// An archive none of whose entries were chosen has nothing to restore.
void CExtractWizardPage5::SkipUnchosenArchives() {
  while (data_.allFiles == 0 && archive_ < Archives() && SelectionSegment(fullSelection_, archive_).empty()) ++archive_;
}

// Reached after the last archive or when nothing was left to run. With the state at done, the next
// Finish returns TRUE and Cancel is allowed as a plain close.
void CExtractWizardPage5::Complete() {
  state_ = kPageDone;
  SetHeaderTexts(kEndedTitle, kEndedSubtitle);
  SetFinishText(kFinishButtonText);
  SetButtons(PSWIZB_FINISH);
  AppendStatus(FormatResourceString(kCompletedStatus, data_.taskName.c_str()), kStatusKindDone);
  WriteRunLog(kCompletedLine);
  if (CMySheet* sheet = GetSheet()) sheet->SetButtonText(PSWIZB_CANCEL, LoadResString(kCloseButtonText));
  UpdateData(platform::FALSE);
}

// The run that ended gives its task back just after it told the page; the next archive's start
// waits for that, or the task would still count as busy.
void CExtractWizardPage5::ContinueSet() {
  if (state_ == kPageCancelling) {
    state_ = kPageReady;
    SetHeaderTexts(kCanceledTitle, kCanceledSubtitle);
    SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
    UpdateData(platform::FALSE);
    return;
  }
  // Served, so the run's send that gives the task back is answered meanwhile.
  for (int step = 0; data_.catalogItem && data_.catalogItem->m_nRunKind != kRunIdle && step < kGiveBackSteps; ++step)
    platform::SleepServing(kGiveBackStep);
  // A start that is refused, or declined at the download question, shows the failed header.
  // archive_ still names this archive, so Finish tries it again.
  if (!RestoreArchive(archive_)) {
    state_ = kPageReady;
    SetHeaderTexts(kFailedTitle, kFailedSubtitle);
    SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  }
  UpdateData(platform::FALSE);
}

// TRUE lets the wizard close. During a run the first Cancel only marks the page as cancelling and
// returns FALSE; the worker learns of it through IsCancelled, and the page is ready again once the
// run reports its end. While cancelling is forbidden the request is dropped and nothing is
// remembered.
platform::BOOL CExtractWizardPage5::OnQueryCancel() {
  if (cancelForbidden_ != 0) return platform::FALSE;
  if (state_ == kPageRunning) {
    AppendStatus(LoadResString(kCancellingText), kStatusKindPlain);
    m_strFileCount.clear();
    m_bBarsEnabled = false;
    state_ = kPageCancelling;
    UpdateData(platform::FALSE);
  }
  return state_ != kPageCancelling ? platform::TRUE : platform::FALSE;
}

void CExtractWizardPage5::OnClearTransferList() {
  m_transferRows.clear();
  UpdateData(platform::FALSE);
}

void CExtractWizardPage5::OnClearStatusList() {
  m_statusRows.clear();
  UpdateData(platform::FALSE);
}

// The list shows each line, the log only some: level 1 writes all kinds, level 2 all except kind
// 2, other levels none.
void CExtractWizardPage5::AppendStatus(const std::string& text, int kind) {
  m_statusRows.push_back({text, kind});
  if (!runLog_) return;
  if (logLevel_ == 1 || (logLevel_ == 2 && kind != 2))
    LogAndShow(runLog_.get(), eventLogWindow_, text, kind == kStatusKindPlain || kind == 2 ? kRunLogBlack : kRunLogRed);
}

void CExtractWizardPage5::AppendTransfer(TransferListRow row) {
  // Asked before the new row reaches the list, since the row would move the end away from what is
  // shown.
  m_bScrollTransfer = IsScrolledToEnd();
  m_transferRows.push_back(std::move(row));
}

void CExtractWizardPage5::ResetShownProgress() {
  m_strFileCount.clear();
  m_strTotalPercent.clear();
  m_nFileBar = m_nTotalBar = 0;
  m_bBarsEnabled = true;
}

// Sink methods, on the run's workers.

void CExtractWizardPage5::SetOverallBarDisabled(int disabled) {
  currentFileDisabled_ = disabled;
  Post([disabled](CExtractWizardPage5& page) { page.m_bCurrentFileDisabled = disabled != 0; });
}

void CExtractWizardPage5::SetTotalFiles(unsigned count) { totalFiles_ = count; }

// The worker has to ask for this; nothing here interrupts it.
int CExtractWizardPage5::IsCancelled() { return state_ == kPageCancelling ? 1 : 0; }

void CExtractWizardPage5::DisableCancel() { cancelForbidden_ = 1; }

void CExtractWizardPage5::EnableCancel() { cancelForbidden_ = 0; }

void CExtractWizardPage5::AddStatusLine(const std::string& text, int kind) {
  const int shownKind = kind == 0 ? kStatusKindPlain : kind;
  Post([text, shownKind](CExtractWizardPage5& page) { page.AppendStatus(text, shownKind); });
}

void CExtractWizardPage5::AddStatusText(const std::string& text) { AddStatusLine(text, kStatusKindPlain); }

// The counters are cleared at once on the calling thread, the display later by message. Cancelling
// is allowed again too, so a DisableCancel from an earlier step does not carry over.
void CExtractWizardPage5::ResetProgress() {
  fileCounter_ = 0;
  totalFiles_ = 0;
  totalPosition_ = 0;
  cancelForbidden_ = 0;
  Post([](CExtractWizardPage5& page) { page.ResetShownProgress(); });
}

void CExtractWizardPage5::ShowDetail(int on) {
  // The setting is read on the calling thread, and its value travels with the change.
  const int detail = on != 0 ? ReadProgressDetail() : 0;
  Post([on, detail](CExtractWizardPage5& page) {
    if (on != 0) {
      if (detail != page.transferShownFlag_) {
        page.transferShownFlag_ = detail;
        page.m_bTransferShown = detail != 0;
      }
    } else if (page.transferShownFlag_ != 0) {
      page.m_bTransferShown = false;
    }
  });
}

// Each call counts, but only each every-th one moves the bar: with every at 50, calls 50 and 100
// do. It returns the bar's position before the step, or 0 when nothing was posted. The percent
// field shows the number of files here, not a percentage.
int CExtractWizardPage5::StepFileCount(unsigned every, const std::string& text) {
  const unsigned counter = ++fileCounter_;
  if (every == 0 || counter % every != 0 || state_ == kPageCancelling) return 0;
  int previous = totalPosition_.load();
  int next = 0;
  do {
    // From 90 the bar goes to 100, and from 100 back to 0. If another thread changed the position
    // meanwhile, the exchange reloads previous and the step is worked out again.
    next = previous + kBarStep > kBarRange ? 0 : previous + kBarStep;
  } while (!totalPosition_.compare_exchange_weak(previous, next));
  Post([next, counter, text](CExtractWizardPage5& page) {
    page.m_nTotalBar = next;
    page.m_strTotalPercent = std::to_string(counter);
    page.AppendStatus(text, kStatusKindPlain);
  });
  return previous;
}

void CExtractWizardPage5::SetFileProgress(unsigned long filesDone, int filePercent, int totalPercent,
                                          const std::string& text) {
  // Stored so that a later StepFileCount goes on from here: after 45 percent its next step is 55.
  totalPosition_ = totalPercent;
  const bool fileShown = currentFileDisabled_ == 0;
  const std::string count = FormatResourceString(kFileCountText, filesDone, static_cast<unsigned long>(totalFiles_.load()));
  // Captures copies, including whether the file bar was enabled at the time of the call. An empty
  // text is replaced by the percentage, such as "40%".
  Post([=](CExtractWizardPage5& page) {
    if (fileShown) {
      page.m_nFileBar = filePercent;
      page.m_strFilePercent = text.empty() ? std::to_string(filePercent) + "%" : text;
    }
    page.m_nTotalBar = totalPercent;
    page.m_strTotalPercent = std::to_string(totalPercent) + "%";
    page.m_strFileCount = count;
  });
}

void CExtractWizardPage5::LogConnecting(const std::string& host, int port, const std::string& user,
                                        const std::string& site) {
  TransferListRow row = Row(kConnectingType, 2, kTransferBlack, site, {},
                            FormatResourceString(kConnectingText, host.c_str(), port, user.c_str()));
  // Two blank rows set this connection apart from earlier rows. The test for an empty list is made
  // inside the posted function, because the rows belong to the page's thread.
  Post([row](CExtractWizardPage5& page) {
    if (!page.m_transferRows.empty()) {
      page.AppendTransfer({});
      page.AppendTransfer({});
    }
    page.AppendTransfer(row);
  });
}

void CExtractWizardPage5::LogConnected(const std::string& host, int port, const std::string& user,
                                       const std::string& site) {
  TransferListRow row =
      Row(kConnectedType, 3, kTransferBlack, site, {}, FormatResourceString(kConnectedText, host.c_str(), port, user.c_str()));
  Post([row](CExtractWizardPage5& page) { page.AppendTransfer(row); });
}

// The text goes into the site column; code and message stay empty.
void CExtractWizardPage5::LogConnectFailed(const std::string& text) {
  TransferListRow row = Row(kConnectFailType, 4, kTransferRed, text, {}, {});
  Post([row](CExtractWizardPage5& page) { page.AppendTransfer(row); });
}

void CExtractWizardPage5::LogDisconnected(const std::string& text) {
  TransferListRow row = Row(kDisconnectedType, 5, kTransferRed, text, {}, {});
  Post([row](CExtractWizardPage5& page) { page.AppendTransfer(row); });
}

// The context has the form "number;site": "12;backup" gives the code 12 and the site "backup".
// Without a semicolon the code is "0" and the site is empty.
void CExtractWizardPage5::LogServerReply(const std::string& context, const std::string& reply) {
  const auto semicolon = context.find(';');
  const std::string number = semicolon == std::string::npos ? "0" : std::to_string(std::atoi(context.c_str()));
  const std::string site = semicolon == std::string::npos ? std::string() : context.substr(semicolon + 1);
  std::vector<TransferListRow> rows;
  // The added line end guarantees that each search below finds one, so the last line is not lost
  // and end is never npos.
  const std::string text = Trimmed(reply) + "\n";
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find_first_of("\r\n", start);
    // An empty piece, such as the gap between CR and LF, gives no row. "220-Hi\r\n220 Ready"
    // becomes two rows.
    if (end > start) rows.push_back(Row(kReceiveType, 0, kTransferBlack, site, number, text.substr(start, end - start)));
    start = end + 1;
  }
  // All lines of a reply go in one message, so rows from another thread cannot fall between them.
  Post([rows](CExtractWizardPage5& page) {
    for (const TransferListRow& row : rows) page.AppendTransfer(row);
  });
}

void CExtractWizardPage5::LogClientCommand(const std::string& context, const std::string& command) {
  const auto semicolon = context.find(';');
  // Unlike the server's reply, the part before the semicolon is kept as text, and without a
  // semicolon the whole context becomes the code.
  const std::string code = context.substr(0, semicolon);
  const std::string site = semicolon == std::string::npos ? std::string() : context.substr(semicolon + 1);
  TransferListRow row = Row(kSendType, 1, kTransferBlack, site, code, command);
  Post([row](CExtractWizardPage5& page) { page.AppendTransfer(row); });
}

// Status and error rows belong to no connection, so site and code stay empty; they differ in type
// text and colour.
void CExtractWizardPage5::LogStatus(const std::string& text) {
  TransferListRow row = Row(kStatusType, 1, kTransferBlue, {}, {}, text);
  Post([row](CExtractWizardPage5& page) { page.AppendTransfer(row); });
}

void CExtractWizardPage5::LogError(const std::string& text) {
  TransferListRow row = Row(kErrorType, 1, kTransferRed, {}, {}, text);
  Post([row](CExtractWizardPage5& page) { page.AppendTransfer(row); });
}

}  // namespace harrowg9
