/*
 * Packs a task into one archive while the task's run lock is held. Run() gathers the quoted paths
 * of the script, the job file, the catalogs and the backups in items_, then has Zip() pack them
 * all in one go. Plain copies are first packed, run by run, into temporary archives that join the
 * list like any other file. Ask() and Refuse() close the progress dialog before they show a box,
 * and the temporary archives are deleted when the Export object goes.
 */
#include "harrowg9/backupsets/export_task.h"

#include <memory>
#include <optional>
#include <vector>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/backupsets/archive_list_items.h"
#include "harrowg9/backupsets/catalog_command_frame.h"
#include "harrowg9/backupsets/catalog_file_list.h"
#include "controls/shell_progress_dlg.h"
#include "controls/zip_progress_callbacks.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/task_paths.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/ui/message_box.h"
#include "records/task_record.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kNoBackupFilesText = 68;
constexpr platform::UINT kZipFailedText = 69;
constexpr platform::UINT kTitleText = 44014;
constexpr platform::UINT kCancellingText = 44015;
constexpr platform::UINT kCheckingCatalogsText = 44016;
constexpr platform::UINT kCompressingBackupText = 44017;
constexpr platform::UINT kCheckingBackupsText = 44018;
constexpr platform::UINT kCompressingExportText = 44019;
constexpr platform::UINT kCannotOpenText = 48512;
constexpr platform::UINT kScriptOnlyText = 48513;
constexpr platform::UINT kMissingBackupText = 48514;
constexpr platform::UINT kExportFailedText = 48515;
constexpr std::uint16_t kOptionAlwaysSet = 0x0002;
constexpr platform::UINT kStop = platform::MB_OK | platform::MB_ICONSTOP;
constexpr platform::UINT kYesNo = platform::MB_YESNO;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A catalog name that would name a file outside the task's folder, or the folder itself.
bool IsUnsafeName(const std::string& name) {
  // The ".." test looks anywhere in the name, so "a..b" is refused too.
  return name.empty() || name.find_first_of("\\/:") != std::string::npos || name.find("..") != std::string::npos;
}

// The temporary archives of one export, deleted however it ends.
class TemporaryFiles {
 public:
  ~TemporaryFiles() {
    // After a successful export the ".part" file has already been renamed, so deleting it here
    // finds nothing.
    for (const std::string& path : paths_) platform::DeleteFile(path);
  }
  void Add(std::string path) { paths_.push_back(std::move(path)); }

 private:
  std::vector<std::string> paths_;
};

// One engine call with a progress context of its own, shown in the dialog.
int Zip(const std::string& archive, const std::string& items, CShellProgressDlg& dialog, bool bareNames) {
  ZipProgressContext progress;
  progress.dialog = &dialog;
  zipengine::ZipCommand command;
  zipengine::InitZipCommand(command);
  command.action = zipengine::kZipItemList;
  // The command holds bare pointers into the two strings and to the progress context; all of them
  // outlive the engine call below.
  command.archivePath = archive.c_str();
  command.items = items.c_str();
  command.statusCallback = ZipStatusCallback;
  command.statusContext = &progress;
  command.progressCallback = ZipItemProgressCallback;
  command.progressContext = &progress;
  command.encrypt = 1;
  command.password = kTaskContainerPassword;
  command.optionWord |= kOptionAlwaysSet | zipengine::kZipOptionNewArchive;
  // Set for the export file itself. The archives of plain copies are made without these options.
  if (bareNames) {
    command.backupSetting36 = 0;
    command.backupSetting44 = 1;
    command.noFolderNames = 1;
    command.backupSetting124 = 1;
  }
  return zipengine::dzip(&command);
}

class Export {
 public:
  Export(const CatalogCommandFrame& frame, const std::string& exportPath) : frame_(frame), exportPath_(exportPath) {
    dialog_.SetTitle(FormatResourceString(kTitleText, frame.TaskName().c_str()).c_str());
    dialog_.SetCancelMsg(LoadResString(kCancellingText).c_str());
  }
  ~Export() { dialog_.Stop(); }

