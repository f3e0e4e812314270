/*
 * Lets the user choose where a task's backup goes and turns the typed path into a complete
 * destination. Each activation derives the target kind from the job and loads the fields from the
 * job and the shared destination text. On Next the fields are checked, CompletePath finishes a
 * copy of the path and asks the user where needed, and only then do StoreIntoJob and the
 * destination text receive the result. A refusal at any step returns -1 and leaves both unchanged.
 */
#include "harrowg9/wizards/add_wizard_destination.h"

#include <cctype>

#include "common/drives.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "controls/choose_folder.h"
#include "controls/my_sheet.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/wizards/task_destination_text.h"
#include "harrowg9/wizards/task_wizard_context.h"
#include "harrowg9/wizards/wizard_messages.h"
#include "platform/base/display_path.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kSelectCdDriveText = 123;
constexpr UINT kServerAddressMissingText = 48322;
constexpr UINT kLoginMissingText = 48323;
constexpr UINT kConfirmDestinationText = 44056;
constexpr UINT kFileExistsText = 47980;
constexpr UINT kFolderExistsText = 47997;
constexpr UINT kInvalidFolderText = 61295;
constexpr UINT kInvalidFileNameText = 65114;
constexpr UINT kFolderCaption = 48495;
constexpr UINT kServerFolderCaption = 48497;
constexpr UINT kDiscFolderCaption = 48499;
constexpr UINT kFileCaption = 48494;
constexpr UINT kServerFileCaption = 48496;
constexpr UINT kDiscFileCaption = 48498;
constexpr UINT kBackupFileFilter = 57347;
constexpr UINT kZipFileFilter = 61226;
constexpr UINT kBrowseBackupFileTitle = 65087;
constexpr UINT kNewZipFileTitle = 65172;
constexpr UINT kDestinationFolderTitle = 65408;
constexpr int kFormatZip = 0;
constexpr int kFormatBackupFile = 1;
constexpr int kFormatCopies = 2;

bool StartsWithDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

bool IsUncPath(const std::string& path) { return path.rfind("\\\\", 0) == 0; }

// A server or disc path: no drive, and "\" for an empty one.
std::string WithoutDrive(const std::string& path, int format) {
  // "D:\Sets\a.zip" becomes "\Sets\a.zip" for a file format, but copies fall back to the root "\".
  // A path without a colon passes through as it is, unless it is empty.
  const auto colon = path.find(':');
  if (colon == std::string::npos) return path.empty() ? "\\" : path;
  return format == kFormatCopies ? "\\" : path.substr(colon + 1);
}

std::string ExtensionOfFormat(int format) { return format == kFormatBackupFile ? "hgz" : "zip"; }

}  // namespace

// The order decides when several marks are set: a disc target wins over a remote kind, and a
// remote kind over a removable drive.
TargetKind TargetKindOfJob(const CTaskJob& job) {
  if (job.m_bDiscTarget) return kTargetDisc;
  if (job.m_nRemoteKind == 1) return kTargetFtp;
  if (job.m_nRemoteKind == 2) return kTargetOnline;
  if (job.m_bRemovableTarget) return kTargetRemovable;
  return kTargetLocal;
}

std::string ApplyDefaultTargetPath(TargetKind kind, const std::string& path, int format, const std::string& taskName) {
  switch (kind) {
    case kTargetLocal:
      // A local path needs a drive or a UNC start; anything else is placed under the backup
      // folder. An empty path with the task "Daily" gives that folder joined with "Daily", still
      // without an extension, which CompletePath adds on Next.
      if (path.empty() || (!IsUncPath(path) && path.find(':') == std::string::npos))
        return JoinPath(GetProcessFolder(ProcessFolder::BackupFolderPath), path.empty() ? taskName : path);
      return path;
    case kTargetRemovable:
      return path;
    default:
      return WithoutDrive(path, format);
  }
}

CAddWizardPage200::CAddWizardPage200(TaskDestinationText& destination, CTaskJob& job, int pathLocked)
    : CMyPage(kTemplateId), m_bPathLocked(pathLocked != 0), destination_(destination), job_(job) {}

BOOL CAddWizardPage200::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // Layout and fields are rebuilt on each activation, so changes made to the job while another
  // page was showing are picked up.
  UpdateLayout();
  LoadFromJob();
  UpdateData(FALSE);
  return TRUE;
}

