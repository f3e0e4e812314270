// The library's entry.
#include <string>

#include "hgmvss/copy_lists.h"
#include "hgmvss/hgmvss.h"
#include "hgmvss/shadow_copier.h"

extern "C" __attribute__((visibility("default"))) int VSSCopy(const char* volumeList, const char* itemList,
                                                              int logFlag, const char* logPath) {
  const auto groups = hgmvss::ReadCopyLists(volumeList, itemList);
  // Lists that cannot be read fail the whole call before the first file is copied.
  if (!groups) return 0;
  // An empty path tells CopyGroups to write no log; a null logPath is caught here because a
  // std::string cannot be built from null.
  const std::string log = logFlag != 0 && logPath != nullptr ? logPath : "";
  return hgmvss::CopyGroups(*groups, log) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) void HgmVssSetAfterCopyHook(void (*hook)(const char*, void*),
                                                                              void* context) {
  hgmvss::SetAfterCopyHook(hook, context);
}
