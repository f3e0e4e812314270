#pragma once
// The scheduler's own INI class, through which the schedule file is read and written. It loads a
// whole file into memory, answers look-ups from memory, collects new values in memory and writes
// them back when it is saved or destroyed: each section it holds replaces that section of the
// file, sections it does not hold stay as they are, and the file is replaced once per save.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/win_types.h"

namespace hgmsche {

class CIniFile {
 public:
  struct Section {
    std::string name;
    std::vector<std::string> keys;  // as loaded: not trimmed, duplicates kept
    std::vector<std::string> values;
  };

  CIniFile() = default;
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;
  // Saves when modified.
  virtual ~CIniFile();

  // An empty path leaves the path as it was.
  void SetPath(const std::string& path);
  const std::string& Path() const { return path_; }

  // Reads the whole file. Returns the length of the last section's content as the profile
  // functions deliver it (its "key=value" items, each with its NUL): 0 when the file names no
  // section or its last section is empty. A missing file loads as one nameless empty section.
  int Load(const std::string& path);
  // ERROR_SUCCESS when the last Load read the file; ERROR_FILE_NOT_FOUND when there was none;
  // otherwise why it could not be read.
  platform::DWORD LoadError() const { return loadError_; }

  // Names match without regard to case; the first match wins. -1 when missing.
  int FindSection(std::string_view name) const;
  int FindKey(int section, std::string_view key) const;
  // Empty when the section or the key is missing.
  std::string GetValue(std::string_view section, std::string_view key) const;

  // The index of the section of that name, appended when there is none.
  int AddSection(std::string_view name);
  // Appends the key and value to the section (made when missing), even when the key is there.
  void AddValue(std::string_view section, std::string_view key, std::string_view value);

  // Writes every section in one replacement of the file; non-zero on success.
  int Save();

  bool IsModified() const { return modified_; }
  const std::vector<Section>& Sections() const { return sections_; }

 private:
  bool modified_ = false;
  std::string path_;
  std::vector<Section> sections_;
  // Section names in one case -> the first section of that name, so that look-ups in files of
  // thousands of sections stay fast.
  std::unordered_map<std::string, int> sectionIndex_;
  platform::DWORD loadError_ = 0;
};

// Compares two names as the schedule file's look-ups do: letters without regard to case.
bool NamesMatch(std::string_view a, std::string_view b);

}  // namespace hgmsche
