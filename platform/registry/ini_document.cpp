/*
 * Splits profile text into lines that keep their own line ends, answers lookups by classifying
 * those lines afresh, and edits by changing the line list, so joining the lines again reproduces
 * untouched ones byte for byte. Single-section calls first locate a section as an index range,
 * then search for an entry or an insertion point inside it. Such a range goes stale once lines are
 * inserted or erased, so each edit finds its own and applies it before anything else moves. The
 * two bulk operations walk the lines once and use folded names in hash tables instead of searching
 * for each section.
 */
#include "platform/registry/ini_document.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/registry/name_case.h"

namespace platform::registry_detail {

namespace {

// The result is a view into the caller's text, so it lives no longer than that text. A CR counts
// as blank because a last line without LF can still carry one.
std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Without a ']' the find gives npos and the rest of the line is the name, so "[App" and "[ App ]
// x" both yield "App". "[]" yields an empty name, which is still a section, unlike nullopt.
std::optional<std::string_view> SectionNameOf(std::string_view line) {
  line = TrimBlanks(line);
  if (!line.starts_with('[')) return std::nullopt;
  line.remove_prefix(1);
  return TrimBlanks(line.substr(0, line.find(']')));
}

bool IsComment(std::string_view line) { return TrimBlanks(line).starts_with(';'); }

// Both views point into the line they were read from and dangle once that line's text is replaced.
struct Entry {
  std::string_view key;
  std::string_view value;
};

// Comments and section lines are ruled out first, since ";a=1" and "[a=b]" also contain '='. The
// split is at the first '=': "a = b = c" gives key "a" and value "b = c".
std::optional<Entry> EntryOf(std::string_view line) {
  if (IsComment(line) || SectionNameOf(line)) return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Entry{TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

// A line of a section as an item: "key=value" for an entry, other text as it stands; nothing for
// blank and comment lines.
std::optional<std::string> ItemOf(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  if (text.empty() || IsComment(text)) return std::nullopt;
  if (const std::optional<Entry> entry = EntryOf(text)) return std::string(entry->key) + "=" + std::string(entry->value);
  return std::string(text);
}

}  // namespace

// "a\r\nb" becomes the lines {"a", CRLF} and {"b", ""}. Text that ends in a line end produces no
// extra empty line after it.
IniDocument::IniDocument(std::string_view text) {
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
      lines_.push_back(Line{std::string(text), ""});
      break;
    }
    const bool crlf = newline > 0 && text[newline - 1] == '\r';
    const std::size_t length = crlf ? newline - 1 : newline;
    lines_.push_back(Line{std::string(text.substr(0, length)), crlf ? "\r\n" : "\n"});
    // The first line end met decides the one used for added lines, even when the file mixes both
    // kinds.
    if (newline_.empty()) newline_ = crlf ? "\r\n" : "\n";
    text.remove_prefix(newline + 1);
  }
  // Reached when the text is empty or a single line without an end; added lines then get the
  // Windows line end.
  if (newline_.empty()) newline_ = "\r\n";
}

std::string IniDocument::Text() const {
  std::string text;
  for (const Line& line : lines_) text += line.text + line.end;
  return text;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (Section& section : Sections()) names.push_back(std::move(section.name));
  return names;
}

std::vector<IniDocument::Section> IniDocument::Sections() const {
  std::vector<Section> sections;
  std::unordered_set<std::string> seen;
  // The section whose lines are being read; null inside a repeated one, which only its first
  // occurrence speaks for.
  Section* current = nullptr;
  for (const Line& line : lines_) {
    if (const std::optional<std::string_view> name = SectionNameOf(line.text)) {
      // Growing the vector may move its elements, but current is reassigned in the same step, so
      // no pointer from before the growth is used.
      current = seen.insert(FoldNameCase(*name)).second ? &sections.emplace_back(Section{std::string(*name), {}})
                                                        : nullptr;
      continue;
    }
    // Also skips lines above the first section, while current is still null.
    if (!current) continue;
    if (std::optional<std::string> item = ItemOf(line.text)) current->items.push_back(std::move(*item));
  }
  return sections;
}

bool IniDocument::HasSection(std::string_view section) const {
  return FindSection(section).has_value();
}

// A key that occurs twice in the section is listed twice.
std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> keys;
  if (const std::optional<Range> range = FindSection(section))
    for (std::size_t i = range->header + 1; i < range->end; ++i)
      if (const std::optional<Entry> entry = EntryOf(lines_[i].text)) keys.emplace_back(entry->key);
  return keys;
}

