#include "platform/gui/command_ids.h"

#include <wx/defs.h>

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

constexpr int kHighestDesignedId = 0xFFFF;
// wx refuses a window id of 32767 itself.
constexpr int kHighestWxId = 32766;

bool UsableWxId(int id) { return id >= 1 && id <= kHighestWxId && (id < wxID_LOWEST || id > wxID_HIGHEST); }

struct IdTable {
  std::mutex mutex;
  std::unordered_map<int, int> wxByDesigned;
  std::unordered_map<int, int> designedByWx;
  int nextFree = kHighestWxId;  // numbers above it are all given
};

IdTable& Table() {
  static IdTable table;
  return table;
}

}  // namespace

int WxIdFromDesigned(int designedId) {
  if (designedId < 1 || designedId > kHighestDesignedId) return wxID_ANY;
  IdTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (const auto it = table.wxByDesigned.find(designedId); it != table.wxByDesigned.end()) return it->second;
  int wxId = designedId;
  if (!UsableWxId(wxId) || table.designedByWx.count(wxId) != 0) {
    while (table.nextFree >= 1 && (!UsableWxId(table.nextFree) || table.designedByWx.count(table.nextFree) != 0))
      --table.nextFree;
    // More distinct designed ids than wx numbers: no dialog or menu of this system comes close.
    if (table.nextFree < 1) return wxID_ANY;
    wxId = table.nextFree;
  }
  table.wxByDesigned.emplace(designedId, wxId);
  table.designedByWx.emplace(wxId, designedId);
  return wxId;
}

int DesignedIdFromWx(int wxId) {
  IdTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto it = table.designedByWx.find(wxId);
  return it == table.designedByWx.end() ? 0 : it->second;
}

}  // namespace platform
