#pragma once
// The remote-server browser's stored settings: the list's column widths, column order and sort
// column (profile section "ftp"), and the last local folder of a download (section
// "Download").
#include <string>

#include "harrowg9/ftp/remote_list_model.h"

namespace harrowg9 {

struct RemoteBrowseSettings {
  int widths[kRemoteColumnCount] = {135, 75, 125, 125, 65};
  // Eight values are kept though the list has five columns; the last three are written back
  // as they were read.
  int order[kRemoteOrderCount] = {0, 1, 2, 3, 4, 5, 6, 7};
  int sortColumn = 0;

  // Reads "tab %u", "array %u" and "sort", each with its default when missing.
  void Load();
  // Writes them all back.
  void Save() const;
};

// Profile "Download" / "Folder": where files were saved to last.
std::string GetDownloadFolder();
void SetDownloadFolder(const std::string& folder);

}  // namespace harrowg9
