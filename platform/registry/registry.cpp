/*
 * Serves the registry calls from hive files, one for each root key. A handle is a number that
 * openKeys maps to a hive, a path of names and the rights asked for; each call that works on a key
 * resolves the handle and then walks the path again in the hive as it is at that moment. Queries
 * reach the tree through ReadKey, while changes run as a callback inside HiveFile::Modify, which
 * sets changed only when something really differs. RegistryReadBatch lets a run of reads on one
 * thread share a batch number and its file lookups.
 */
#include "platform/registry/registry.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/registry/hive.h"
#include "platform/registry/hive_file.h"

namespace platform {

using registry_detail::FindKey;
using registry_detail::HiveFile;
using registry_detail::HiveKey;
using registry_detail::HiveValue;
using registry_detail::SplitKeyPath;

namespace {

enum class HiveId { ClassesRoot, CurrentUser, LocalMachine, Users };

// Holds names from the hive's root down, not a pointer into the tree, so a key deleted while open
// shows up as ERROR_KEY_DELETED instead of a dangling pointer. An empty path is the root itself.
struct OpenKey {
  HiveId hive = HiveId::CurrentUser;
  std::vector<std::string> path;
  REGSAM access = 0;
};

// Every call holds this lock for its whole run: the handle table and the hives in memory are
// shared by the threads of the process.
std::mutex registryMutex;
std::map<std::uintptr_t, OpenKey> openKeys;
// Values go up by 4 and a closed one is not handed out again, so a stale handle fails to resolve
// instead of naming some later key.
std::uintptr_t nextHandle = 0x1000;
// Keyed by the full path of the file. No entry is erased and each HiveFile sits behind its own
// pointer, so the references LookUpFileOf returns and the pointers in batchFiles stay good as the
// map grows.
std::map<std::string, std::unique_ptr<HiveFile>> hiveFiles;

// The read batch of this thread (0: none), and the hive files it looked up. Numbers are never
// reused, so a hive checked in another thread's batch is checked again in this one.
std::atomic<std::uint64_t> lastBatch{0};
// Counts nested batches on this thread. Being thread-local, it and the two below are used by the
// batch constructor and destructor without registryMutex.
thread_local unsigned batchDepth = 0;
thread_local std::uint64_t currentBatch = 0;
// One slot for each HiveId, indexed by its numeric value; a new HiveId needs a larger array.
thread_local std::array<HiveFile*, 4> batchFiles{};

std::uintptr_t HandleValue(HKEY key) { return reinterpret_cast<std::uintptr_t>(key); }

HiveFile& LookUpFileOf(HiveId hive);

// The hive's file is looked up each time outside a batch, so a change of the state root takes
// effect at once.
HiveFile& FileOf(HiveId hive) {
  if (currentBatch == 0) return LookUpFileOf(hive);
  // Inside a batch the first lookup is kept, so a change of the state root is seen only by the
  // next batch.
  HiveFile*& kept = batchFiles[static_cast<std::size_t>(hive)];
  if (kept == nullptr) kept = &LookUpFileOf(hive);
  return *kept;
}

HiveFile& LookUpFileOf(HiveId hive) {
  const bool user = hive == HiveId::CurrentUser;
  const std::string folder = user ? UserConfigDir() : MachineStateDir();
  const char* name = hive == HiveId::ClassesRoot    ? "HKEY_CLASSES_ROOT"
                     : hive == HiveId::CurrentUser  ? "HKEY_CURRENT_USER"
                     : hive == HiveId::LocalMachine ? "HKEY_LOCAL_MACHINE"
                                                    : "HKEY_USERS";
  const std::string path = folder + "/" + name + ".hive";
  std::unique_ptr<HiveFile>& file = hiveFiles[path];
  // The user's settings hold scrambled passwords: private to the user.
  if (!file) file = std::make_unique<HiveFile>(path, user ? 0600 : 0644, user ? 0700 : 0755);
  return *file;
}

// The four predefined keys have no table entry: they resolve to an empty path with full access.
// The result is a copy, so later changes to openKeys do not touch it.
LONG Resolve(HKEY key, OpenKey& out) {
  switch (HandleValue(key)) {
    case 0x80000000: out = OpenKey{HiveId::ClassesRoot, {}, KEY_ALL_ACCESS}; return ERROR_SUCCESS;
    case 0x80000001: out = OpenKey{HiveId::CurrentUser, {}, KEY_ALL_ACCESS}; return ERROR_SUCCESS;
    case 0x80000002: out = OpenKey{HiveId::LocalMachine, {}, KEY_ALL_ACCESS}; return ERROR_SUCCESS;
    case 0x80000003: out = OpenKey{HiveId::Users, {}, KEY_ALL_ACCESS}; return ERROR_SUCCESS;
    default: break;
  }
  const auto found = openKeys.find(HandleValue(key));
  if (found == openKeys.end()) return ERROR_INVALID_HANDLE;
  out = found->second;
  return ERROR_SUCCESS;
}

// Resolves key and checks that it was opened with the rights the call needs.
LONG ResolveFor(HKEY key, REGSAM needed, OpenKey& out) {
  if (const LONG error = Resolve(key, out)) return error;
  // Every needed bit must be present; needed 0 passes for any handle that resolves.
  return (out.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The key an open handle names, in the hive as it is now.
LONG ReadKey(const OpenKey& open, HiveKey*& key) {
  // The key handed back points into the hive in memory, so it may be used only while registryMutex
  // is held.
  HiveKey* root = nullptr;
  if (const DWORD error = FileOf(open.hive).Read(root, currentBatch)) return static_cast<LONG>(error);
  key = FindKey(*root, open.path);
  return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// A null subKey counts as an empty one. When it has no components the result is open.path itself,
// a case RegDeleteKey and RegDeleteTree treat specially.
std::vector<std::string> Below(const OpenKey& open, const char* subKey) {
  std::vector<std::string> path = open.path;
  for (std::string& component : SplitKeyPath(subKey ? subKey : ""))
    path.push_back(std::move(component));
  return path;
}

// The caller must hold registryMutex, since both the counter and the table change here.
HKEY NewHandle(OpenKey open) {
  const std::uintptr_t value = nextHandle;
  nextHandle += 4;
  openKeys.emplace(value, std::move(open));
  return reinterpret_cast<HKEY>(value);
}

// Copies stored bytes out with the size-probe and too-small-buffer rules of value queries.
LONG CopyData(const std::string& stored, BYTE* data, DWORD* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  if (!size) return ERROR_SUCCESS;
  // With 4 bytes stored, null data reports 4 and succeeds; a buffer of 2 reports 4 with
  // ERROR_MORE_DATA and gets no bytes; a buffer of 4 or more is filled and *size becomes 4. No NUL
  // is added.
  const DWORD needed = static_cast<DWORD>(stored.size());
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) std::memcpy(data, stored.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

// Going in, *nameSize counts room for the NUL; coming out it does not. "Run" needs 4 and returns
// 3. When the buffer is too small *nameSize stays as it was, so the length needed has to come from
// RegQueryInfoKey.
LONG CopyName(const std::string& stored, char* name, DWORD* nameSize) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  if (stored.size() >= *nameSize) return ERROR_MORE_DATA;
  std::memcpy(name, stored.c_str(), stored.size() + 1);
  *nameSize = static_cast<DWORD>(stored.size());
  return ERROR_SUCCESS;
}

}  // namespace

RegistryReadBatch::RegistryReadBatch() {
  // Only the outermost batch takes a new number and empties the slots; a nested one shares both
  // with it.
  if (batchDepth++ == 0) {
    currentBatch = ++lastBatch;
    batchFiles = {};
  }
}

RegistryReadBatch::~RegistryReadBatch() {
  // The slots may keep their pointers: FileOf ignores them while currentBatch is 0, and the next
  // outermost batch clears them. A batch must end on the thread that began it, as the counters
  // belong to that thread.
  if (--batchDepth == 0) currentBatch = 0;
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, REGSAM access, HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(registryMutex);
  OpenKey base;
  const bool hasSubKey = !SplitKeyPath(subKey ? subKey : "").empty();
  // The right to create is asked for even if the subkey turns out to exist. Without a subkey the
  // call just opens the base key again with the new access, which needs no right.
  if (const LONG error = ResolveFor(key, hasSubKey ? REGSAM{KEY_CREATE_SUB_KEY} : REGSAM{0}, base))
    return error;
  OpenKey opened{base.hive, Below(base, subKey), access};
  // A deeper key could be written but not read back.
  if (opened.path.size() > registry_detail::kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  // An existing key opens without the hive's lock, so it opens in a hive we may not write.
  HiveKey* existing = nullptr;
  // Any failure here, not only a missing key, goes on to Modify, which then returns its own error.
  if (ReadKey(opened, existing) == ERROR_SUCCESS) {
    if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
    *result = NewHandle(std::move(opened));
    return ERROR_SUCCESS;
  }
  bool created = false;
  const DWORD error = FileOf(base.hive).Modify([&](HiveKey& root, bool& changed) -> DWORD {
    // Looked up afresh from the root Modify passes in, because that is the tree to be changed.
    HiveKey* parent = FindKey(root, base.path);
    if (!parent) return ERROR_KEY_DELETED;
    // With base path {A} and subkey components B and C, i runs over 1 and 2, so A itself is never
    // created here. If all of them exist by now, created stays false and the key is reported as
    // opened.
    for (std::size_t i = base.path.size(); i < opened.path.size(); ++i) {
      bool made = false;
      parent = &parent->ObtainSubkey(opened.path[i], made);
      created = created || made;
    }
    changed = created;
    return ERROR_SUCCESS;
  });
  if (error) return static_cast<LONG>(error);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(std::move(opened));
  return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY key, const char* subKey, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(registryMutex);
  OpenKey base;
  // Opening asks for no right on the base handle, and the new handle gets the access asked for
  // even where the base has less.
  if (const LONG error = Resolve(key, base)) return error;
  HiveKey* baseKey = nullptr;
  if (const LONG error = ReadKey(base, baseKey)) return error;
  // A missing subkey gives ERROR_FILE_NOT_FOUND, whereas a base key that has gone gives
  // ERROR_KEY_DELETED from ReadKey above.
  if (!FindKey(*baseKey, SplitKeyPath(subKey ? subKey : ""))) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(OpenKey{base.hive, Below(base, subKey), access});
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard guard(registryMutex);
  // Predefined keys are not in the table; closing one does nothing and it stays usable.
  if (HandleValue(key) >= 0x80000000 && HandleValue(key) <= 0x80000003) return ERROR_SUCCESS;
  return openKeys.erase(HandleValue(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* type, BYTE* data, DWORD* size) {
  std::lock_guard guard(registryMutex);
  OpenKey open;
  if (const LONG error = ResolveFor(key, KEY_QUERY_VALUE, open)) return error;
  HiveKey* found = nullptr;
  if (const LONG error = ReadKey(open, found)) return error;
  const HiveValue* value = found->FindValue(valueName ? valueName : "");
  if (!value) return ERROR_FILE_NOT_FOUND;
  // Set before the data is copied, so the caller learns the type even from a size probe or
  // ERROR_MORE_DATA.
  if (type) *type = value->type;
  return CopyData(value->data, data, size);
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD type, const BYTE* data, DWORD size) {
  // Null data with size 0 is allowed and stores an empty value.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(registryMutex);
  OpenKey open;
  if (const LONG error = ResolveFor(key, KEY_SET_VALUE, open)) return error;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string name = valueName ? valueName : "";
  return static_cast<LONG>(FileOf(open.hive).Modify([&](HiveKey& root, bool& changed) -> DWORD {
    HiveKey* target = FindKey(root, open.path);
    if (!target) return ERROR_KEY_DELETED;
    const HiveValue* existing = target->FindValue(name);
    // Writing the same type and bytes again counts as no change; a different type alone is enough
    // to replace the value.
    changed = !existing || existing->type != type || existing->data != bytes;
    if (changed) target->SetValue(name, type, bytes);
    return ERROR_SUCCESS;
  }));
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
  std::lock_guard guard(registryMutex);
  OpenKey open;
  if (const LONG error = ResolveFor(key, KEY_SET_VALUE, open)) return error;
  const std::string name = valueName ? valueName : "";
  return static_cast<LONG>(FileOf(open.hive).Modify([&](HiveKey& root, bool& changed) -> DWORD {
    HiveKey* target = FindKey(root, open.path);
    if (!target) return ERROR_KEY_DELETED;
    changed = target->RemoveValue(name);
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  }));
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(registryMutex);
  OpenKey open;
  if (const LONG error = Resolve(key, open)) return error;
  const std::vector<std::string> path = Below(open, subKey);
  // Only a predefined key without a subkey gives an empty path: a hive's root cannot be deleted.
  // The check also keeps path.end() - 1 below valid.
  if (path.empty()) return ERROR_ACCESS_DENIED;
  const std::vector<std::string> parentPath(path.begin(), path.end() - 1);
  return static_cast<LONG>(FileOf(open.hive).Modify([&](HiveKey& root, bool& changed) -> DWORD {
    // Tells a base key that has gone from a target that was never there. With an empty subKey the
    // target is the open key itself.
    if (!FindKey(root, open.path)) return ERROR_KEY_DELETED;
    HiveKey* parent = FindKey(root, parentPath);
    HiveKey* target = parent ? parent->FindSubkey(path.back()) : nullptr;
    if (!target) return ERROR_FILE_NOT_FOUND;
    // Values go with the key, but subkeys block the deletion; RegDeleteTree removes a key together
    // with them.
    if (!target->subkeys.empty()) return ERROR_ACCESS_DENIED;
    changed = parent->RemoveSubkey(path.back());
    return ERROR_SUCCESS;
  }));
}

LONG RegDeleteTree(HKEY key, const char* subKey) {
  std::lock_guard guard(registryMutex);
  OpenKey open;
  if (const LONG error = Resolve(key, open)) return error;
  const std::vector<std::string> path = Below(open, subKey);
  // With a subkey named, that key goes with everything below it. Without one the open key is only
  // emptied and stays, so its handle still works. True also means path has a last component to
  // remove.
  const bool wholeKey = path.size() > open.path.size();
  return static_cast<LONG>(FileOf(open.hive).Modify([&](HiveKey& root, bool& changed) -> DWORD {
    HiveKey* base = FindKey(root, open.path);
    if (!base) return ERROR_KEY_DELETED;
    if (!wholeKey) {
      changed = !base->values.empty() || !base->subkeys.empty();
      base->values.clear();
      base->subkeys.clear();
      return ERROR_SUCCESS;
    }
    HiveKey* parent = FindKey(root, std::vector<std::string>(path.begin(), path.end() - 1));
    changed = parent && parent->RemoveSubkey(path.back());
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  }));
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize) {
  std::lock_guard guard(registryMutex);
  OpenKey open;
  if (const LONG error = ResolveFor(key, KEY_ENUMERATE_SUB_KEYS, open)) return error;
  HiveKey* found = nullptr;
  if (const LONG error = ReadKey(open, found)) return error;
  // The index counts in the list as it is at this call, so keys added or removed between calls can
  // make a loop skip or repeat one.
  if (index >= found->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  return CopyName(found->subkeys[index].name, name, nameSize);
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data,
                  DWORD* dataSize) {
  std::lock_guard guard(registryMutex);
  OpenKey open;
  if (const LONG error = ResolveFor(key, KEY_QUERY_VALUE, open)) return error;
  HiveKey* found = nullptr;
  if (const LONG error = ReadKey(open, found)) return error;
  if (index >= found->values.size()) return ERROR_NO_MORE_ITEMS;
  const HiveValue& value = found->values[index];
  // The name comes first: if it does not fit, type and data are left untouched. If only the data
  // does not fit, *nameSize already holds the name's length, so the caller must reset it before
  // trying again.
  if (const LONG error = CopyName(value.name, name, nameSize)) return error;
  if (type) *type = value.type;
  return CopyData(value.data, data, dataSize);
}

LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* values,
                     DWORD* maxValueNameLength, DWORD* maxValueLength) {
  std::lock_guard guard(registryMutex);
  OpenKey open;
  if (const LONG error = ResolveFor(key, KEY_QUERY_VALUE, open)) return error;
  HiveKey* found = nullptr;
  if (const LONG error = ReadKey(open, found)) return error;
  // Name lengths are in bytes without the NUL, so a buffer for RegEnumKeyEx or RegEnumValue needs
  // one more. A key with no entries gives 0.
  DWORD longestSubKey = 0;
  for (const HiveKey& subkey : found->subkeys)
    longestSubKey = std::max(longestSubKey, static_cast<DWORD>(subkey.name.size()));
  DWORD longestName = 0;
  DWORD longestData = 0;
  for (const HiveValue& value : found->values) {
    longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
    longestData = std::max(longestData, static_cast<DWORD>(value.data.size()));
  }
  if (subKeys) *subKeys = static_cast<DWORD>(found->subkeys.size());
  if (maxSubKeyLength) *maxSubKeyLength = longestSubKey;
  if (values) *values = static_cast<DWORD>(found->values.size());
  if (maxValueNameLength) *maxValueNameLength = longestName;
  if (maxValueLength) *maxValueLength = longestData;
  return ERROR_SUCCESS;
}

// Checks that the handle resolves and does nothing else.
LONG RegFlushKey(HKEY key) {
  std::lock_guard guard(registryMutex);
  OpenKey open;
  return Resolve(key, open);
}

}  // namespace platform
