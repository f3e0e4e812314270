/*
 * Runs a message thread that does nothing until its start message arrives, then registers the
 * task, waits for the hold to be released and reports its end. OnStart and End share the request,
 * name and node as members, because the continuation given to ContinueWhenRunsReleased can run
 * after OnStart has returned. One template serves both kinds of run, with small overloads picking
 * the field each request type uses.
 */
#include "harrowg9/runner/run_thread_stand_ins.h"

#include <memory>
#include <string>

#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/runner/run_hold.h"
#include "harrowg9/runner/run_requests.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/task_paths.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

// One run: registered under the node it was given, or under a record of its own that names the
// catalog a run of the task would write.
template <typename Request>
class StandInRun : public platform::MessageThread {
 public:
  StandInRun(platform::UINT startMessage, int runKind, const char* what, const char* kind)
      : runKind_(runKind), what_(what), kind_(kind) {
    OnMessage(startMessage, [this](platform::WPARAM node, platform::LPARAM request) { OnStart(node, request); });
  }

 private:
  void OnStart(platform::WPARAM node, platform::LPARAM lParam) {
    request_ = platform::TakeOwned<Request>(lParam);
    // Without a request there is no main window or progress thread to tell, so the thread just
    // quits.
    if (!request_) return platform::PostQuitMessage(0);
    name_ = GetTaskNameFromPath(ScriptOf(*request_));
    node_ = reinterpret_cast<CCatalogItem*>(node);
    // Registration goes by the node's address, so a backup that came without one needs a record to
    // point at. For the script of a task "Daily" its path is MakeCatalogFilePath("Daily",
    // "Daily"). A restore without a node stays at null.
    if (node_ == nullptr && runKind_ == kRunBackup) {
      ownNode_ = std::make_unique<CCatalogItem>();
      ownNode_->m_strCatalogPath = MakeCatalogFilePath(name_, name_);
      ownNode_->m_strNodeScript = ScriptOf(*request_);
      node_ = ownNode_.get();
    }
    // A restore's task was registered by its starter.
    if (runKind_ == kRunBackup &&
        platform::SendMessage(request_->mainWindow, UM_TASK_STARTING, Param(node_), kRunBackup) == 0) {
      WriteProgramLog(FormatText("%s - %s runs already", what_, name_.c_str()));
      // The registration belongs to the run already going, so false keeps End from releasing it.
      return End(false);
    }
    WriteProgramLog(FormatText("%s - %s is registered, but %s runs are not available yet", what_, name_.c_str(), kind_));
    ContinueWhenRunsReleased([this] { End(true); });
  }

  void End(bool registered) {
    // SendMessage returns only once the window has handled the message, so ownNode_ is still alive
    // while its address is in use.
    if (registered && node_ != nullptr) platform::SendMessage(request_->mainWindow, UM_TASK_FINISHED, Param(node_), 0);
    if (registered) WriteProgramLog(FormatText("%s - %s has ended", what_, name_.c_str()));
    // Posted for a refused run too, since the progress thread has to learn of either ending.
    platform::PostThreadMessage(request_->progressThread, UM_BACKUP_DONE, ShutdownOf(*request_), 0);
    platform::PostQuitMessage(0);
  }

  static platform::WPARAM Param(CCatalogItem* node) { return reinterpret_cast<platform::WPARAM>(node); }
  static const std::string& ScriptOf(const BackupRunRequest& request) { return request.scriptPath; }
  static const std::string& ScriptOf(const RestoreRequest& request) { return request.taskScript; }
  static platform::WPARAM ShutdownOf(const BackupRunRequest& request) { return request.shutdownWhenDone; }
  static platform::WPARAM ShutdownOf(const RestoreRequest&) { return 0; }

  const int runKind_;
  const char* const what_;
  const char* const kind_;
  std::unique_ptr<Request> request_;
  std::string name_;
  CCatalogItem* node_ = nullptr;
  // Set only when node_ points at it; it must live as long as the registration does.
  std::unique_ptr<CCatalogItem> ownNode_;
};

}  // namespace

RunThreadFactory MakeRunThreadStandIns() {
  RunThreadFactory factory;
  // The start message and the request type must belong together: OnStart takes lParam as a Request
  // without checking it.
  factory.backup = [] { return std::make_unique<StandInRun<BackupRunRequest>>(UM_START_BACKUP, kRunBackup, "Backup", "backup"); };
  factory.restore = [] { return std::make_unique<StandInRun<RestoreRequest>>(UM_START_RESTORE, kRunRestore, "Restore", "restore"); };
  return factory;
}

}  // namespace harrowg9
