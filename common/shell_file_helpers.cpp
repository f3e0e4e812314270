/*
 * Deletes along two routes: the shell's file operation, which can send items to the trash, and
 * direct calls that delete for good. The shell wrappers all end in RunShellFileOperation, whose 0
 * means done; ShellDeletePath turns that into the 1 or 0 its callers expect. DeleteFolderTree
 * walks a folder depth first, calling itself for sub-folders and DeleteFileOrRecycle for files.
 */
#include "common/shell_file_helpers.h"

#include <string>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_operations.h"
#include "platform/base/file_status.h"
#include "platform/base/find.h"
#include "platform/process/shell_file_operation.h"
#include "platform/process/shell_path_list.h"

int RunShellFileOperation(platform::UINT function, std::string_view source, std::string_view target, platform::HWND owner,
                          bool silent, bool undo, platform::WORD extraFlags) {
  platform::SHFILEOPSTRUCT operation;
  operation.hwnd = owner;
  operation.wFunc = function;
  operation.pFrom = platform::JoinPathList({std::string(source)});
  if (!target.empty()) operation.pTo = platform::JoinPathList({std::string(target)});
  operation.fFlags = extraFlags | platform::FOF_MULTIDESTFILES | platform::FOF_NOCONFIRMATION |
                     platform::FOF_NOCONFIRMMKDIR;
  if (silent) operation.fFlags |= platform::FOF_SILENT;
  if (undo) operation.fFlags |= platform::FOF_ALLOWUNDO;
  return platform::SHFileOperation(operation);
}

int DeletePathSilently(std::string_view path) {
  return RunShellFileOperation(platform::FO_DELETE, path, {}, 0, true, false, platform::FOF_NOERRORUI);
}

int ShellDeletePath(std::string_view pattern, bool recycle, platform::HWND owner) {
  return RunShellFileOperation(platform::FO_DELETE, pattern, {}, owner, true, recycle, platform::FOF_NOERRORUI) == 0
             ? 1
             : 0;
}

int RecycleFolderContents(std::string_view folder, platform::HWND owner) {
  return ShellDeletePath(JoinPath(folder, "*.*"), true, owner);
}

int DeleteFileOrRecycle(std::string_view path, bool recycle) {
  // A link goes as itself; clearing its read-only state would change the file it points to.
  std::string posixPath;
  platform::FileStatus status;
  const bool isLink =
      platform::MapFilePath(path, posixPath) && platform::QueryFileStatus(posixPath, status) && status.isLink;
  // A read-only file could refuse deletion, so its attributes are reset first; the result is not
  // checked, as the deletion itself reports failure.
  if (!isLink) platform::SetFileAttributes(path, platform::FILE_ATTRIBUTE_NORMAL);
  if (recycle) return ShellDeletePath(path, true, 0);
  return platform::DeleteFile(path) ? 1 : 0;
}

int DeleteFolderTree(std::string_view folder) {
  platform::WIN32_FIND_DATA data;
  platform::FindHandle search = platform::FindFirstFile(JoinPath(folder, "*.*"), &data);
  int result = 1;
  if (search != platform::INVALID_FIND_HANDLE) {
    do {
      const std::string& name = data.cFileName;
      // Descending into "." or ".." would restart on this folder or climb to its parent; continue
      // still advances through the FindNextFile condition.
      if (IsDotEntry(name)) continue;
      const std::string path = JoinPath(folder, name);
      const bool isFolder = data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY;
      const bool isLink = data.dwFileAttributes & platform::FILE_ATTRIBUTE_REPARSE_POINT;
      // A link to a folder carries both attributes; descending into it would delete the contents
      // of the folder it points to.
      if (isFolder && !isLink) {
        // A sub-folder that cannot be removed ends the work here: nothing after it is deleted.
        if (!DeleteFolderTree(path)) {
          platform::FindClose(search);
          return 0;
        }
      } else if (isFolder) {
        // A link to a folder goes, not what it points to.
        if (!platform::RemoveDirectory(path) && !platform::DeleteFile(path)) result = 0;
      } else if (!DeleteFileOrRecycle(path, false)) {
        // A file that stays is only remembered here, and the loop goes on with the remaining
        // entries, unlike the early return for a sub-folder.
        result = 0;
      }
    } while (platform::FindNextFile(search, &data));
    platform::FindClose(search);
  }
  // Only an empty folder can be removed, so an entry left behind normally gives 0 here too. A
  // folder that could not be searched skips the loop and is decided by this call.
  if (!platform::RemoveDirectory(folder)) return 0;
  return result;
}
