/*
 * Holds an INI file as a list of sections with parallel key and value lists, plus an index from
 * folded section name to position. Load fills both from the profile functions, look-ups go through
 * the index and then scan the keys, and AddSection and AddValue extend the lists. Save joins each
 * pair again and passes all sections on in one call. The index stores positions, so sections may
 * be appended but not removed or reordered without rebuilding it.
 */
#include "hgmsche/core/ini_file.h"

#include <algorithm>

#include "platform/base/last_error.h"
#include "platform/registry/ini_profile.h"

namespace hgmsche {

namespace {

// Only ASCII letters fold: in UTF-8 every byte of a multi-byte character lies above them, so a
// character is never changed half-way.
char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

}  // namespace

bool NamesMatch(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

CIniFile::~CIniFile() {
  if (modified_) Save();
}

void CIniFile::SetPath(const std::string& path) {
  if (!path.empty()) path_ = path;
}

int CIniFile::Load(const std::string& path) {
  modified_ = false;
  SetPath(path);
  std::vector<platform::ProfileSection> loaded;
  loadError_ = platform::GetPrivateProfileSections(path_.c_str(), loaded) ? platform::DWORD{0}
                                                                           : platform::GetLastError();
  sections_.clear();
  sectionIndex_.clear();
  // Keeps one section in the list even for an empty result, so index 0 exists after every load.
  if (loaded.empty()) loaded.emplace_back();
  int lastLength = 0;
  for (const platform::ProfileSection& source : loaded) {
    Section section;
    section.name = source.name;
    lastLength = 0;
    for (const std::string& item : source.items) {
      // Counted before the filter below, so skipped items count too: "a=1" and "bc=2" give 4 + 5 =
      // 9.
      lastLength += static_cast<int>(item.size()) + 1;
      const std::size_t equals = item.find('=');
      // The first '=' splits the item: "a=b=c" becomes key "a" with value "b=c".
      if (item.empty() || equals == std::string::npos) continue;
      section.keys.push_back(item.substr(0, equals));
      section.values.push_back(item.substr(equals + 1));
    }
    // emplace leaves an existing entry alone, so a repeated name still leads to its first section,
    // while the later one stays in the list.
    sectionIndex_.emplace(FoldedName(section.name), static_cast<int>(sections_.size()));
    sections_.push_back(std::move(section));
  }
  return lastLength;
}

int CIniFile::FindSection(std::string_view name) const {
  const auto found = sectionIndex_.find(FoldedName(name));
  return found == sectionIndex_.end() ? -1 : found->second;
}

int CIniFile::FindKey(int section, std::string_view key) const {
  // The -1 of a failed FindSection must not come here: cast to size_t it is out of range, and at()
  // throws.
  const std::vector<std::string>& keys = sections_.at(static_cast<std::size_t>(section)).keys;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (NamesMatch(keys[i], key)) return static_cast<int>(i);
  return -1;
}

std::string CIniFile::GetValue(std::string_view section, std::string_view key) const {
  const int s = FindSection(section);
  if (s < 0) return {};
  const int k = FindKey(s, key);
  if (k < 0) return {};
  return sections_[static_cast<std::size_t>(s)].values[static_cast<std::size_t>(k)];
}

int CIniFile::AddSection(std::string_view name) {
  const int found = FindSection(name);
  if (found >= 0) return found;
  sectionIndex_.emplace(FoldedName(name), static_cast<int>(sections_.size()));
  sections_.push_back(Section{std::string(name), {}, {}});
  return static_cast<int>(sections_.size()) - 1;
}

void CIniFile::AddValue(std::string_view section, std::string_view key, std::string_view value) {
  // The reference holds only until sections_ grows again, so the section is found or made first.
  Section& target = sections_[static_cast<std::size_t>(AddSection(section))];
  target.keys.emplace_back(key);
  target.values.emplace_back(value);
  modified_ = true;
}

int CIniFile::Save() {
  modified_ = false;
  if (sections_.empty()) return 0;
  std::vector<platform::ProfileSection> sections;
  sections.reserve(sections_.size());
  for (const Section& section : sections_) {
    platform::ProfileSection out{section.name, {}};
    out.items.reserve(section.keys.size());
    for (std::size_t i = 0; i < section.keys.size(); ++i)
      out.items.push_back(section.keys[i] + "=" + section.values[i]);
    sections.push_back(std::move(out));
  }
  return platform::WritePrivateProfileSections(sections, path_.c_str());
}

}  // namespace hgmsche
