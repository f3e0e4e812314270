#include "platform/base/string_table.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <vector>

#include "platform/base/last_error.h"

namespace platform {

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::span<const StringTableEntry>> tables;
};

// Built on first use: generated tables register from static initialisers in any order.
Registry& Tables() {
  static Registry* registry = new Registry;  // lookups may run from static destructors
  return *registry;
}

}  // namespace

bool RegisterStringTable(const StringTableEntry* entries, std::size_t count) {
  if (!entries || count == 0) return true;
  Registry& registry = Tables();
  std::lock_guard lock(registry.mutex);
  registry.tables.emplace_back(entries, count);
  return true;
}

std::string LoadResString(UINT id) {
  Registry& registry = Tables();
  std::lock_guard lock(registry.mutex);
  for (const auto& table : registry.tables) {
    const auto found =
        std::lower_bound(table.begin(), table.end(), id,
                         [](const StringTableEntry& entry, UINT key) { return entry.id < key; });
    if (found != table.end() && found->id == id) return std::string(found->text, found->length);
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return {};
}

}  // namespace platform
