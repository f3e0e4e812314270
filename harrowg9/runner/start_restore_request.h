#pragma once
// The one way a restore starts: the task is registered with the task tree as restoring (a task
// that runs already refuses, string 126), what the run needs of the restore wizard's record is
// copied into a RestoreRequest, and a progress thread starts the run. The record stays its
// sender's, except the catalog's attached-file block, which moves to the run.
#include "platform/base/win_types.h"

namespace harrowg9 {

class CharrowgleamTreeView;
struct CCatalogItem;
struct ExtractWizardData;

// 1 when a restore run was started; 0 when the task is busy. `data` null: a restore without the
// wizard's choices; `task` null (the remote-server browser): nothing is registered.
int StartRestoreRequest(CharrowgleamTreeView& tree, platform::HWND mainWindow, ExtractWizardData* data,
                        CCatalogItem* task);

}  // namespace harrowg9
