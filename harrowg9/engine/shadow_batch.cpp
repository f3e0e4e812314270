/*
 * Writes one command batch at a time to a fixed path, runs it with its drive as argument and
 * deletes it before the next. Each batch text has a snapshot part and a callback part: the
 * snapshot tool starts the same batch again while the snapshot exists, and that second pass does
 * the copying. BuildShadowBatches only composes text, while TakeShadowCopyByBatch does the file,
 * process and progress window work and turns each failure into a message, a log line and the
 * result 0.
 */
#include "harrowg9/engine/shadow_batch.h"

#include <cctype>

#include "common/child_process.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/file_operations.h"
#include "platform/process/shell_special_folders.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kCannotOpenBatchText = 44049;
constexpr platform::UINT kShadowCopyFailedText = 48318;
constexpr platform::UINT kCreatingShadowCopyStatus = 48319;
constexpr char kMissingToolText[] = "Can't locate vshadow64.exe";
constexpr char kBatchName[] = "vssexec.bat";

// The batch runs twice. The first pass finds CALLBACK_SCRIPT empty, keeps the drive from %1 and
// sets CALLBACK_SCRIPT to its own path; the second inherits that variable and so jumps to
// :IS_CALLBACK.
constexpr char kBatchStart[] =
    "setlocal\r\nif NOT \"%CALLBACK_SCRIPT%\"==\"\" goto :IS_CALLBACK\r\nset SOURCE_DRIVE_LETTER=%1\r\n"
    "set CALLBACK_SCRIPT=\"%~dpnx0\"\r\nset TEMP_GENERATED_SCRIPT=GeneratedVarsTempScript.cmd\r\n";
// The first pass ends at goto :EOF, so the lines appended after this text run only in the
// callback. There the generated script is called first, as it sets the SHADOW_DEVICE_1 that the
// mapping line uses.
constexpr char kSnapshotTail[] =
    " -script=%TEMP_GENERATED_SCRIPT% -exec=%CALLBACK_SCRIPT% %SOURCE_DRIVE_LETTER% > \"%~dp0vss.log\"\r\n"
    "if errorlevel 1 del /f %TEMP_GENERATED_SCRIPT% & exit %errorlevel%\r\ndel /f %TEMP_GENERATED_SCRIPT%\r\n"
    "@goto :EOF\r\n:IS_CALLBACK\r\nsetlocal\r\ncall %TEMP_GENERATED_SCRIPT%\r\n";
constexpr char kMapTail[] = " B: %SHADOW_DEVICE_1%\r\n";

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

std::string CopyLine(const ShadowBatchTools& tools, const std::string& path, const std::string& shadowName,
                     const std::string& logPath) {
  const std::size_t nameStart = path.find_last_of('\\') + 1;
  const std::string folder = path.substr(2, nameStart - 2);
  // Robocopy takes a target folder and a file name separately, so the copy keeps the source's name
  // and the shadow name must end in that same name. W:\Vss\C_\Data\a.txt gives W:\Vss\C_\Data
  // here.
  const std::string shadowFolder = shadowName.substr(0, shadowName.find_last_of('\\'));
  std::string line = Quoted(tools.robocopy) + " " + Quoted("B:" + folder) + " " + Quoted(shadowFolder) + " " +
                     Quoted(path.substr(nameStart));
  // The plus sign makes robocopy append, so the lines of all batches can share one log without
  // overwriting it.
  if (!logPath.empty()) line += " /LOG+:" + Quoted(logPath) + " /NP /NJH /NJS /NC";
  return line + "\r\n";
}

void Tell(const CTaskJob& job, const std::string& text, platform::UINT icon) {
  if (job.m_bNoMessages) return;
  AskRunQuestion(RunMessageWindow(job), text, platform::MB_OK | icon);
}

// The log line is written even when the job suppresses messages. The 0 is the stage's failure
// result, so callers can return this call directly.
int Fail(CTaskJob& job, const std::string& text, platform::UINT icon) {
  Tell(job, text, icon);
  LogJobLineColored(job, text, kRunLogRed);
  return 0;
}

platform::DWORD RunHidden(const std::string& commandLine) {
  CChildProcess child(platform::FALSE, platform::FALSE, platform::FALSE);
  child.SetCommandLine(commandLine);
  // A child that could not start counts as exit code 1, so the caller needs just one test for
  // nonzero.
  return child.Run() ? child.GetExitCode() : 1;
}

