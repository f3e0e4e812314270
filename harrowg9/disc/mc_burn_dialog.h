#pragma once
// CMCDBDlg: a burn through our own disc-mastering kit. It builds the tree of what goes onto the
// disc, checks the drive, the disc and the space, burns on the fly, lets the kit read the files
// back when asked, and reports each step into the caller's log. This is its logic: it asks the
// user through the prompter, and shows itself in the kit burn window where one can be opened.
// An automatic burn starts at once; any other waits in its window for the user's Burn (without
// a window it starts at once too). With nobody to answer, a failed burn or verification is not
// retried.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/folders_and_files.h"
#include "platform/base/win_types.h"
#include "platform/disc/disc_result.h"

struct BurnRequest;
class CIniFile;

namespace harrowg9 {

class KitBurnWindow;
struct KitBurnChoices;

// What a run hands the burn and reads back from it.
struct KitBurnJob {
  // The list-file form (a request of copy mode 2): its entries firstEntry.. of its lists go onto
  // the disc and are cataloged into its list file and listing. Null for the other forms.
  const BurnRequest* list = nullptr;
  int recorderIndex = 0;  // counting writers only
  int verify = 0;         // let the kit read the files back after the burn
  int finalize = 0;
  int eject = 0;
  int includeSessions = 1;
  int speed = 1;  // 0 high, 1 medium, 2 slow
  int autoErase = 0;
  // Burn without waiting for the user's Burn button.
  int automatic = 1;
  // A run's burn: after a failure its window asks whether to try again at once.
  int fromRun = 0;
  // Nobody answers: every question takes its unattended answer without being shown.
  int unattended = 0;
  // The archive form: the file goes into this folder on the disc ("\" for the root).
  std::string archivePath;
  std::string discFolder;
  // Receives every line the burn logs; none for a burn without a log.
  std::function<void(const std::string&)> log;

  int burned = 0;
  int verified = 0;
  std::string driveText;  // "X:" of the recorder
  std::string errorText;  // the last failure's text
  platform::DiscResult discResult = platform::kDiscOk;  // the recorder's answer to that failure
};

class CMCDBDlg {
 public:
  // `sourceList`: NUL-separated sources ended by an empty one, or null; `discFolder` the folder on
  // the disc for them (empty: the root); `targetList` each source's path below it, or null.
  ~CMCDBDlg();
  CMCDBDlg(platform::HWND owner, KitBurnJob* job, const char* sourceList, const char* discFolder,
           platform::HWND progressWindow, const char* targetList, std::string volumeLabel, int keepStructure);

  // 1 when the burn (and its verification) succeeded, else 0.
  int DoModal();

  // The folder of `discPath` (which starts with "\") below the root, made where missing; null
  // for a path that does not start with "\".
  static CFoldersAndFiles* EnsureTreeFolder(CFoldersAndFiles& root, const std::string& discPath);

  // The kit's write speed for the speed choice: the disc's fastest, half, a quarter.
  static std::uint16_t WriteSpeedFor(std::uint16_t fastestKb, int speedIndex);

  const CFoldersAndFiles& Tree() const { return root_; }
  std::int64_t SelectedBytes() const { return selected_; }

 private:
  void BuildList();
  bool Burn();
  bool CheckSpace();
  bool AddFolderToImage(const CFoldersAndFiles& folder, const std::string& discPath);
  void Catalog(const std::string& discPath, const std::string& sourcePath, bool folder);
  bool WaitForKit(bool verify);
  void Status(const std::string& text, bool log);
  void ShowDisc();
  bool QuickErase();
  bool AskRetry(platform::UINT question);
  bool Unattended() const;
  bool Automatic() const;
  bool BurnAndVerify();
  void WaitForTheUser();
  void SelectWriter(int writer);
  void Reload();
  void EraseOnRequest();
  void ShowControls(bool enabled);
  KitBurnChoices Choices() const;
  void ShowAddProgress();
  int Ask(const std::string& text, platform::UINT type, int unattendedAnswer);

  platform::HWND owner_;
  KitBurnJob* job_;
  const char* sourceList_;
  std::string discFolder_;
  bool hasDiscFolder_;
  const char* targetList_;
  std::string volumeLabel_;
  int keepStructure_;
  CFoldersAndFiles root_{"root"};
  std::int64_t capacity_ = 0;
  std::int64_t free_ = 0;
  std::int64_t selected_ = 0;
  int closedSessions_ = 0;
  bool looksBlank_ = false;
  std::string lastStatus_;
  std::unique_ptr<CIniFile> listFile_;
  int nextEntry_ = 0;
  bool started_ = false;
  bool verifyFailed_ = false;
  bool verifyCanceled_ = false;
  // Set from the window's thread when the user stops the kit's work; the window may hold it
  // longer than this burn lives.
  std::shared_ptr<std::atomic<bool>> stopAsked_ = std::make_shared<std::atomic<bool>>(false);
  bool discTooSmall_ = false;
  std::string deviceName_;
  int writer_ = 0;
  int speed_ = 1;
  int finalize_ = 0;
  int eject_ = 0;
  int includeSessions_ = 1;
  std::string discPathText_;
  // A single ".iso" source is burnt as the disc image it is.
  std::string imagePath_;
  int addedFiles_ = 0;
  long addCount_ = 0;
  long addTotal_ = 0;
  std::unique_ptr<KitBurnWindow> window_;
};

}  // namespace harrowg9
