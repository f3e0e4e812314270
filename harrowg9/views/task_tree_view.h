#pragma once
// The task tree as far as the start-up and the command texts use it, until the views arrive:
// the tasks are the sub-folders of the Backup Set Path (one folder of catalogs per task),
// loaded by name without their catalogs; the batch backup has no ticked tasks yet; a restore
// from an archive is noted, not run.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CharrowgleamTreeView {
 public:
  explicit CharrowgleamTreeView(platform::HWND mainFrame) : mainFrame_(mainFrame) {}

  // Fills the tree with the tasks; remembers the item of the task that profile "Frame"/
  // "Active Set" names (1-based; 0 when none) for the start-up to select.
  void LoadAllTasks(int flag);
  const std::vector<std::string>& TaskNames() const { return taskNames_; }
  platform::LPARAM ActiveSetItem() const { return activeSetItem_; }

  // Runs the ticked tasks (none yet: the program log says so), then starts the frame's exit
  // timer.
  void RunBatchBackup();
  // The restore wizard on an archive (flag 1 from command texts); the stand-in keeps the path.
  void OnRestore(const std::string& archivePath, int flag);
  const std::string& LastRestoreArchive() const { return lastRestoreArchive_; }

 private:
  platform::HWND mainFrame_;
  std::vector<std::string> taskNames_;
  platform::LPARAM activeSetItem_ = 0;
  std::string lastRestoreArchive_;
};

}  // namespace harrowg9