std::optional<std::string> IniDocument::FindValue(std::string_view section,
                                                  std::string_view key) const {
  const std::optional<Range> range = FindSection(section);
  if (!range) return std::nullopt;
  const std::optional<std::size_t> index = FindEntry(*range, key);
  if (!index) return std::nullopt;
  // FindEntry returns only indexes of lines that EntryOf accepts, so the dereference needs no
  // check.
  return std::string(EntryOf(lines_[*index].text)->value);
}

std::vector<std::string> IniDocument::SectionItems(std::string_view section) const {
  std::vector<std::string> items;
  const std::optional<Range> range = FindSection(section);
  if (!range) return items;
  for (std::size_t i = range->header + 1; i < range->end; ++i)
    if (std::optional<std::string> item = ItemOf(lines_[i].text)) items.push_back(std::move(*item));
  return items;
}

// An existing entry is rewritten in place without blanks around '=' and keeps its line end.
// Setting "a = 1" to "1" therefore reports a change, because the line becomes "a=1".
bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::optional<Range> range = FindSection(section);
  if (!range) {
    AppendSection(section, {std::string(key) + "=" + std::string(value)});
    return true;
  }
  if (const std::optional<std::size_t> index = FindEntry(*range, key)) {
    // The key keeps the spelling the file has.
    std::string text = std::string(EntryOf(lines_[*index].text)->key) + "=" + std::string(value);
    if (text == lines_[*index].text) return false;
    lines_[*index].text = std::move(text);
    return true;
  }
  InsertLines(InsertionPoint(*range), {std::string(key) + "=" + std::string(value)});
  return true;
}

// Removes the first match alone; a later line with the same key stays and is the one found from
// then on.
bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  const std::optional<Range> range = FindSection(section);
  if (!range) return false;
  const std::optional<std::size_t> index = FindEntry(*range, key);
  if (!index) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
  return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
  const std::optional<Range> range = FindSection(section);
  if (!range) return false;
  // The range is half-open and runs up to the next section line, so comments and blank lines
  // before that line go too.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
  return true;
}

bool IniDocument::ReplaceSection(std::string_view section, const std::vector<std::string>& lines) {
  const std::optional<Range> range = FindSection(section);
  if (!range) {
    AppendSection(section, lines);
    return true;
  }
  // Blank lines that part this section from the next one stay.
  const std::size_t bodyEnd = InsertionPoint(*range);
  std::vector<std::string> current;
  for (std::size_t i = range->header + 1; i < bodyEnd; ++i) current.push_back(lines_[i].text);
  // Raw lines are compared, so a difference in spacing or a comment missing from the new lines
  // counts as a change.
  if (current == lines) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header + 1),
               lines_.begin() + static_cast<std::ptrdiff_t>(bodyEnd));
  // The erase began after the header, so the header's index still holds here.
  InsertLines(range->header + 1, lines);
  return true;
}