void CAddWizardPage200::UpdateLayout() {
  m_nKind = TargetKindOfJob(job_);
  const bool remote = job_.m_nRemoteKind != 0;
  // Copies go into a folder and the other formats into one file, so the caption names the one or
  // the other.
  if (job_.m_nArchiveFormat == kFormatCopies)
    m_strPathCaption = LoadResString(remote ? kServerFolderCaption : job_.m_bDiscTarget ? kDiscFolderCaption : kFolderCaption);
  else
    m_strPathCaption = LoadResString(remote ? kServerFileCaption : job_.m_bDiscTarget ? kDiscFileCaption : kFileCaption);
}

// The drive's own label comes first; the fallback is the setting that StoreIntoJob writes, so the
// last label used is offered again.
std::string CAddWizardPage200::VolumeLabelFor(const std::string& path) const {
  std::string label;
  if (StartsWithDrive(path)) label = GetDriveVolumeLabel(path[0]);
  if (label.empty()) label = ReadSettingText(settings::kRemovableLabel);
  return label;
}

void CAddWizardPage200::LoadFromJob() {
  m_nKind = TargetKindOfJob(job_);
  m_strPath = ApplyDefaultTargetPath(m_nKind, destination_.Text(), job_.m_nArchiveFormat, job_.m_strTaskName);
  m_bUseVolumeLabel = job_.m_bLocateByVolumeLabel;
  // The job may have no FTP or online settings; the matching fields then keep their present
  // values.
  if (job_.m_pFTP1) {
    const CConfigFTP1& ftp = *job_.m_pFTP1;
    m_strHost = ftp.m_strHost;
    m_nPort = ftp.m_nPort;
    m_bAnonymous = ftp.m_bAnonymous;
    m_bPassive = ftp.m_bPassive;
    m_strLogon = ftp.m_strLogon;
    m_bSavePassword = ftp.m_bSavePassword;
    m_strPassword = ftp.m_strPassword;
  }
  if (job_.m_pOnline) {
    m_strOnlineLogon = job_.m_pOnline->m_strLogon;
    m_strOnlinePassword = job_.m_pOnline->m_strPassword;
    m_bSaveOnlinePassword = job_.m_pOnline->m_bSavePassword;
  }
  if (m_nKind == kTargetDisc || m_nKind == kTargetRemovable) {
    m_strVolumeLabel = job_.m_strVolumeLabel;
    // A label stored in the job is kept. For a disc target the drive was already cut from
    // m_strPath above, so the lookup uses the saved setting.
    if (m_strVolumeLabel.empty()) m_strVolumeLabel = VolumeLabelFor(m_strPath);
  }
  if (m_nKind == kTargetDisc) FillDriveList();
}

void CAddWizardPage200::FillDriveList() {
  m_driveNames.clear();
  const std::shared_ptr<DiscQueries> queries = CurrentDiscQueries();
  const int recorders = queries->CountDiscRecorders();
  for (int index = 0; index < recorders; ++index) {
    const char letter = queries->GetRecorderDriveLetter(index);
    // A recorder without a drive letter still gets an entry, "#1" for index 0, because the
    // position in this list is the recorder index stored in the job.
    m_driveNames.push_back(letter == ' ' ? "#" + std::to_string(index + 1) : std::string{letter, ':'});
  }
  const int wanted = job_.m_nRecorderIndex;
  // An index that no longer fits the recorders found becomes -1: with two recorders 0 and 1 are
  // kept, while 2 gives no selection and turns the drive choice off.
  m_nDriveIndex = wanted >= 0 && wanted < static_cast<int>(m_driveNames.size()) ? wanted : -1;
  m_bUseDriveIndex = m_nDriveIndex >= 0;
}

void CAddWizardPage200::OnGetVolume() {
  if (m_nKind != kTargetDisc && m_nKind != kTargetRemovable) return;
  UpdateData(TRUE);
  // Without a drive in the path there is nothing to look up, and the typed label stays.
  if (!StartsWithDrive(m_strPath)) return;
  m_strVolumeLabel = VolumeLabelFor(m_strPath);
  UpdateData(FALSE);
}

void CAddWizardPage200::OnUseDriveIndex() {
  UpdateData(TRUE);
  // The index is dropped with the choice, so StoreIntoJob records -1 instead of a drive the user
  // has switched off.
  if (!m_bUseDriveIndex) m_nDriveIndex = -1;
  UpdateData(FALSE);
}

