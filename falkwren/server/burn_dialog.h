#pragma once
// The burn of one request, and the object the query operations run on. Built without a request
// it serves the queries only. With one it runs the burn the way the burn window does: it picks
// the request's writer, builds the burn list, burns on a worker thread that reports to it by
// sent messages (burn_messages.h), and ends with 1 after a successful burn, else 0.
//
// It is a message target on the caller's thread; a window that shows the burn drives it through
// BurnDialogView. Without a view, and for a hidden (unattended) request always, it shows nothing
// and asks nothing: it starts by itself, and closes after a failure as after a success.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/folders_and_files.h"
#include "falkwren/burn_messages.h"
#include "falkwren/server/disc_access.h"
#include "platform/kernel/serving_wait.h"
#include "platform/kernel/window_target.h"

class CIniFile;
struct BurnRequest;

namespace platform {
class DiscImage;
}

namespace falkwren {

// The values a window shows in its edit and check boxes, and gives back when Burn is pressed.
struct BurnDialogFields {
  std::string volumeLabel;
  int finalize = 1;
  int ejectAfterBurning = 1;
  int includeSessions = 1;
  int speedIndex = 0;  // shown only: the burn always takes the request's speed
  std::string discPath;
};

// What a window showing the burn is told, on the caller's thread. Every member has a default
// that does nothing, so a view overrides what it shows.
class BurnDialogView {
 public:
  virtual ~BurnDialogView() = default;
  virtual void SetStatusText(const std::string&) {}
  // The recorders listed ("%s [%s]", item i is writer i) and the one selected (-1 none).
  virtual void SetRecorders(const std::vector<std::string>&, int) {}
  // After a device refresh: supported and current media names.
  virtual void SetMediaTexts(const std::string&, const std::string&) {}
  // Erase is offered only for a rewritable disc (and never while a burn runs).
  virtual void SetEraseAllowed(bool) {}
  virtual void ShowFields(const BurnDialogFields&) {}
  // Called as Burn starts a burn: the window's current values.
  virtual void ReadFields(BurnDialogFields&) {}
  // Selected total, free space and capacity in bytes (shown with the server's byte sizes and
  // DecimalSeparator()), and the meter's position 0..100.
  virtual void SetSpace(std::uint64_t, std::uint64_t, std::uint64_t, int) {}
  // A folder added to the burn list under its parent (null: the root).
  virtual void FolderAdded(const CFoldersAndFiles*, const CFoldersAndFiles*) {}
  virtual void SetBurning(bool) {}
  // While the dialog's own erase runs every control is disabled, Burn too.
  virtual void SetErasing(bool) {}
  virtual void WriteProgress(int, const DiscProgressRecord&) {}
  virtual void EraseProgress(const DiscProgressRecord&) {}
  // After an erase of the dialog's own: both bars back to 0.
  virtual void EraseProgressReset() {}
  // An error for the user (never asked of a hidden request).
  virtual void ShowError(const std::string&) {}
  // After a failed burn: true starts another try.
  virtual bool AskRetry(const std::string&) { return false; }
  // The burn has closed; nothing more is shown.
  virtual void Ended() {}
};

// Commands a window posts to the burn (WM_COMMAND, wParam the control id, or for the device
// list MAKEWPARAM(id, CBN_SELCHANGE) with lParam the new item): its buttons and list.
inline constexpr int kBurnControlErase = 1010;
inline constexpr int kBurnControlBurn = 1011;
inline constexpr int kBurnControlReload = 1030;
inline constexpr int kBurnControlClose = 2;
inline constexpr int kBurnControlDevices = 1004;
inline constexpr int kBurnDeviceSelectionChanged = 1;

class CBurnCDDlg : public platform::MessageTarget {
 public:
  // Null request: the object only answers queries.
  explicit CBurnCDDlg(BurnRequest* request, BurnDialogView* view = nullptr);
  ~CBurnCDDlg() override;
  // A window made after the burn (it needs the burn's handle); before Begin.
  void SetView(BurnDialogView* view) { view_ = view; }

  // The burn: lists the writers, builds the list, burns when it starts by itself, and serves
  // messages until it closes. 1 after a successful burn, else 0.
  int DoModal();
  // DoModal in three steps, for a caller whose thread runs another loop (the main thread under
  // the window toolkit, where messages to the burn are served by that loop): Begin lists the
  // writers and builds the list (false when the burn ended at once), the loop runs until
  // Ended(), Finish waits for the worker and gives DoModal's result.
  bool Begin();
  bool Ended() const { return ended_; }
  // Serves the burn's messages on this thread until it ends.
  void RunUntilEnded();
  int Finish();

