#pragma once
// "Multiple Folders Selection" as callers reach it: many folders ticked at once, with the file
// specifications to take from each. The window comes from the GUI front end
// (SetFolderSelectionWindow); without one nothing is chosen.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

struct FolderSelectionRequest {
  platform::HWND owner = 0;
  std::string fileSpecs;  // the edit's first text, such as "*.*"
  bool unc = false;       // reach a share through the drive mapped to it
};

struct FolderSelection {
  std::string fileSpecs;             // as typed, ";" between specifications
  std::vector<std::string> folders;  // the ticked folders in tree order
};

// Runs the dialog modally; the choice on OK, nothing on Cancel.
using FolderSelectionWindow = std::function<std::optional<FolderSelection>(const FolderSelectionRequest& request)>;
void SetFolderSelectionWindow(FolderSelectionWindow window);

// The user's choice, or nothing when cancelled or no window can ask (then a program-log line
// says so).
std::optional<FolderSelection> SelectMultipleFolders(const FolderSelectionRequest& request);

}  // namespace harrowg9
