/*
 * Moves key/value entries between memory and a file or memory block, holding each section as two
 * arrays in which keys[i] belongs to values[i]. m_listMode picks the dialect: loading may switch
 * it off, and Save follows it. m_modified ties the steps together: AddValue sets it, a load, a
 * finished save or a deletion clears it, and the destructor writes only while it is set. Lookups
 * scan from the front, so AddValue passes over the section names but not over the keys.
 */
#include "common/ini_file.h"

#include <algorithm>

#include "common/files_block.h"
#include "common/stored_file_writer.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/registry/ini_profile.h"
#include "platform/registry/name_case.h"

using platform::BOOL;
using platform::DWORD;
using platform::FALSE;
using platform::TRUE;

namespace {

constexpr std::string_view kListSection = "Files";

bool NamesEqual(std::string_view a, std::string_view b) {
  return platform::registry_detail::NamesEqual(a, b);
}

}  // namespace

CIniFile::CIniFile(BOOL listMode) : m_listMode(listMode) {}

CIniFile::CIniFile(std::string_view path, BOOL listMode) : m_listMode(listMode) {
  SetPath(path);
  Reload();
}

CIniFile::~CIniFile() {
  if (m_modified) Save();
}

void CIniFile::SetPath(std::string_view path) {
  // An empty path leaves the earlier one in place, so Load("") reads the current file again.
  if (!path.empty()) m_path = std::string(path);
}

void CIniFile::Reload() {
  if (!m_path.empty()) Load(m_path);
}

BOOL CIniFile::Load(std::string_view path) {
  // Unsaved changes are dropped here; otherwise the destructor could write to the newly set path.
  m_modified = FALSE;
  SetPath(path);
  m_sections.clear();
  std::string bytes;
  // The sections are already cleared, so a failed read leaves the store empty rather than holding
  // the previous file's entries.
  if (!platform::ReadWholeFile(m_path, bytes) || bytes.empty()) return FALSE;
  // Nothing sets the mode back to list: once INI text was met, later loads and saves use the
  // profile functions.
  if (m_listMode && IsIniTextFilesBlock(bytes)) m_listMode = FALSE;
  if (!m_listMode) return LoadProfile();
  TakeListEntries(bytes);
  return TRUE;
}

BOOL CIniFile::LoadProfile() {
  // One read of the file for all sections: asking for each in turn would read it once per
  // section.
  std::vector<platform::ProfileSection> sections;
  platform::GetPrivateProfileSections(m_path.c_str(), sections);
  // A file without sections still gives one nameless, empty section.
  if (sections.empty()) sections.emplace_back();
  for (platform::ProfileSection& read : sections) {
    Section& section = m_sections.emplace_back();
    section.name = std::move(read.name);
    for (const std::string& item : read.items) {
      const auto equals = item.find('=');
      // A line without '=' is skipped and never enters the store. The first '=' splits the others:
      // "a=b=c" gives key "a" and value "b=c".
      if (equals == std::string::npos) continue;
      section.keys.push_back(item.substr(0, equals));
      section.values.push_back(item.substr(equals + 1));
    }
  }
  return TRUE;
}

void CIniFile::TakeListEntries(std::string_view bytes) {
  m_sections.clear();
  Section& section = m_sections.emplace_back();
  section.name = kListSection;
  for (auto& [key, value] : ParseFilesBlock(bytes)) {
    section.keys.push_back(std::move(key));
    section.values.push_back(std::move(value));
  }
}

BOOL CIniFile::Save() {
  if (m_path.empty()) return FALSE;
  BOOL saved = FALSE;
  if (m_listMode) {
    std::string bytes;
    for (const Section& section : m_sections)
      for (std::size_t i = 0; i < section.keys.size(); ++i)
        bytes += section.keys[i] + '|' + section.values[i] + '\0';
    // One more NUL closes the list after the last entry's own: key "a" with value "1" is written
    // as a|1, NUL, NUL. Section names are not written in this form.
    bytes += '\0';
    saved = WriteStoredFile(m_path, bytes);
  } else {
    saved = SaveProfile();
  }
  // A failed write leaves the flag set, so the destructor tries once more.
  if (saved) m_modified = FALSE;
  return saved;
}

BOOL CIniFile::SaveProfile() {
  // All sections in one write of the file, so a failure keeps the old file whole.
  std::vector<platform::ProfileSection> sections;
  for (const Section& section : m_sections) {
    // Leaves out the nameless section LoadProfile makes for a file without sections.
    if (section.name.empty()) continue;
    platform::ProfileSection& written = sections.emplace_back();
    written.name = section.name;
    for (std::size_t i = 0; i < section.keys.size(); ++i) written.items.push_back(section.keys[i] + '=' + section.values[i]);
  }
  return platform::WritePrivateProfileSections(sections, m_path.c_str());
}

