#pragma once
// The restore wizard's last page: "&Restore" starts the restore without closing the wizard, the
// page shows its progress and log while it runs, restores the archives of a set one after
// another and then offers "&Finish" and "Close".
//
// The page is the run's progress sink. The sink methods run on the run's workers: they keep
// their counters in atomics and hand every change of the page to the wizard's thread as a posted
// message (owned payload); only that thread touches the page's rows and texts.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/task_log.h"
#include "controls/my_page.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/runner/restore_status_page.h"
#include "harrowg9/tasks/task_script_info.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

class CharrowgleamTreeView;

inline constexpr platform::UINT kRestoreStatusTemplate = 30377;

// Page states.
enum : int { kPageReady = 0, kPageRunning = 1, kPageDone = 2, kPageCancelling = 3 };
// Status-list kinds: 2 and 3 black, 4 blue, others red.
enum : int { kStatusKindPlain = 3, kStatusKindDone = 4 };
// Transfer-list colours.
enum : int { kTransferBlack = 0, kTransferRed = 1, kTransferBlue = 2 };

struct StatusListRow {
  std::string text;
  int kind = kStatusKindPlain;
};

struct TransferListRow {
  std::array<std::string, 4> columns;  // "Type", "Site", "Code/Command", "Message"
  int image = 0;
  int colour = kTransferBlack;
};

// Where the wizard's restores start and whom they register with.
struct RestoreWizardContext {
  CharrowgleamTreeView* tree = nullptr;
  platform::HWND mainWindow = 0;
  platform::HTREEITEM taskItem = 0;
};

class CExtractWizardPage5 : public CMyPage, public RestoreStatusPage {
 public:
  CExtractWizardPage5(ExtractWizardData& data, const TaskScriptInfo* info, RestoreWizardContext context);
  ~CExtractWizardPage5() override;

  platform::BOOL OnSetActive() override;
  platform::BOOL OnWizardFinish() override;
  platform::BOOL OnQueryCancel() override;

  // Starts archive i: 1 started, 0 refused (download question cancelled, task busy).
  int RestoreArchive(int archive);
  int State() const { return state_; }
  // "Clear" of the transfer list (command 8805) and of the status list (8512).
  void OnClearTransferList();
  void OnClearStatusList();
  int ArchiveIndex() const { return archive_; }

  // What the window shows.
  std::vector<StatusListRow> m_statusRows;
  std::vector<TransferListRow> m_transferRows;
  int m_nFileBar = 0;
  int m_nTotalBar = 0;
  std::string m_strFilePercent;   // static 1007
  std::string m_strTotalPercent;  // static 1004
  std::string m_strFileCount;     // edit 1009
  bool m_bBarsEnabled = true;
  bool m_bCurrentFileDisabled = false;
  bool m_bTransferShown = false;
  // The transfer list showed its last row before the last row was added.
  bool m_bScrollTransfer = true;
  // The window tells whether the transfer list shows its last row (top row + rows per page
  // reach the row count); without a window the list counts as scrolled to its end.
  std::function<bool()> transferListAtEnd;
  bool IsScrolledToEnd() const { return !transferListAtEnd || transferListAtEnd(); }

  // RestoreStatusPage: called on the run's workers.
  void SetOverallBarDisabled(int disabled) override;
  void SetTotalFiles(unsigned count) override;
  int IsCancelled() override;
  void DisableCancel() override;
  void EnableCancel() override;
  void AddStatusLine(const std::string& text, int kind) override;
  void AddStatusText(const std::string& text) override;
  void ResetProgress() override;
  void ShowDetail(int on) override;
  int StepFileCount(unsigned every, const std::string& text) override;
  void SetFileProgress(unsigned long filesDone, int filePercent, int totalPercent, const std::string& text) override;
  void LogConnecting(const std::string& host, int port, const std::string& user, const std::string& site) override;
  void LogConnected(const std::string& host, int port, const std::string& user, const std::string& site) override;
  void LogConnectFailed(const std::string& text) override;
  void LogDisconnected(const std::string& text) override;
  void LogClientCommand(const std::string& context, const std::string& command) override;
  void LogServerReply(const std::string& context, const std::string& reply) override;
  void LogStatus(const std::string& text) override;
  void LogError(const std::string& text) override;
  void OnRestoreDone(int result) override;

 private:
  using Change = std::function<void(CExtractWizardPage5&)>;
  // Runs the change on the wizard's thread, then shows the page's values.
  void Post(Change change);
  void ApplyChange(platform::WPARAM owned);
  void HandleRestoreDone(int result);
  void ContinueSet();
  int Archives() const;
  void SkipUnchosenArchives();
  void Complete();
  void AppendStatus(const std::string& text, int kind);
  void AppendTransfer(TransferListRow row);
  void ResetShownProgress();
  void MarkStarted();
  void SetButtons(platform::DWORD buttons);
  void SetFinishText(platform::UINT textId);
  void WriteRunLog(platform::UINT formatId);
  void PrepareFolderMap();

  ExtractWizardData& data_;
  const TaskScriptInfo* info_;
  RestoreWizardContext context_;
  platform::HWND target_ = 0;
  platform::HWND eventLogWindow_ = 0;
  std::atomic<int> state_{kPageReady};
  std::atomic<int> cancelForbidden_{0};
  std::atomic<unsigned> totalFiles_{0};
  std::atomic<unsigned> fileCounter_{0};
  std::atomic<int> totalPosition_{0};
  std::atomic<int> currentFileDisabled_{0};
  int transferShownFlag_ = 0;
  int archive_ = 0;
  int logLevel_ = 0;
  std::string taskName_;
  std::string fullSelection_;
  std::unique_ptr<CLog> runLog_;
};

}  // namespace harrowg9
