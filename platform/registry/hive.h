#pragma once
// One hive in memory: a tree of keys, each with typed values. Names are found without regard to
// case and stored with the case they were first written with.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace platform::registry_detail {

// Keys nest at most this deep, as on Windows: a deeper path read from a file is damage, so the
// recursive walks over the tree stay shallow whatever the file holds.
constexpr std::size_t kMaxKeyDepth = 512;

struct HiveValue {
  std::string name;  // empty: the key's default value
  DWORD type = 0;
  std::string data;  // the bytes as stored
};

struct HiveKey {
  std::string name;
  std::vector<HiveValue> values;  // in the order they were first written
  std::vector<HiveKey> subkeys;   // in enumeration order (NameLess)

  HiveKey* FindSubkey(std::string_view subkeyName);
  // The subkey of that name, appended in order when missing (created tells which).
  HiveKey& ObtainSubkey(std::string_view subkeyName, bool& created);
  bool RemoveSubkey(std::string_view subkeyName);

  HiveValue* FindValue(std::string_view valueName);
  // Replaces the value's type and data, keeping its place; appends a new value otherwise.
  void SetValue(std::string_view valueName, DWORD type, std::string data);
  bool RemoveValue(std::string_view valueName);
};

// "Software\Brindlecot\x" -> {"Software", "Brindlecot", "x"}; empty components are skipped.
std::vector<std::string> SplitKeyPath(std::string_view path);

// The key at path below root, or null.
HiveKey* FindKey(HiveKey& root, const std::vector<std::string>& path);

}  // namespace platform::registry_detail
