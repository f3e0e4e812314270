// Stand-ins for what the file list hands to later windows and operations.
#include "harrowg9/views/list_view_stand_ins.h"

#include "harrowg9/core/program_log.h"
#include "harrowg9/views/list_view.h"

namespace harrowg9 {

void ListTaskOptions(CharrowgleamListView&, platform::HTREEITEM) {
  WriteProgramLog("Task options in the file list: not available yet.");
}

void RestoreEntryToOriginalPlace(const FileListItemText& item, platform::HWND) {
  WriteProgramLog("Restore to the original place of " + item.catalogPath + ": not available yet.");
}

}  // namespace harrowg9
