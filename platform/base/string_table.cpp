#include "platform/base/string_table.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <vector>

#include "platform/base/last_error.h"

namespace platform {

namespace {

struct Table {
  std::span<const StringTableEntry> entries;
  HINSTANCE module = nullptr;  // set for a shared library's own table
};

struct Registry {
  std::mutex mutex;
  std::vector<Table> tables;
};

const StringTableEntry* Find(std::span<const StringTableEntry> table, UINT id) {
  const auto found = std::lower_bound(table.begin(), table.end(), id,
                                      [](const StringTableEntry& entry, UINT key) { return entry.id < key; });
  return found != table.end() && found->id == id ? &*found : nullptr;
}

// The first table of the module (null: the program's tables) that holds the id.
const StringTableEntry* Lookup(const Registry& registry, HINSTANCE module, UINT id) {
  for (const Table& table : registry.tables) {
    if (table.module != module) continue;
    if (const StringTableEntry* entry = Find(table.entries, id)) return entry;
  }
  return nullptr;
}

// Built on first use: generated tables register from static initialisers in any order.
Registry& Tables() {
  static Registry* registry = new Registry;  // lookups may run from static destructors
  return *registry;
}

}  // namespace

bool RegisterStringTable(const StringTableEntry* entries, std::size_t count) {
  return RegisterModuleStringTable(nullptr, entries, count);
}

bool RegisterModuleStringTable(HINSTANCE module, const StringTableEntry* entries, std::size_t count) {
  if (!entries || count == 0) return true;
  Registry& registry = Tables();
  std::lock_guard lock(registry.mutex);
  registry.tables.push_back({{entries, count}, module});
  return true;
}

std::string LoadResString(UINT id) { return LoadModuleString(nullptr, id); }

std::string LoadModuleString(HINSTANCE module, UINT id) {
  Registry& registry = Tables();
  std::lock_guard lock(registry.mutex);
  const StringTableEntry* entry = module ? Lookup(registry, module, id) : nullptr;
  if (!entry) entry = Lookup(registry, nullptr, id);
  if (entry) return std::string(entry->text, entry->length);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return {};
}

}  // namespace platform