void CAddWizardPage200::OnBrowse() {
  UpdateData(TRUE);
  const std::string start = GetPathKind(m_strPath) == PATH_FILE ? m_strPath : std::string();
  const HWND owner = GetSheet() ? GetSheet()->ParentWindow() : 0;
  const int format = job_.m_nArchiveFormat;
  // Either dialog changes m_strPath only when it returns a choice; cancelling keeps the typed
  // path. The chosen path gets no checks here, since CompletePath makes them on Next.
  if (format == kFormatCopies) {
    const std::string folder = ChooseFolder(owner, LoadResString(kDestinationFolderTitle), start, true);
    if (!folder.empty()) m_strPath = folder;
  } else {
    FileDialogRequest request;
    request.owner = owner;
    request.save = true;
    request.title = LoadResString(format == kFormatBackupFile ? kBrowseBackupFileTitle : kNewZipFileTitle);
    request.filter = LoadResString(format == kFormatBackupFile ? kBackupFileFilter : kZipFileFilter);
    request.defaultExtension = ExtensionOfFormat(format);
    request.initialFolder = GetFolderPart(start);
    request.fileName = GetFileNamePart(start);
    request.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    FileDialogResult result;
    if (CurrentPrompter()->FileDialog(request, result) && !result.paths.empty()) m_strPath = result.paths.front();
  }
  UpdateData(FALSE);
}

// Finishes the path in place and returns false when the user or a check refuses it. The path may
// already be changed by then, so the caller must pass a copy. For a local zip task, "docs" becomes
// the backup folder joined with "docs.zip", and because something was added the user is asked to
// confirm it.
bool CAddWizardPage200::CompletePath(std::string& path) {
  const int format = job_.m_nArchiveFormat;
  const std::string& taskName = job_.m_strTaskName;
  bool completed = false;
  // A system-state backup takes the extension bkf whatever the archive format: "C:\Sets\" with the
  // task "Daily" becomes "C:\Sets\Daily.bkf". These additions do not set completed, so by
  // themselves they ask for no confirmation.
  if (job_.m_nSourceKind == kSourceKindSystemState) {
    if (path.empty()) path = taskName;
    if (path.back() == '\\' || path.back() == '/') path += taskName;
    if (!EqualsIgnoringCase(GetExtensionPart(path), "bkf")) path += ".bkf";
  } else if (!(m_nKind >= kTargetDisc && format == kFormatCopies)) {
    if (path.empty()) {
      path = taskName;
      completed = true;
    } else if (HasInvalidNameCharacter(path)) {
      WizardMessage(*this, kInvalidFileNameText, MB_ICONERROR);
      return false;
    }
    if (!IsUncPath(path) && path.find(':') == std::string::npos && m_nKind == kTargetLocal) {
      path = JoinPath(GetProcessFolder(ProcessFolder::BackupFolderPath), GetFileNamePart(path));
      completed = true;
    }
    if (format == kFormatZip || format == kFormatBackupFile) {
      const std::string extension = ExtensionOfFormat(format);
      // A trailing backslash means a folder, so the task name becomes the file name: "D:\Sets\"
      // gives "D:\Sets\Daily.zip".
      if (path.back() == '\\') {
        path += taskName + "." + extension;
        completed = true;
      } else if (!EqualsIgnoringCase(GetExtensionPart(path), extension)) {
        // The extension is added, never swapped: "a.txt" becomes "a.txt.zip".
        path += "." + extension;
        completed = true;
      }
    }
    // Only local targets are checked for something already at the path, and this must follow the
    // completion above so that the final name is the one tested.
    if (m_nKind == kTargetLocal) {
      const int kind = GetPathKind(path);
      if (kind == PATH_FILE && format == kFormatCopies) {
        WizardMessage(*this, kInvalidFolderText, MB_ICONERROR);
        return false;
      }
      if (job_.m_nWizardWord && kind == PATH_FILE) {
        if (WizardMessageText(*this, FormatResourceString(kFileExistsText, ToDisplayPath(path).c_str()),
                              MB_YESNO | MB_ICONWARNING) != IDYES) {
          return false;
        }
        // The accepted path is noted in the wizard's context. The question has just shown the
        // whole path, so completed is cleared to spare the user a second one.
        CurrentTaskWizardContext().m_strConfirmedOverwrite = path;
        completed = false;
      } else if (job_.m_nWizardWord && kind == PATH_FOLDER && format == kFormatCopies) {
        if (WizardMessageText(*this, FormatResourceString(kFolderExistsText, ToDisplayPath(path).c_str()),
                              MB_YESNO | MB_ICONWARNING) != IDYES) {
          return false;
        }
        completed = false;
      }
    }
  }
  bool confirm = completed;
  // The test relies on the order of the TargetKind values. Kinds from kTargetDisc on need a path
  // that starts with "\" and has no drive: "docs.zip" becomes "\docs.zip", and the changed path
  // must be confirmed.
  if (m_nKind >= kTargetDisc && (path.empty() || path.find(':') != std::string::npos || path.front() != '\\')) {
    path = WithoutDrive(path, format);
    if (path.front() != '\\') path.insert(0, "\\");
    confirm = true;
  }
  // Tested on the finished path, since that is the text OnWizardNext assigns to the destination.
  if (!TaskDestinationText::Fits(path)) {
    WizardMessage(*this, kInvalidFileNameText, MB_ICONERROR);
    return false;
  }
  if (confirm && WizardMessageText(*this, FormatResourceString(kConfirmDestinationText, ToDisplayPath(path).c_str()),
                                   MB_OKCANCEL) != IDOK) {
    return false;
  }
  return true;
}

