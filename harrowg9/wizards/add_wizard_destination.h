#pragma once
// The task wizard's destination page: where the backup goes. The kind of target comes from the
// first page's media choice; the page completes what the user typed into a full target path
// (default folder, task name, extension by format), confirms it, and stores the connection
// settings of the kind in the job.
#include <string>
#include <vector>

#include "controls/my_page.h"

namespace harrowg9 {

class CTaskJob;
class TaskDestinationText;

enum TargetKind : int {
  kTargetLocal = 0,
  kTargetRemovable = 1,
  kTargetDisc = 2,
  kTargetFtp = 3,
  kTargetOnline = 4,
};

TargetKind TargetKindOfJob(const CTaskJob& job);
// The path the page proposes for a kind: a local name without a folder goes to the Backup
// Folder Path; a server or disc path loses its drive ("\" for copies) and is never empty.
std::string ApplyDefaultTargetPath(TargetKind kind, const std::string& path, int format, const std::string& taskName);

class CAddWizardPage200 : public CMyPage {
 public:
  static constexpr platform::UINT kTemplateId = 30396;
  static constexpr std::size_t kVolumeLabelLimit = 64;
  static constexpr std::size_t kPasswordLimit = 59;

  // pathLocked: the edit variant, whose path cannot change.
  CAddWizardPage200(TaskDestinationText& destination, CTaskJob& job, int pathLocked);

  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;

  // The caption and which groups of controls the kind shows.
  void UpdateLayout();
  void LoadFromJob();
  void OnBrowse();
  void OnGetVolume();
  void OnUseDriveIndex();

  std::string m_strPath;
  std::string m_strPathCaption;
  TargetKind m_nKind = kTargetLocal;
  bool m_bPathLocked = false;

  // Disc and removable targets.
  std::vector<std::string> m_driveNames;
  int m_nDriveIndex = -1;
  int m_bUseDriveIndex = 0;
  int m_bUseVolumeLabel = 0;
  std::string m_strVolumeLabel;

  // FTP server.
  std::string m_strHost;
  int m_nPort = 21;
  int m_bPassive = 0;
  int m_bAnonymous = 0;
  std::string m_strLogon;
  std::string m_strPassword;
  int m_bSavePassword = 0;

  // Online backup server.
  std::string m_strOnlineLogon;
  std::string m_strOnlinePassword;
  int m_bSaveOnlinePassword = 0;

 private:
  // The label of the path's drive, else the label last used.
  std::string VolumeLabelFor(const std::string& path) const;
  void FillDriveList();
  // Completes the path by kind and format and confirms it with the user; false stays.
  bool CompletePath(std::string& path);
  void StoreIntoJob();

  TaskDestinationText& destination_;
  CTaskJob& job_;
};

}  // namespace harrowg9