  void Run() {
    const TaskScriptInfo* summary = frame_.Summary();
    // The summary is tested here once, so the code below may use it without asking again.
    if (GetPathKind(frame_.ScriptPath()) != PATH_FILE || summary == nullptr)
      return Refuse(frame_.ScriptPath());
    bool withBackups = true;
    // For these targets the export can go on only without backups; the catalogs are still packed.
    if (summary->remoteKind != 0 || summary->discTarget != 0 || summary->removableTarget != 0) {
      if (Ask(LoadResString(kScriptOnlyText), kYesNo | platform::MB_ICONEXCLAMATION) != platform::IDYES) return;
      withBackups = false;
    }
    // Each path is quoted and set apart by a blank, so a path with blanks in it stays one item.
    items_ = Quoted(frame_.ScriptPath());
    if (GetPathKind(frame_.JobFilePath()) != PATH_FILE) return Refuse(frame_.JobFilePath());
    items_ += " " + Quoted(frame_.JobFilePath());
    std::string catalogNames;
    std::string backupPaths;
    ReadTaskScriptTexts(frame_.JobFilePath(), catalogNames, backupPaths);
    dialog_.SetLine(1, LoadResString(kCheckingCatalogsText).c_str(), platform::FALSE);
    Show();
    const std::vector<std::string> backups = SplitListItems(backupPaths);
    const std::vector<std::string> catalogs = SplitListItems(catalogNames);
    for (std::size_t i = 0; i < catalogs.size(); ++i) {
      const std::string catalogPath = MakeBackupSetFilePath(frame_.TaskName(), catalogs[i]);
      // A missing catalog ends the export at once, whereas a missing backup archive only raises a
      // question. The name is tested first, so the disk is not asked about an unsafe one.
      if (IsUnsafeName(catalogs[i]) || GetPathKind(catalogPath) != PATH_FILE) return Refuse(catalogPath);
      items_ += " " + Quoted(catalogPath);
      // The path list may be shorter than the name list; a run beyond its end gets an empty folder
      // instead of a read out of range.
      if (withBackups && summary->archiveFormat == kPlainCopies &&
          !AddCopies(catalogs[i], catalogPath, i < backups.size() ? backups[i] : std::string()))
        return;
    }
    if (withBackups && summary->archiveFormat != kPlainCopies) {
      dialog_.SetLine(1, LoadResString(kCheckingBackupsText).c_str(), platform::FALSE);
      for (const std::string& archive : backups) {
        // Yes in the box leaves this archive out and goes on with the next, so several missing
        // archives mean several questions.
        if (GetPathKind(archive) == PATH_FILE) {
          items_ += " " + Quoted(archive);
        } else if (Ask(FormatResourceString(kMissingBackupText, platform::ToDisplayPath(archive).c_str()), kYesNo) != platform::IDYES) {
          return;
        }
      }
    }
    dialog_.SetLine(1, LoadResString(kCompressingExportText).c_str(), platform::FALSE);
    dialog_.SetProgress(0, 100);
    // The new export is made beside the old one and takes its place only when complete.
    const std::string building = exportPath_ + ".part";
    // Removes what an interrupted export may have left under this name.
    platform::DeleteFile(building);
    temporaries_.Add(building);
    // The move is tried only when the engine returned 0. If either step fails, the file at
    // exportPath_ has not been replaced.
    if (Zip(building, items_, dialog_, true) != 0 ||
        !platform::MoveFileEx(building, exportPath_, platform::MOVEFILE_REPLACE_EXISTING)) {
      dialog_.Stop();
      frame_.Show(FormatResourceString(kExportFailedText, frame_.TaskName().c_str()), kStop);
    }
  }

 private:
  // The run's copies in a temporary archive named after its catalog; false when the export ends.
  bool AddCopies(const std::string& catalogName, const std::string& catalogPath, const std::string& folder) {
    std::string copies;
    // The catalog lists names relative to the backup folder, so each is joined to this run's
    // folder: "D:\Sets" and "a.txt" give "D:\Sets\a.txt".
    for (const std::string& name : ReadCatalogFileList(catalogPath))
      copies += Quoted(JoinPath(folder, name)) + " ";
    // No names to pack: Yes continues with the next run and adds no archive for this one.
    if (copies.empty()) {
      if (Ask(LoadResString(kNoBackupFilesText), kYesNo) != platform::IDYES) return false;
      Show();
      return true;
    }
    dialog_.SetLine(1, LoadResString(kCompressingBackupText).c_str(), platform::FALSE);
    dialog_.SetProgress(0, 100);
    std::string archiveName = catalogName;
    // Only the last letter changes, so a name such as "Set1.zif" becomes "Set1.zip". back() needs
    // a name that is not empty, which IsUnsafeName has ensured before this call.
    archiveName.back() = 'p';
    const std::string archive = JoinPath(GetProcessFolder(ProcessFolder::TempPath), archiveName);
    // Registered before packing, so a half-written archive is deleted as well.
    temporaries_.Add(archive);
    if (Zip(archive, copies, dialog_, false) != 0)
      return Ask(FormatResourceString(kZipFailedText, platform::ToDisplayPath(archive).c_str()), kYesNo) == platform::IDYES;
    items_ += " " + Quoted(archive);
    return true;
  }

  void Show() {
    // Starts the dialog only when it is not up; repeated calls are harmless.
    if (!shown_) dialog_.Start(frame_.Owner());
    shown_ = true;
  }
  int Ask(const std::string& text, platform::UINT type) {
    dialog_.Stop();
    // Lets a later Show() start the dialog again after the box.
    shown_ = false;
    return frame_.Show(text, type);
  }
  void Refuse(const std::string& path) {
    dialog_.Stop();
    shown_ = false;
    frame_.Show(FormatResourceString(kCannotOpenText, platform::ToDisplayPath(path).c_str()), kStop);
  }

  const CatalogCommandFrame& frame_;
  std::string exportPath_;
  CShellProgressDlg dialog_;
  TemporaryFiles temporaries_;
  std::string items_;
  bool shown_ = false;
};

}  // namespace

// Looks for the dot in the last path part only: "D:\v1.2\job" becomes "D:\v1.2\job.hgx". "job.HGX"
// stays as typed, and "job.old" becomes "job.old.hgx".
std::string ExportFileName(const std::string& typed) {
  const std::string name = GetFileNamePart(typed);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && EqualsIgnoringCase(name.substr(dot), ".hgx")) return typed;
  return typed + ".hgx";
}

void ExportTask(platform::HWND owner, const std::string& taskName, const std::string& exportPath) {
  CatalogCommandFrame frame(owner, taskName, 0);
  if (!frame.Held()) return;
  // The temporary Export ends before the frame does, so the lock is still held while the temporary
  // archives are deleted.
  Export(frame, exportPath).Run();
}

}  // namespace harrowg9
