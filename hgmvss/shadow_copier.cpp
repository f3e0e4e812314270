/*
 * Copies the items of each group in list order and turns each outcome into a line of text for the
 * log. CopyGroups calls CopyFile per item, which compares the source's change stamps from before
 * and after the copy and runs the installed hook between the copy and the second stamp. The hook
 * and its context are one pair for the whole library, guarded by hookLock.
 */
#include "hgmvss/shadow_copier.h"

#include <mutex>

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "platform/base/file_append.h"
#include "platform/base/file_clone.h"
#include "platform/base/last_error.h"

namespace hgmvss {
namespace {

constexpr int kTries = 2;

std::mutex hookLock;
AfterCopyHook afterCopyHook = nullptr;
void* afterCopyContext = nullptr;

void RunAfterCopyHook(const std::string& source) {
  AfterCopyHook hook = nullptr;
  void* context = nullptr;
  {
    // The pair is read under the lock but called after its release, so a hook may itself call
    // SetAfterCopyHook without a deadlock.
    const std::lock_guard lock(hookLock);
    hook = afterCopyHook;
    context = afterCopyContext;
  }
  if (hook != nullptr) hook(source.c_str(), context);
}

void WriteLogLine(const std::string& logPath, const std::string& text) {
  if (!logPath.empty()) platform::AppendToFile(logPath, text + "\r\n");
}

// The outcome's log text.
std::string CopyFile(const CopyItem& item, bool& copied) {
  copied = false;
  const std::string folder = GetFolderPart(item.shadow);
  if (!folder.empty() && !CreatePrivateDirectoryTree(folder)) {
    return "Failed to copy " + item.source + ": cannot create " + folder;
  }
  for (int attempt = 0; attempt < kTries; ++attempt) {
    platform::FileChangeStamp before;
    platform::FileChangeStamp after;
    platform::CopyWay way = platform::CopyWay::Copied;
    // The first stamp is taken before the copy starts, so a write during the copying falls between
    // the two stamps.
    if (!platform::GetFileChangeStamp(item.source, before) ||
        !platform::CloneOrCopyFile(item.source, item.shadow, &way)) {
      return "Failed to copy " + item.source + ": error " + std::to_string(platform::GetLastError());
    }
    RunAfterCopyHook(item.source);
    if (platform::GetFileChangeStamp(item.source, after) && before == after) {
      copied = true;
      return (way == platform::CopyWay::Cloned ? "Cloned " : "Copied ") + item.source;
    }
  }
  return "Failed to copy " + item.source + ": it changed while it was copied";
}

}  // namespace

bool CopyGroups(const std::vector<CopyGroup>& groups, const std::string& logPath) {
  bool all = true;
  for (const CopyGroup& group : groups) {
    for (const CopyItem& item : group.items) {
      bool copied = false;
      WriteLogLine(logPath, CopyFile(item, copied));
      // The copy has already run when the results are combined, so an earlier failure does not
      // skip this item.
      all = all && copied;
    }
  }
  return all;
}

void SetAfterCopyHook(AfterCopyHook hook, void* context) {
  const std::lock_guard lock(hookLock);
  afterCopyHook = hook;
  afterCopyContext = context;
}

}  // namespace hgmvss
