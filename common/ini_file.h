#pragma once
// A small store of named sections of key/value entries, read from and written to two file
// dialects: the list form of incremental and differential backups (one section "Files", see
// files_block.h) and ordinary INI text read and written through the profile functions. An
// object starts in list mode and turns to profile mode when its file or block begins with
// "[Files]". Keys are not unique: AddValue appends, lookups find the first match; names compare
// without regard to case. A modified object saves itself when destroyed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

class CIniFile {
 public:
  struct Section {
    std::string name;
    std::vector<std::string> keys;  // parallel to values
    std::vector<std::string> values;
  };

  explicit CIniFile(platform::BOOL listMode);
  // Loads the file at once when the path is not empty.
  CIniFile(std::string_view path, platform::BOOL listMode);
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;
  virtual ~CIniFile();

  // Reads the file; 0 when it is missing, empty, unreadable or shorter than its size (nothing
  // is loaded then), else 1. The path is kept either way.
  platform::BOOL Load(std::string_view path);
  void Reload();
  // Replaces the file with all sections in the object's mode; the old file stays when the write
  // fails (FALSE, still modified). FALSE without a path.
  platform::BOOL Save();
  // All entries in list form in a new moveable block the caller frees; null without a path.
  platform::HGLOBAL SaveToMemory(platform::DWORD& length);
  // Reads a block of either form into the one section "Files"; returns the length, 0 for none.
  platform::DWORD LoadFromMemory(platform::HGLOBAL block, platform::DWORD length);
  void SetPath(std::string_view path);
  const std::string& GetPath() const { return m_path; }
  // Deletes the file; 0 when it was deleted, -1 otherwise (or without a path).
  int DeleteFile();
  // Forgets the changes, so the object is not saved when destroyed.
  void DiscardChanges() { m_modified = platform::FALSE; }

  int FindSection(std::string_view name) const;
  int FindKey(int section, std::string_view key) const;
  // Appends a section and returns its index; for names FindSection did not find.
  int AddSection(std::string_view name);
  void AddValue(std::string_view section, std::string_view key, std::string_view value);
  // Room for `count` more entries of the section, now or once AddValue makes it: a long run of
  // AddValue then moves no entry to a larger array.
  void ReserveValues(std::string_view section, std::size_t count);
  // The value of the first matching key; "" when the section or key is missing.
  std::string GetValue(std::string_view section, std::string_view key) const;

  const std::vector<Section>& Sections() const { return m_sections; }
  platform::BOOL IsModified() const { return m_modified; }
  platform::BOOL IsListMode() const { return m_listMode; }

 private:
  platform::BOOL LoadProfile();
  platform::BOOL SaveProfile();
  void TakeListEntries(std::string_view bytes);

  platform::BOOL m_modified = platform::FALSE;
  platform::BOOL m_listMode;
  std::string m_path;
  std::vector<Section> m_sections;
  // The room ReserveValues asked for a section not made yet.
  std::string m_reservedSection;
  std::size_t m_reservedCount = 0;
};
