/*
 * Reads a template's numbered profile values into three lists of quoted entries. ReadTaskTemplate
 * takes the name from the path, requires a source count above zero and then calls ReadList once
 * per list. The first list that fails ends the reading, and the partly filled result is dropped.
 */
#include "harrowg9/taskimport/task_template.h"

#include <vector>

#include "common/path_helpers.h"
#include "common/path_macros.h"
#include "common/path_parts.h"
#include "platform/registry/ini_profile.h"

namespace harrowg9 {
namespace {

constexpr char kSection[] = "HGM";
constexpr std::size_t kLongestValue = 499;

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  return text;
}

// One list of the template ("INPUT%u" and the like); false when a value is too long. Empty
// values are skipped; a value that names no pattern stands for every file of its folder.
bool ReadList(const std::string& path, const char* countKey, const std::string& key, bool allFiles,
              bool unique, std::string& list) {
  const unsigned count = platform::GetPrivateProfileInt(kSection, countKey, 0, path.c_str());
  // Holds 501 characters, of which the profile call fills at most 500 before the ending null. A
  // value of 499 passes, and a longer one comes back as 500, so the length test below notices it
  // even though it was cut.
  std::vector<char> buffer(kLongestValue + 2);
  for (unsigned i = 0; i < count; ++i) {
    const std::string name = key + std::to_string(i);
    const platform::DWORD length = platform::GetPrivateProfileString(
        kSection, name.c_str(), "", buffer.data(), static_cast<platform::DWORD>(buffer.size()), path.c_str());
    if (length > kLongestValue) return false;
    const std::string value(buffer.data(), length);
    if (value.empty()) continue;
    std::string expanded = ExpandPathMacro(value);
    if (allFiles && expanded.find_first_of("*?") == std::string::npos) AppendPathComponent(expanded, "*.*");
    const std::string entry = expanded.starts_with('"') ? expanded + " " : "\"" + expanded + "\" ";
    // The entry is compared with its quotes and blank, so "C:\Temp" is not mistaken for a part of
    // "C:\Temp2". The comparison is case-sensitive.
    if (unique && list.find(entry) != std::string::npos) continue;
    list += entry;
  }
  list = TrimRight(list);
  return true;
}

}  // namespace

std::optional<TaskTemplate> ReadTaskTemplate(const std::string& path) {
  TaskTemplate result;
  result.name = SplitPathParts(false, path).name;
  if (result.name.empty()) return std::nullopt;
  if (platform::GetPrivateProfileInt(kSection, "INPUT NUMBER", 0, path.c_str()) == 0) return std::nullopt;
  result.includeSubfolders = static_cast<int>(platform::GetPrivateProfileInt(kSection, "SUB FOLDER", 0, path.c_str()));
  // The extra test for empty sources catches a template whose count is above zero but whose values
  // are all empty. Missing include or exclude counts read as 0 and leave those lists empty.
  if (!ReadList(path, "INPUT NUMBER", "INPUT", true, false, result.sources) || result.sources.empty() ||
      !ReadList(path, "INCLUDE NUMBER", "INCLUDE", false, false, result.include) ||
      !ReadList(path, "EXCLUDE FOLDER NUMBER", "EXCLUDE FOLDER", true, true, result.exclude))
    return std::nullopt;
  return result;
}

}  // namespace harrowg9
