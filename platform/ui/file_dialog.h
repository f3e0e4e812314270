#pragma once
// File open and save dialogs as the system asks them: a filter text of description|pattern
// pairs ending in "||", a default extension, an initial folder and multiple selection. Paths
// in and out are Windows-form.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

enum : DWORD {
  OFN_READONLY = 0x00000001,
  OFN_OVERWRITEPROMPT = 0x00000002,
  OFN_HIDEREADONLY = 0x00000004,
  OFN_NOCHANGEDIR = 0x00000008,
  OFN_ALLOWMULTISELECT = 0x00000200,
  OFN_PATHMUSTEXIST = 0x00000800,
  OFN_FILEMUSTEXIST = 0x00001000,
  OFN_CREATEPROMPT = 0x00002000,
  OFN_NOREADONLYRETURN = 0x00008000,
  OFN_EXPLORER = 0x00080000,
};

struct FileDialogRequest {
  HWND owner = 0;
  bool save = false;
  std::string title;
  std::string filter;       // "Text files (*.txt)|*.txt|All files (*.*)|*.*||"
  int filterIndex = 1;      // 1-based, as callers count filters
  std::string defaultExtension;  // without the dot; added to a typed name that has none
  std::string initialFolder;
  std::string fileName;     // proposed name
  DWORD flags = 0;
  // The paths an unattended run takes; none cancels the dialog.
  std::vector<std::string> unattendedAnswer;
};

struct FileDialogResult {
  std::vector<std::string> paths;  // one unless OFN_ALLOWMULTISELECT
  int filterIndex = 1;
};

struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;  // "*.exe", "*.com"
};

// The filter pairs in order. The text ends at an empty description ("||") or at its end; a
// description without a pattern is dropped.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

// A typed name with no extension gets ".<defaultExtension>"; other names are kept.
std::string WithDefaultExtension(std::string_view path, std::string_view defaultExtension);

}  // namespace platform
