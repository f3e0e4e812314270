// Stand-ins for what the file list hands to later windows and operations.
#include "harrowg9/views/list_view_stand_ins.h"

#include "harrowg9/core/program_log.h"
#include "harrowg9/views/list_view.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

void ListTaskOptions(CharrowgleamListView&, platform::HTREEITEM) {
  WriteProgramLog("Task options in the file list: not available yet.");
}

void RestoreEntryToOriginalPlace(const FileListItemText& item, platform::HWND) {
  WriteProgramLog("Restore to the original place of " + item.catalogPath + ": not available yet.");
}

std::string ChooseFolder(platform::HWND owner, const std::string& title, const std::string& startFolder, int) {
  platform::FolderPickRequest request;
  request.owner = owner;
  request.title = title;
  request.startFolder = startFolder;
  std::string folder;
  return platform::CurrentPrompter()->PickFolder(request, folder) ? folder : std::string();
}

}  // namespace harrowg9