// Writes only the settings of the current target kind; those of the other kinds stay in the job
// untouched. A local target has none, as its path travels through destination_.
void CAddWizardPage200::StoreIntoJob() {
  switch (m_nKind) {
    case kTargetFtp:
      if (CConfigFTP1* ftp = job_.m_pFTP1.get()) {
        ftp->m_strHost = m_strHost;
        ftp->m_strPassword = m_strPassword;
        ftp->m_strLogon = m_strLogon;
        ftp->m_nPort = m_nPort;
        ftp->m_bPassive = m_bPassive;
        ftp->m_bSavePassword = m_bSavePassword;
        ftp->m_bAnonymous = m_bAnonymous;
      }
      break;
    case kTargetOnline:
      if (CConfigOnlinePage* online = job_.m_pOnline.get()) {
        online->m_strPassword = m_strOnlinePassword;
        online->m_strLogon = m_strOnlineLogon;
        online->m_bSavePassword = m_bSaveOnlinePassword;
      }
      break;
    case kTargetDisc:
      // A disc target stores its recorder, with -1 for none, and then shares the volume label
      // handling with removable drives.
      job_.m_nRecorderIndex = m_nDriveIndex;
      [[fallthrough]];
    case kTargetRemovable:
      job_.m_bLocateByVolumeLabel = m_bUseVolumeLabel;
      job_.m_strVolumeLabel = m_strVolumeLabel;
      WriteSettingText(settings::kRemovableLabel, m_strVolumeLabel);
      break;
    case kTargetLocal:
      break;
  }
}

LRESULT CAddWizardPage200::OnWizardNext() {
  UpdateData(TRUE);
  // These limits hold for every target kind, and breaking one keeps the page open without a
  // message. Ports 0 to 65535 pass.
  if (m_strVolumeLabel.size() > kVolumeLabelLimit || m_strPassword.size() > kPasswordLimit ||
      m_strOnlinePassword.size() > kPasswordLimit || m_nPort < 0 || m_nPort > 65535) {
    return -1;
  }
  if (m_nKind == kTargetFtp) {
    if (m_strHost.empty()) {
      WizardMessage(*this, kServerAddressMissingText, MB_ICONERROR);
      return -1;
    }
    // An anonymous login needs no name.
    if (!m_bAnonymous && m_strLogon.empty()) {
      WizardMessage(*this, kLoginMissingText, MB_ICONERROR);
      return -1;
    }
  } else if (m_nKind == kTargetDisc && m_bUseDriveIndex && m_nDriveIndex < 0) {
    WizardMessage(*this, kSelectCdDriveText, MB_ICONERROR);
    return -1;
  }
  // Working on a copy keeps m_strPath as typed if completion is refused, so the user can correct
  // their own text.
  std::string path = m_strPath;
  if (!CompletePath(path)) {
    UpdateData(FALSE);
    return -1;
  }
  // Nothing has been written to the job before this point. Storing any earlier would leave it half
  // changed when a later check fails.
  StoreIntoJob();
  m_strPath = path;
  destination_.Assign(path);
  UpdateData(FALSE);
  return 0;
}

}  // namespace harrowg9