  // Queries (no window); the request's fields are the dispatcher's business.
  int MapMediaTypeToClass(platform::UINT type);
  int GetMediaClassByIndex(int index);
  std::int64_t GetFreeSpaceByIndex(int index, int wholeCapacity, int sessionImport);
  std::string GetRecorderListText();
  int CountWritableRecorders();
  int IsRewritableByIndex(int index);
  int IsRewritableByDrive(char letter);
  int EraseDiscByDrive(char letter, int fullErase);
  void QueryDiscByDrive(char letter, int wholeCapacity, int sessionImport);
  int GetMediaClassByDrive(char letter);

  // What the user does in a window.
  void PressBurn();
  void RequestCancel();
  void Reload();
  void PressErase();
  void Close();
  // Selects listed writer `index` (-1 none) and refreshes the device display.
  void SelectDevice(int index);
  bool IsBurning() const { return burning_; }

  // Quick or full erase of writer `index`; lines to the task log when fromRequest (and there
  // is a request), else boxes. The erase's result.
  platform::HRESULT EraseDisc(int index, bool fullErase, bool fromRequest);

  const CFoldersAndFiles& BurnList() const { return burnList_; }
  std::int64_t SelectedTotal() const { return selectedTotal_; }
  const std::string& VolumeLabel() const { return volumeLabel_; }

  // The burn list; public for the window that shows it and for tests.
  void OnBuildList();
  // The folder node of a path on the disc ("\" the root), made where missing; null for a path
  // without its leading "\".
  CFoldersAndFiles* FindOrCreateFolder(const std::string& discPath);

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  bool Hidden() const;
  bool MayShow() const { return view_ && !Hidden(); }
  void ShowError(const std::string& text);
  void FillDeviceList();
  void RefreshDevice();
  void UpdateSpaceDisplay();
  void OnCommand(int control, int notification, platform::LPARAM lParam);
  bool CancelRequested();
  void AddListFile(CFoldersAndFiles* folder, const std::string& name, const std::string& source, std::int64_t size);

  void Worker();
  void JoinWorker();
  platform::LRESULT SendStatus(const std::string& text);
  platform::LRESULT SendResult(platform::HRESULT code, const std::string& text);
  bool CreateImageStream(CDiscRecorderDevice& recorder, platform::DiscImage& image,
                         std::unique_ptr<platform::DiscStream>* stream);
  bool AddFilesToImage(platform::DiscImage& image, const CFoldersAndFiles& node, const std::string& discPath,
                       std::unique_ptr<platform::DiscStream>* stream);
  void CatalogFolder(const CFoldersAndFiles& node, const std::string& discPath);
  void CatalogFile(const std::string& discPath, const std::string& sourcePath);
  void AppendCatalogEntry(const std::string& key, const std::string& sourcePath, bool folder);
  std::string CatalogKey(const std::string& full) const;

  platform::LRESULT OnWriteProgress(int action, const DiscProgressRecord& record);
  platform::LRESULT OnEraseProgress(const DiscProgressRecord& record);
  platform::LRESULT OnResult(platform::HRESULT code, const char* text);

  BurnRequest* request_;
  BurnDialogView* view_;
  int success_ = 0;
  bool ended_ = false;
  CFoldersAndFiles burnList_;
  std::unique_ptr<CIniFile> listFile_;
  int speedIndex_ = 0;
  bool supportsClass_[6] = {};
  std::atomic<bool> burning_{false};
  bool cancelRequested_ = false;
  std::mutex cancelLock_;
  int includeSessions_ = 1;
  bool imageFileMode_ = false;
  std::string imageFilePath_;
  std::string discPathText_;
  std::string currentMediaText_;
  int currentMediaClass_ = 0;
  std::uint64_t discCapacity_ = 0;
  std::uint64_t discFreeSpace_ = 0;
  std::int64_t selectedTotal_ = 0;
  int rewritable_ = 0;
  int listFileCount_ = 0;
  int nextCatalogEntry_ = 0;
  std::string volumeLabel_;
  int finalize_ = 1;
  int ejectAfterBurning_ = 1;

  // The listed writers' devices, item i being writer i; the selected one (-1 none).
  std::vector<std::unique_ptr<CDiscRecorderDevice>> devices_;
  int selectedDevice_ = -1;
  std::thread worker_;
  // Set as the worker ends: the caller waits for it while serving the worker's last sends.
  std::unique_ptr<platform::WaitSignal> workerEnded_;
};

}  // namespace falkwren
