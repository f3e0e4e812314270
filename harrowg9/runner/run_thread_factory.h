#pragma once
// The run threads a progress thread starts: the backup run and the restore run fill these in at
// start-up. A maker returns a new thread, not started yet; the progress thread posts it the
// start message with the request, lets it delete itself and starts it.
#include <functional>
#include <memory>

#include "platform/kernel/message_thread.h"

namespace harrowg9 {

using RunThreadMaker = std::function<std::unique_ptr<platform::MessageThread>()>;

struct RunThreadFactory {
  RunThreadMaker backup;
  RunThreadMaker restore;
};

void SetRunThreadFactory(RunThreadFactory factory);
// A new run thread of the kind; null when none is installed or it could not be made.
std::unique_ptr<platform::MessageThread> MakeBackupRunThread();
std::unique_ptr<platform::MessageThread> MakeRestoreRunThread();

}  // namespace harrowg9
