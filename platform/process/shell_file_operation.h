#pragma once
// Copy, move, rename and delete of path lists as the shell does them: sources and targets are
// double-NUL lists of Windows-form paths, the last component of a source may hold wildcards
// ("*.*" is every entry), deletion can go to the trash, and questions (confirmations, errors)
// go through the current prompter unless the flags silence them. Progress is not shown.
#include <string>

#include "platform/base/win_types.h"

namespace platform {

enum : UINT { FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4 };

enum : WORD {
  FOF_MULTIDESTFILES = 0x0001,   // one target per source
  FOF_SILENT = 0x0004,           // no progress (there is none)
  FOF_NOCONFIRMATION = 0x0010,   // replace and delete without asking
  FOF_ALLOWUNDO = 0x0040,        // delete to the trash
  FOF_FILESONLY = 0x0080,        // wildcards match files only
  FOF_SIMPLEPROGRESS = 0x0100,
  FOF_NOCONFIRMMKDIR = 0x0200,   // missing target folders are made without asking (always so)
  FOF_NOERRORUI = 0x0400,        // failures are not shown, only returned
};

struct SHFILEOPSTRUCT {
  HWND hwnd = 0;
  UINT wFunc = 0;
  std::string pFrom;  // double-NUL list
  std::string pTo;    // double-NUL list, or one target; empty for FO_DELETE
  WORD fFlags = 0;
  BOOL fAnyOperationsAborted = FALSE;  // out: the user cancelled part or all of it
};

// Carries out the operation. Returns 0 when every item was done or the user declined (then
// fAnyOperationsAborted is set), else the Windows error of the first failure, which stops the
// operation. Also sets the last error. Refuses to remove a file-system root, the home folder,
// the state root or a folder holding one of them.
int SHFileOperation(SHFILEOPSTRUCT& operation);

}  // namespace platform
