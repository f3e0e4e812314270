/*
 * Asks the current prompter for a folder, starting from m_strStartFolder, and turns the answer
 * into a dialog result.
 */
#include "hgmsche/core/dir_sel_dialog.h"

#include "common/resource_strings.h"
#include "platform/ui/prompter.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kSelectFolderTitle = 38007;  // "Select a Folder"

}  // namespace

int CDirSelDialog::DoModal() {
  platform::FolderPickRequest request;
  request.owner = parent_;
  request.title = LoadResString(kSelectFolderTitle);
  request.startFolder = m_strStartFolder;
  // A local takes the pick, so cancelling leaves m_strPath as it was.
  std::string folder;
  if (!platform::CurrentPrompter()->PickFolder(request, folder)) return 2;
  m_strPath = folder;
  return 1;
}

}  // namespace hgmsche