bool WriteBatch(const std::string& path, const std::string& text) {
  const platform::FileHandle file = OpenNewFileForWrite(path);
  if (file == platform::INVALID_FILE_HANDLE) return false;
  platform::DWORD written = 0;
  const bool done = platform::WriteFile(file, text.data(), static_cast<platform::DWORD>(text.size()), &written) &&
                    written == text.size();
  // The close comes first in the condition so that the handle is closed after a failed write too;
  // a failed close also makes the result false.
  return platform::CloseHandle(file) && done;
}

}  // namespace

std::vector<ShadowBatch> BuildShadowBatches(const std::vector<std::string>& paths,
                                            const std::vector<std::string>& shadowNames,
                                            const ShadowBatchTools& tools, const std::string& logPath) {
  std::vector<ShadowBatch> batches;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    // One path without a drive or a shadow name discards the batches built so far, so the caller
    // never runs a partial set.
    if (path.size() < 3 || path[1] != ':' || path.find('\\') == std::string::npos || i >= shadowNames.size()) return {};
    const std::string drive = path.substr(0, 2);
    // Only the last batch is compared, so files in the order C:, D:, C: give three batches. Letter
    // case is ignored: c:\a and C:\b share a batch, which keeps the first spelling.
    if (batches.empty() || std::toupper(static_cast<unsigned char>(batches.back().drive[0])) != std::toupper(static_cast<unsigned char>(drive[0]))) {
      // A change of drive ends the previous batch by removing its B: mapping, because the next
      // batch maps the same letter. The last batch gets this line after the loop.
      if (!batches.empty()) batches.back().text += "\"" + tools.dosdev + "\" -r -d B:";
      batches.push_back({drive, kBatchStart + Quoted(tools.vshadow) + kSnapshotTail + Quoted(tools.dosdev) + kMapTail});
    }
    batches.back().text += CopyLine(tools, path, shadowNames[i], logPath);
  }
  if (!batches.empty()) batches.back().text += "\"" + tools.dosdev + "\" -r -d B:";
  return batches;
}

int TakeShadowCopyByBatch(CTaskJob& job, const BatchRunner& runner) {
  ShadowBatchTools tools;
  tools.vshadow = JoinPath(InstalledPath, "vshadow64.exe");
  tools.dosdev = JoinPath(InstalledPath, "dosdev.exe");
  std::string systemFolder;
  platform::SHGetSpecialFolderPath(0, systemFolder, platform::CSIDL_SYSTEM, platform::FALSE);
  tools.robocopy = JoinPath(systemFolder, "robocopy.exe");
  // Tested before the old batch is deleted or the progress window is touched, so this early return
  // has nothing to undo.
  if (GetPathKind(tools.vshadow) != PATH_FILE) return Fail(job, kMissingToolText, platform::MB_ICONINFORMATION | platform::MB_SETFOREGROUND);

  const std::string batchPath = JoinPath(GetProcessFolder(ProcessFolder::TempPath), kBatchName);
  platform::DeleteFile(batchPath);
  const std::string logPath = job.m_pLog->m_nLogLevel == 1
                                  ? JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), job.m_strLogFileName)
                                  : std::string();
  const std::vector<ShadowBatch> batches = BuildShadowBatches(job.m_run.filePaths, job.m_run.shadowNames, tools, logPath);

  CDoubleProgress* progress = JobProgress(job);
  if (progress != nullptr) {
    progress->ShowBusyIndicator();
    progress->DisableCancel();
    progress->SetStatusText(LoadResString(kCreatingShadowCopyStatus));
  }
  // No batches means failure, whether the file list was empty or a path was refused; otherwise the
  // loop would be skipped and the stage would report success.
  bool copied = !batches.empty();
  bool opened = true;
  for (const ShadowBatch& batch : batches) {
    if (!WriteBatch(batchPath, batch.text)) {
      opened = false;
      break;
    }
    // The drive becomes %1, which the batch hands to the snapshot tool as the volume to copy.
    const std::string commandLine = Quoted(batchPath) + " " + batch.drive;
    if ((runner ? runner(commandLine) : RunHidden(commandLine)) != 0) {
      copied = false;
      break;
    }
    platform::DeleteFile(batchPath);
  }
  // Both breaks lead here, so the Cancel button comes back and the batch file is deleted after a
  // failure too.
  if (progress != nullptr) {
    progress->HideBusyIndicator();
    progress->EnableCancel();
  }
  platform::DeleteFile(batchPath);
  // This test is needed besides the next one: a batch that could not be written leaves copied
  // true.
  if (!opened) return Fail(job, LoadResString(kCannotOpenBatchText), platform::MB_ICONHAND);
  if (!copied) return Fail(job, LoadResString(kShadowCopyFailedText), platform::MB_ICONHAND);
  return 1;
}

}  // namespace harrowg9
