#pragma once
// "Backup Container": which tasks run together as a batch, and whether the computer shuts down
// after them. The window the GUI front end registers asks on the main thread; without one
// nothing runs.
#include <functional>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CharrowgleamTreeView;

struct BatchBackupAnswer {
  bool backup = false;  // "Backup" pressed: the ticked tasks run
  int shutdown = 0;     // "Shutdown after backup" was ticked
};

using BatchBackupWindow = std::function<BatchBackupAnswer(platform::HWND owner, CharrowgleamTreeView& tree)>;
void SetBatchBackupWindow(BatchBackupWindow window);

// The user's answer, or no backup when no window can ask (a program-log line says so).
BatchBackupAnswer AskBatchBackup(platform::HWND owner, CharrowgleamTreeView& tree);

}  // namespace harrowg9
