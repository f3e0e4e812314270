/*
 * Looks up and edits the in-memory key tree by name. Children are held by value in vectors, so
 * adding or removing one may move its siblings: pointers and references obtained earlier into that
 * vector must not be used afterwards. SplitKeyPath and FindKey together turn a path into a key,
 * one FindSubkey per component.
 */
#include "platform/registry/hive.h"

#include <algorithm>

#include "platform/registry/name_case.h"

namespace platform::registry_detail {

HiveKey* HiveKey::FindSubkey(std::string_view subkeyName) {
  for (HiveKey& key : subkeys)
    if (NamesEqual(key.name, subkeyName)) return &key;
  return nullptr;
}

HiveKey& HiveKey::ObtainSubkey(std::string_view subkeyName, bool& created) {
  if (HiveKey* existing = FindSubkey(subkeyName)) {
    created = false;
    return *existing;
  }
  created = true;
  // The first subkey sorting after the new name marks the place; inserting before it keeps
  // NameLess order, and end() appends.
  const auto place = std::find_if(subkeys.begin(), subkeys.end(), [&](const HiveKey& key) {
    return NameLess(subkeyName, key.name);
  });
  HiveKey fresh;
  fresh.name = std::string(subkeyName);
  return *subkeys.insert(place, std::move(fresh));
}

bool HiveKey::RemoveSubkey(std::string_view subkeyName) {
  const auto found = std::find_if(subkeys.begin(), subkeys.end(), [&](const HiveKey& key) {
    return NamesEqual(key.name, subkeyName);
  });
  if (found == subkeys.end()) return false;
  // The whole subtree goes with it, since a key owns its subkeys.
  subkeys.erase(found);
  return true;
}

HiveValue* HiveKey::FindValue(std::string_view valueName) {
  for (HiveValue& value : values)
    if (NamesEqual(value.name, valueName)) return &value;
  return nullptr;
}

void HiveKey::SetValue(std::string_view valueName, DWORD type, std::string data) {
  if (HiveValue* existing = FindValue(valueName)) {
    // The name is left alone, so it keeps the case it was first written with.
    existing->type = type;
    existing->data = std::move(data);
    return;
  }
  values.push_back(HiveValue{std::string(valueName), type, std::move(data)});
}

bool HiveKey::RemoveValue(std::string_view valueName) {
  const auto found = std::find_if(values.begin(), values.end(), [&](const HiveValue& value) {
    return NamesEqual(value.name, valueName);
  });
  if (found == values.end()) return false;
  values.erase(found);
  return true;
}

std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> components;
  while (!path.empty()) {
    const std::size_t separator = path.find('\\');
    const std::string_view component = path.substr(0, separator);
    // Leading, doubled and trailing separators yield empty components, so "\A\\B\" gives just "A"
    // and "B".
    if (!component.empty()) components.emplace_back(component);
    if (separator == std::string_view::npos) break;
    path.remove_prefix(separator + 1);
  }
  return components;
}

HiveKey* FindKey(HiveKey& root, const std::vector<std::string>& path) {
  // An empty path yields root itself.
  HiveKey* key = &root;
  for (const std::string& component : path) {
    key = key->FindSubkey(component);
    if (!key) return nullptr;
  }
  return key;
}

}  // namespace platform::registry_detail