bool IniDocument::ReplaceSections(const std::vector<Section>& sections) {
  // The last of two equal names wins, as when each replaced the section in turn.
  std::unordered_map<std::string, const Section*> replacements;
  // Keeps the first occurrence of each name, which fixes the order and spelling of appended
  // sections, while the map points to the last one's items. Given App with "a=1" and then APP with
  // "b=2", a file lacking both gains "[App]" with "b=2".
  std::vector<const Section*> order;
  for (const Section& section : sections) {
    const std::string folded = FoldNameCase(TrimBlanks(section.name));
    const auto [at, added] = replacements.emplace(folded, &section);
    if (added) {
      order.push_back(&section);
    } else {
      at->second = &section;
    }
  }
  const std::string before = Text();
  std::vector<Line> lines;
  lines.reserve(lines_.size());
  const auto addLine = [&](std::string text) {
    // A copied last line of the file may have no end; without this the new text would run on in
    // the same line.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = newline_;
    lines.push_back(Line{std::move(text), newline_});
  };
  std::unordered_map<std::string, bool> placed;
  for (std::size_t i = 0; i < lines_.size();) {
    const std::optional<std::string_view> name = SectionNameOf(lines_[i].text);
    const std::string folded = name ? FoldNameCase(*name) : std::string();
    // Lines that are no section header skip the lookup, since their empty folded name would match
    // a replacement for a section with an empty name.
    const auto replacement = name ? replacements.find(folded) : replacements.end();
    // The name is marked as placed only when a replacement exists for it. A repeated section in
    // the file fails the emplace and is copied unchanged, line by line.
    if (replacement == replacements.end() || !placed.emplace(folded, true).second) {
      lines.push_back(lines_[i++]);
      continue;
    }
    std::size_t end = i + 1;
    while (end < lines_.size() && !SectionNameOf(lines_[end].text)) ++end;
    // Blank lines that part this section from the next one stay.
    const std::size_t bodyEnd = InsertionPoint(Range{i, end});
    // The header is copied as it stands, keeping its spelling and anything after the ']'.
    lines.push_back(lines_[i]);
    for (const std::string& text : replacement->second->items) addLine(text);
    for (std::size_t blank = bodyEnd; blank < end; ++blank) lines.push_back(lines_[blank]);
    i = end;
  }
  for (const Section* section : order) {
    const std::string folded = FoldNameCase(TrimBlanks(section->name));
    // What remains are sections the file does not have; they go at the end, parted by a blank
    // line.
    if (placed.contains(folded)) continue;
    const Section& latest = *replacements.at(folded);
    if (!lines.empty() && !TrimBlanks(lines.back().text).empty()) addLine("");
    addLine("[" + section->name + "]");
    for (const std::string& text : latest.items) addLine(text);
  }
  lines_ = std::move(lines);
  return Text() != before;
}

// The range ends at the next section line of whatever name, or at the end of the file. For "[A]",
// "x=1", "", "[B]", looking up "a" gives header 0 and end 3, and InsertionPoint then gives 2.
std::optional<IniDocument::Range> IniDocument::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::optional<std::string_view> name = SectionNameOf(lines_[i].text);
    if (!name || !NamesEqual(*name, TrimBlanks(section))) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !SectionNameOf(lines_[end].text)) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> IniDocument::FindEntry(const Range& range, std::string_view key) const {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const std::optional<Entry> entry = EntryOf(lines_[i].text);
    if (entry && NamesEqual(entry->key, TrimBlanks(key))) return i;
  }
  return std::nullopt;
}

std::size_t IniDocument::InsertionPoint(const Range& range) const {
  // Stops right after the header, so a section with nothing but blank lines takes new lines
  // directly below its header.
  std::size_t at = range.end;
  while (at > range.header + 1 && TrimBlanks(lines_[at - 1].text).empty()) --at;
  return at;
}

void IniDocument::InsertLines(std::size_t at, const std::vector<std::string>& texts) {
  // Returning early also keeps an unended last line as it is when there is nothing to add.
  if (texts.empty()) return;
  // Lines added after a last line without an end need that end first.
  if (at == lines_.size() && !lines_.empty() && lines_.back().end.empty())
    lines_.back().end = newline_;
  std::vector<Line> added;
  for (const std::string& text : texts) added.push_back(Line{text, newline_});
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

// Adding B with "y=2" to "[A]\nx=1" gives "[A]\nx=1\n\n[B]\ny=2\n" if newline_ is LF. An empty
// document, or one already ending in a blank line, gets no separating line.
void IniDocument::AppendSection(std::string_view section, const std::vector<std::string>& lines) {
  std::vector<std::string> texts;
  if (!lines_.empty() && !TrimBlanks(lines_.back().text).empty()) texts.emplace_back();
  texts.push_back("[" + std::string(section) + "]");
  texts.insert(texts.end(), lines.begin(), lines.end());
  InsertLines(lines_.size(), texts);
}

}  // namespace platform::registry_detail
