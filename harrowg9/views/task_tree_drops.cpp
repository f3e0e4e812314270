// Files dropped on a task join the task's sources.
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr char kBackUpNowQuestion[] =
    "Your files and folders have successfully added into this task script, do you want to do backup now?";
// The kind that StatPathKind reports for a folder; such a path is added with a file pattern.
constexpr int kFolderKind = 2;

}  // namespace

// A drop on a catalog or folder counts for the task above it. Returns 1 once the script has been
// written, whatever the answer to the question, and 0 when the task has no record or its script
// cannot be read or written.
int CharrowgleamTreeView::AddDroppedFiles(HTREEITEM taskItem, const std::vector<std::string>& names) {
  const HTREEITEM task = nodes_.TopLevel(taskItem);
  if (!nodes_.Record(task)) return 0;
  const std::string script = MakeTaskScriptPath(nodes_.Text(task));
  std::string sources;
  if (!AddFilesToTaskScript(script, sources)) return 0;
  for (const std::string& name : names) {
    // A link whose target is gone is added as the link file itself.
    std::string path = ResolveShortcutTarget(name);
    int kind = 0;
    if (path.empty() || !StatPathKind(path, kind)) {
      path = name;
      // A name found neither as target nor as itself is left out; the others are still added.
      if (!StatPathKind(path, kind)) continue;
    }
    // The quotes keep a path with spaces in one piece and let the search below match whole
    // entries: "C:\a" in quotes is not found inside "C:\ab" in quotes.
    const std::string quoted = "\"" + (kind == kFolderKind ? JoinPath(path, "*.*") : path) + "\"";
    if (sources.find(quoted) != std::string::npos) continue;
    sources = sources.empty() ? quoted : sources + " " + quoted;
  }
  if (!AddDroppedFilesToTask(script, sources, nullptr)) return 0;
  if (platform::MessageBox(mainFrame_, kBackUpNowQuestion, LoadResString(kApplicationTitle),
                           platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES) {
    // The posted command runs later and concerns the selected task, so the selection has to be set
    // first.
    SelectItem(task);
    platform::PostMessage(mainFrame_, platform::WM_COMMAND, ID_BACKUP_SELECTED_TASK, 0);
  }
  return 1;
}

}  // namespace harrowg9
