#pragma once
// A profile (INI) file as lines, read and edited with the rules of the Windows profile
// functions. Lines that an edit does not touch keep their bytes, comments and order.
//
// Reading rules: a line whose first non-blank character is '[' starts a section named by the
// text up to ']' (blanks around it dropped); ';' starts a comment; a line with '=' in a section
// is an entry, its key the text before the first '=' and its value the text after it, both
// without surrounding blanks. Sections and keys match without regard to case; when a name occurs
// twice, the first one counts. Lines above the first section belong to none.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/ini_profile.h"

namespace platform::registry_detail {

class IniDocument {
 public:
  explicit IniDocument(std::string_view text);
  std::string Text() const;

  // Each section name once, in file order.
  std::vector<std::string> SectionNames() const;
  bool HasSection(std::string_view section) const;
  // The keys of the section's entries, in file order.
  std::vector<std::string> KeyNames(std::string_view section) const;
  // The value of the first matching entry, blanks trimmed (quotes kept), or nothing.
  std::optional<std::string> FindValue(std::string_view section, std::string_view key) const;
  // The section's lines as "key=value" items (other non-comment lines as they stand).
  std::vector<std::string> SectionItems(std::string_view section) const;

  using Section = ProfileSection;  // items as SectionItems gives them
  // Every section name once, in file order, with the items of its first occurrence (as
  // SectionNames and SectionItems give them), in one pass over the lines.
  std::vector<Section> Sections() const;

  // Each edit returns whether the text changed.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  bool ReplaceSection(std::string_view section, const std::vector<std::string>& lines);
  // ReplaceSection for each section in order (items as the section's new lines), in one pass
  // over the file whatever the number of sections.
  bool ReplaceSections(const std::vector<Section>& sections);

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", or "" for a last line without one
  };
  struct Range {
    std::size_t header;  // index of the section line
    std::size_t end;     // index after its last line
  };

  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindEntry(const Range& range, std::string_view key) const;
  // Where a new line of the section goes: after its last non-blank line.
  std::size_t InsertionPoint(const Range& range) const;
  void InsertLines(std::size_t at, const std::vector<std::string>& texts);
  void AppendSection(std::string_view section, const std::vector<std::string>& lines);

  std::vector<Line> lines_;
  std::string newline_;  // the file's own line end, for lines we add
};

}  // namespace platform::registry_detail
