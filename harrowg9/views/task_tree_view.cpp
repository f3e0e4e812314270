#include "harrowg9/views/task_tree_view.h"

#include <algorithm>

#include "common/path_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/core/text_compare.h"
#include "platform/base/file_attributes.h"
#include "platform/base/find.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {

void CharrowgleamTreeView::LoadAllTasks(int) {
  taskNames_.clear();
  activeSetItem_ = 0;
  platform::WIN32_FIND_DATA data;
  const std::string pattern = JoinPath(GetProcessFolder(ProcessFolder::BackupSetPath), "*");
  platform::FindHandle search = platform::FindFirstFile(pattern, &data);
  if (search != platform::INVALID_FIND_HANDLE) {
    do {
      const std::string name = data.cFileName;
      if ((data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
        taskNames_.push_back(name);
    } while (platform::FindNextFile(search, &data));
    platform::FindClose(search);
  }
  std::sort(taskNames_.begin(), taskNames_.end());
  const std::string activeSet = platform::GetProfileString("Frame", "Active Set", "");
  for (std::size_t i = 0; i < taskNames_.size() && !activeSet.empty(); ++i)
    if (EqualsIgnoringCase(taskNames_[i], activeSet)) activeSetItem_ = static_cast<platform::LPARAM>(i + 1);
}

void CharrowgleamTreeView::RunBatchBackup() {
  WriteProgramLog("Batch backup: no task is ticked for the batch");
  platform::PostMessage(mainFrame_, platform::WM_COMMAND, ID_START_EXIT_TIMER, 0);
}

void CharrowgleamTreeView::OnRestore(const std::string& archivePath, int) { lastRestoreArchive_ = archivePath; }

}  // namespace harrowg9
