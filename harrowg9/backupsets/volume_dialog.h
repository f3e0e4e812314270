#pragma once
// "Prepare Backup" as logic: the state of the target drive, which buttons apply to it, the
// analysis run and its estimate, erasing the target, setting a removable drive's label, and
// the information command. The window (gui/) shows this state and forwards its buttons; the
// user is asked and told through the prompter.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harrowg9/backupsets/volume_estimate.h"
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

// Control ids of the dialog that the logic enables and disables.
inline constexpr int kVolumeFormatUdfId = 6003;
inline constexpr int kVolumeEraseId = 1010;
inline constexpr int kVolumeSetLabelId = 6004;
inline constexpr int kVolumeCloseId = 2;
inline constexpr int kVolumeBrowseId = 1093;
inline constexpr int kVolumeDriveEditId = 1182;
inline constexpr int kVolumeAnalyzeId = 1094;
inline constexpr int kVolumeInfoId = 6006;

// The task's summary as the dialog needs it; nothing when the script cannot be read.
std::optional<VolumeTask> ReadVolumeTask(const std::string& scriptPath);

// What the dialog asks of the program around it.
struct VolumeDlgHooks {
  // Starts the task's analysis run that reports to `dialog` (UM_ANALYSIS_DONE); 1 started.
  std::function<int(platform::HWND dialog)> startAnalysis;
  // The remote-server browser for the task.
  std::function<void()> browseRemoteServer;
};

class VolumeDlgLogic {
 public:
  VolumeDlgLogic(VolumeTask task, VolumeDlgHooks hooks);

  const VolumeTask& Task() const { return task_; }
  bool Enabled(int id) const;
  bool Analysing() const { return analysing_; }

  std::string driveText;
  std::string volumeName;
  std::string driveStateText;  // the "Drive:" static
  std::string hintText;
  std::vector<std::string> rows;

  void EnableControls(bool on);
  void RefreshDriveState(platform::HWND owner);
  void OnAnalyze(platform::HWND dialog);
  // The record is the run's and valid during the call only; null when there is none.
  void OnAnalysisDone(platform::HWND owner, const AnalysisResult* result);
  void OnErase(platform::HWND owner);
  void OnFormatUdf(platform::HWND owner);
  void OnSetLabel(platform::HWND owner);
  void OnInfo(platform::HWND owner);

 private:
  // Asks for a drive until one of the task's media kinds is chosen; false on cancel.
  bool AskMediaDrive(platform::HWND owner);
  void QueryDisc(char letter);

  VolumeTask task_;
  VolumeDlgHooks hooks_;
  std::map<int, bool> enabled_;
  bool analysing_ = false;
  bool discDrive_ = false;
  bool localTarget_ = false;
  std::string queriedLetter_;
  bool recorderPresent_ = false;
  bool rewritable_ = false;
  int recorderAnswer_ = 0;
  std::uint64_t discFree_ = 0;
  bool multiSession_ = false;
};

// "Backup Drive and Volume Number"'s OK rule: 0 to close (a one-letter drive gets its colon),
// else the refusal was shown.
bool AcceptVolumeNumber(platform::HWND owner, std::string& drive, int number, int lowest, int highest);

// The two dialogs' windows, registered by the GUI front end. Prepare Backup runs modally;
// the volume number question returns the drive and the number on OK.
using VolumeDlgWindow = std::function<void(platform::HWND owner, VolumeDlgLogic& logic)>;
void SetVolumeDlgWindow(VolumeDlgWindow window);
struct VolumeChoice {
  std::string drive;
  int number = 0;
};
using VolumeNumberWindow =
    std::function<std::optional<VolumeChoice>(platform::HWND owner, int first, int highest, const std::string& drive)>;
void SetVolumeNumberWindow(VolumeNumberWindow window);

// Prepare Backup for a task script; a script that cannot be read is said so.
void RunPrepareBackup(platform::HWND owner, const std::string& scriptPath, VolumeDlgHooks hooks);
// The drive and volume to recreate, or nothing on Cancel (or without a window).
std::optional<VolumeChoice> AskVolumeNumber(platform::HWND owner, int first, int highest, const std::string& drive);

}  // namespace harrowg9
