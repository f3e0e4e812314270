/*
 * Copies and moves files in steps: the target's attributes are reset, the plain system call is
 * tried, and the robust variants then fall back to the shell with its dialogs turned off.
 * CopyFilesTree walks a folder recursively and sends each file with a wanted extension through
 * CopyFileRobust; the three public tree functions differ only in their extension lists. A series
 * of copies goes through CopyItemWithProgress and CopyFileWithProgress, which use the caller's
 * CopyContext both to work out the percentage and to carry a cancel.
 */
#include "common/file_copy_helpers.h"

#include <cctype>
#include <initializer_list>
#include <strings.h>
#include <string>

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_operations.h"
#include "platform/base/find.h"
#include "platform/base/last_error.h"
#include "platform/process/shell_file_operation.h"
#include "platform/process/shell_path_list.h"

namespace {

// Overwriting a read-only file fails, so the attributes are reset beforehand. A target that does
// not exist yet is left alone, and a failure here shows up in the copy or move that follows.
void ClearTargetAttributes(std::string_view target) {
  if (platform::GetFileAttributes(target) != platform::INVALID_FILE_ATTRIBUTES)
    platform::SetFileAttributes(target, platform::FILE_ATTRIBUTE_NORMAL);
}

platform::BOOL SilentShellTransfer(platform::UINT function, std::string_view source, std::string_view target) {
  platform::SHFILEOPSTRUCT operation;
  operation.wFunc = function;
  // The shell operation takes lists of paths, so each single path is passed as a list of one.
  operation.pFrom = platform::JoinPathList({std::string(source)});
  operation.pTo = platform::JoinPathList({std::string(target)});
  operation.fFlags = platform::FOF_NOCONFIRMATION | platform::FOF_NOERRORUI | platform::FOF_SILENT |
                     platform::FOF_NOCONFIRMMKDIR;
  // The shell may return 0 although part of the work was aborted, so both signs are needed for
  // success.
  return platform::SHFileOperation(operation) == 0 && !operation.fAnyOperationsAborted;
}

// Only the file's own extension is lower-cased, so the wanted ones must be given in lower case
// with their dot: "RUN.HIS" is found by ".his".
bool HasOneOfExtensions(const std::string& name, std::initializer_list<std::string_view> extensions) {
  const std::string extension = "." + GetExtensionPart(name);
  for (std::string_view wanted : extensions) {
    if (extension.size() != wanted.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < wanted.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(extension[i])) == wanted[i];
    if (same) return true;
  }
  return false;
}

// True when both texts name the same folder (case and a trailing "\" aside).
bool IsSameFolder(std::string_view a, std::string_view b) {
  while (a.size() > 3 && a.back() == '\\') a.remove_suffix(1);
  while (b.size() > 3 && b.back() == '\\') b.remove_suffix(1);
  // The lengths must agree first, or a folder whose name merely begins with the other would count
  // as the same. Trimming stops at three characters so that "C:\" keeps its backslash.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// treeTarget is the target of the whole copy: when it lies inside the source it is passed over,
// so the copy never descends into what it writes.
int CopyFilesTree(const std::string& source, const std::string& target,
                  std::initializer_list<std::string_view> extensions, const std::string& treeTarget) {
  // The folder is made before the search, so the target mirrors the sub-folders even where no file
  // matches.
  if (!CreateDirectoryTree(target)) return 0;
  platform::WIN32_FIND_DATA data;
  platform::FindHandle search = platform::FindFirstFile(JoinPath(source, "*.*"), &data);
  // A search that finds nothing counts as success; any other error, such as a missing source path,
  // gives 0.
  if (search == platform::INVALID_FIND_HANDLE) return platform::GetLastError() == platform::ERROR_FILE_NOT_FOUND;
  int result = 1;
  do {
    const std::string& name = data.cFileName;
    if (IsDotEntry(name)) continue;
    const bool isFolder = data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY;
    const bool isFolderLink = data.dwFileAttributes & platform::FILE_ATTRIBUTE_REPARSE_POINT;
    if (isFolder) {
      const std::string subFolder = JoinPath(source, name);
      // Links to folders are not followed, since they could lead out of the tree or back into it.
      // When "C:\data" is copied to "C:\data\copy", the sub-folder "copy" is the tree's target and
      // is skipped.
      if (!isFolderLink && !IsSameFolder(subFolder, treeTarget) &&
          !CopyFilesTree(subFolder, JoinPath(target, name), extensions, treeTarget))
        result = 0;
    } else if (HasOneOfExtensions(name, extensions)) {
      // A failure is remembered but does not end the loop, so the remaining files still get their
      // turn.
      if (!CopyFileRobust(JoinPath(source, name), JoinPath(target, name))) result = 0;
    }
  } while (platform::FindNextFile(search, &data));
  platform::FindClose(search);
  return result;
}

// Makes the folders of a target up to its last "\".
int CreateFoldersOfTarget(std::string_view target) {
  const std::size_t separator = target.rfind('\\');
  if (separator == std::string_view::npos) return 1;
  // "D:\a\b.txt" makes "D:\a"; the last part is taken as the file's name.
  return CreateDirectoryTree(target.substr(0, separator));
}

}  // namespace

platform::BOOL CopyFileRobust(std::string_view source, std::string_view target) {
  ClearTargetAttributes(target);
  if (platform::CopyFile(source, target, platform::FALSE)) return platform::TRUE;
  return SilentShellTransfer(platform::FO_COPY, source, target);
}

platform::BOOL MoveFileRobust(std::string_view source, std::string_view target) {
  ClearTargetAttributes(target);
  // MOVEFILE_COPY_ALLOWED lets the move cross to another volume, where it becomes a copy followed
  // by a delete.
  if (platform::MoveFileEx(source, target, platform::MOVEFILE_REPLACE_EXISTING | platform::MOVEFILE_COPY_ALLOWED))
    return platform::TRUE;
  return SilentShellTransfer(platform::FO_MOVE, source, target);
}

platform::BOOL CopyFileWithProgress(std::string_view source, std::string_view target, CopyContext* context) {
  ClearTargetAttributes(target);
  if (context == nullptr) return platform::CopyFile(source, target, platform::FALSE);
  const auto progress = [context](platform::ULONGLONG total, platform::ULONGLONG transferred) -> platform::DWORD {
    if (context->progress != nullptr && context->progress->IsCancelled()) {
      context->cancelled = true;
      return platform::PROGRESS_CANCEL;
    }
    // The checks on total and itemCount keep the divisions below from dividing by zero, for
    // example with an empty file.
    if (context->progress != nullptr && context->item <= context->itemCount && context->itemCount > 0 &&
        total != 0) {
      // Each item counts as 100 parts: the third of four items, half copied, gives 200 + 50 = 250,
      // and 250 / 4 shows 62 percent.
      const platform::ULONGLONG done = (context->item - 1) * 100ULL + transferred * 100 / total;
      context->progress->SetPercent(static_cast<int>(done / context->itemCount));
    }
    return platform::PROGRESS_CONTINUE;
  };
  // The flag is handed over as well, so setting it from elsewhere stops the copy without the
  // progress window.
  return platform::CopyFileEx(source, target, progress, &context->cancelled, 0);
}

int CopyItemWithProgress(std::string_view source, std::string_view target, bool retryAllowed,
                         CopyContext* context) {
  if (GetPathKind(source) != PATH_FOLDER) {
    if (CreateFoldersOfTarget(target) && CopyFileWithProgress(source, target, context)) return 1;
    // A cancelled copy gives 0 even when a retry is allowed, so the user is not asked again about
    // something they stopped.
    const bool cancelled = context != nullptr && context->cancelled;
    return cancelled || !retryAllowed ? 0 : 2;
  }
  switch (GetPathKind(target)) {
    case PATH_FOLDER: return 1;
    case PATH_FILE: return 0;
    default: CreateFoldersOfTarget(target); return 1;
  }
}

namespace {

// An unset source folder has nothing to move; searching it would walk the root of the drive.
int CopyFilesTreeOf(std::string_view sourceFolder, std::string_view targetFolder,
                    std::initializer_list<std::string_view> extensions) {
  if (sourceFolder.empty()) return 1;
  return CopyFilesTree(std::string(sourceFolder), std::string(targetFolder), extensions,
                       std::string(targetFolder));
}

}  // namespace

int CopyIndexFilesTree(std::string_view sourceFolder, std::string_view targetFolder) {
  return CopyFilesTreeOf(sourceFolder, targetFolder, {".zif"});
}

int CopyTaskScriptFilesTree(std::string_view sourceFolder, std::string_view targetFolder) {
  return CopyFilesTreeOf(sourceFolder, targetFolder, {".hgs", ".hgj"});
}

int CopyJournalAndLogFilesTree(std::string_view sourceFolder, std::string_view targetFolder) {
  return CopyFilesTreeOf(sourceFolder, targetFolder, {".his", ".log"});
}