platform::HGLOBAL CIniFile::SaveToMemory(DWORD& length) {
  length = 0;
  if (m_path.empty()) return nullptr;
  // Written straight into the block, measured first: a run's list holds an entry for every file,
  // and building it in a growing string first faulted in fresh memory about three times its size.
  std::size_t size = 0;
  for (const Section& section : m_sections) {
    // The 2 counts the '|' and the NUL of an entry, and the increment below counts the section's
    // closing NUL: "a" and "1" take 4 bytes, their section 5. This sum must match the copy loop
    // exactly, or the loop runs past the block.
    for (std::size_t i = 0; i < section.keys.size(); ++i) size += section.keys[i].size() + section.values[i].size() + 2;
    ++size;
  }
  const platform::HGLOBAL block = platform::GlobalAlloc(platform::GMEM_MOVEABLE, size);
  auto* memory = static_cast<char*>(block ? platform::GlobalLock(block) : nullptr);
  if (!memory) {
    platform::GlobalFree(block);
    return nullptr;
  }
  char* out = memory;
  for (const Section& section : m_sections) {
    for (std::size_t i = 0; i < section.keys.size(); ++i) {
      out = std::copy(section.keys[i].begin(), section.keys[i].end(), out);
      *out++ = '|';
      out = std::copy(section.values[i].begin(), section.values[i].end(), out);
      *out++ = '\0';
    }
    *out++ = '\0';
  }
  platform::GlobalUnlock(block);
  length = static_cast<DWORD>(size);
  // Handing out the block counts as saving: the destructor then writes no file unless AddValue is
  // called again.
  m_modified = FALSE;
  return block;
}

DWORD CIniFile::LoadFromMemory(platform::HGLOBAL block, DWORD length) {
  m_modified = FALSE;
  if (length == 0) return 0;
  const void* memory = block ? platform::GlobalLock(block) : nullptr;
  if (!memory) return 0;
  // The smaller size bounds the copy, so a length beyond the block reads nothing outside it.
  // Having its own copy lets the block be unlocked before parsing.
  const std::string bytes(static_cast<const char*>(memory),
                          std::min<std::size_t>(length, platform::GlobalSize(block)));
  platform::GlobalUnlock(block);
  // Only the mode of a later Save changes here; the entries go through TakeListEntries in both
  // cases.
  if (m_listMode && IsIniTextFilesBlock(bytes)) m_listMode = FALSE;
  TakeListEntries(bytes);
  return length;
}

int CIniFile::DeleteFile() {
  // Cleared before the attempt, so the destructor does not write the file anew. The entries stay
  // in memory.
  m_modified = FALSE;
  if (m_path.empty()) return -1;
  return platform::DeleteFile(m_path) ? 0 : -1;
}

int CIniFile::FindSection(std::string_view name) const {
  for (std::size_t i = 0; i < m_sections.size(); ++i)
    if (NamesEqual(m_sections[i].name, name)) return static_cast<int>(i);
  return -1;
}

int CIniFile::FindKey(int section, std::string_view key) const {
  // Accepts the -1 of a failed FindSection, so GetValue can pass that result on unchecked.
  if (section < 0 || static_cast<std::size_t>(section) >= m_sections.size()) return -1;
  const std::vector<std::string>& keys = m_sections[static_cast<std::size_t>(section)].keys;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (NamesEqual(keys[i], key)) return static_cast<int>(i);
  return -1;
}

int CIniFile::AddSection(std::string_view name) {
  m_sections.push_back(Section{std::string(name), {}, {}});
  // Uses up the room ReserveValues asked for before this section existed; zeroing the count keeps
  // it from being applied twice.
  if (m_reservedCount > 0 && NamesEqual(m_reservedSection, name)) {
    m_sections.back().keys.reserve(m_reservedCount);
    m_sections.back().values.reserve(m_reservedCount);
    m_reservedCount = 0;
  }
  return static_cast<int>(m_sections.size() - 1);
}

void CIniFile::ReserveValues(std::string_view sectionName, std::size_t count) {
  const int index = FindSection(sectionName);
  if (index < 0) {
    // One request is remembered at a time: asking for another missing section replaces it.
    m_reservedSection = sectionName;
    m_reservedCount = count;
    return;
  }
  Section& section = m_sections[static_cast<std::size_t>(index)];
  // reserve takes a total, not an increase: with 3 entries held and 5 more expected it must be
  // given 8.
  section.keys.reserve(section.keys.size() + count);
  section.values.reserve(section.values.size() + count);
}

void CIniFile::AddValue(std::string_view sectionName, std::string_view key,
                        std::string_view value) {
  int index = FindSection(sectionName);
  if (index < 0) index = AddSection(sectionName);
  // Taken only after AddSection, whose push_back may move the sections and leave an earlier
  // reference dangling.
  Section& section = m_sections[static_cast<std::size_t>(index)];
  section.keys.emplace_back(key);
  section.values.emplace_back(value);
  m_modified = TRUE;
}

std::string CIniFile::GetValue(std::string_view sectionName, std::string_view key) const {
  const int section = FindSection(sectionName);
  const int index = FindKey(section, key);
  // Covers a missing section too, as FindKey then gives -1, so both indexes below are valid.
  if (index < 0) return {};
  return m_sections[static_cast<std::size_t>(section)].values[static_cast<std::size_t>(index)];
}
