/*
 * Builds the table of file-name patterns that maps a file to a preview type code.
 * LoadPreviewFileTypes drives the work: it fills typeGroups from the table file, or from text
 * resources and add-on entries. BuildPreviewPatterns then cuts each record's pattern list into
 * single entries, and SortPreviewPatterns orders them. The groups stay in this module, while the
 * pattern table and the add-on array hang off PreviewHost() as global memory blocks that must be
 * freed before their handles are replaced. InitPreviewState drops all of it, and must come first
 * if a later load is to read the add-ons again.
 */
#include "harrowg9/preview/preview_file_types.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "common/add_on_modules.h"
#include "common/preview_classifier.h"
#include "common/preview_host.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "platform/base/text_field.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/prompter.h"
#include "records/add_on_viewer_entry.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kProfileFileText = 30;  // "Harrowgleam50.ini"
constexpr platform::UINT kOutOfMemory = 483;
constexpr char kAddOnsSection[] = "AddOns";
constexpr char kTableFileExtension[] = ".fbn";

// Where each group's default types come from: the first text id, the first code, how many.
struct DefaultGroup {
  platform::UINT firstText;
  platform::WORD firstCode;
  std::size_t count;
};
// The position in this array is the group number that AddOnViewerClass returns, so the two must
// stay in step. Texts and codes run in parallel within a row: in the third row, text 171 gets code
// 20 and text 177 gets code 26.
constexpr std::array<DefaultGroup, kPreviewTypeGroupCount> kDefaultGroups = {{
    {152, 1, 13},   // icons, programs, archives, fonts, system, help, database, mail, slides
    {211, 300, 9},  // documents
    {171, 20, 7},   // clipboard, metafiles, drawings
    {191, 200, 10}, // raster images
    {181, 100, 8},  // video, animation, sound
    {221, 400, 4},  // spreadsheets
}};

// Default types shown by the web browser and by the media control instead of a viewer of their own.
constexpr platform::UINT kBrowserTypeTexts[] = {162, 163, 164, 175, 176, 177, 183, 187, 200, 214, 219, 222};
// These are texts of the fifth default group, whose own codes would be 103 and 107.
// BuildDefaultGroups replaces those codes.
constexpr platform::UINT kMediaControlTypeTexts[] = {184, 188};
constexpr platform::WORD kBrowserTypeCode = 501;
constexpr platform::WORD kMediaControlTypeCode = 500;

// Owns one global memory block per group. An entry is null when its block could not be locked
// during the default build.
PreviewTypeGroups typeGroups{};

void ReportOutOfMemory() {
  platform::MessageBox(0, LoadResString(kOutOfMemory), LoadResString(kApplicationTitle),
                       platform::MB_OK | platform::MB_ICONERROR);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 would give where char is signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// A type text "Description|patterns|": split at its last two "|"; without two, the whole text
// is both.
struct TypeText {
  std::string description;
  std::string patterns;
};
TypeText SplitTypeText(const std::string& text) {
  const std::size_t last = text.rfind('|');
  // The test for position 0 keeps last - 1 from wrapping round to npos, which would make the
  // second search find the same bar again. For "A|B|*.x|" the description is "A|B" and the
  // patterns are "*.x".
  const std::size_t before = last == std::string::npos || last == 0 ? std::string::npos : text.rfind('|', last - 1);
  if (before == std::string::npos) return {text, text};
  return {text.substr(0, before), text.substr(before + 1, last - before - 1)};
}

std::string TypeDescription(platform::UINT textId) { return SplitTypeText(LoadResString(textId)).description; }

// The locale's word order for the characters patterns hold: marks before digits before letters,
// letters without regard to case; at equal weight a lower-case letter comes first.
int CharacterWeight(unsigned char c) {
  // The offsets keep the three classes apart: "." weighs 0x2E, "0" weighs 0x130, and both "a" and
  // "A" weigh 0x241. Any other byte stays at 0xFF or below.
  if (std::isdigit(c)) return 0x100 + c;
  if (std::isalpha(c)) return 0x200 + std::toupper(c);
  return c;
}

// Compares in three steps: weight by position, then length, then case. A shorter text that begins
// a longer one comes first, and case decides only between texts that are otherwise equal.
int ComparePatternTexts(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int wa = CharacterWeight(static_cast<unsigned char>(a[i]));
    const int wb = CharacterWeight(static_cast<unsigned char>(b[i]));
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Both texts have the same length here, so common covers them whole. This step matters even for
  // upper-case patterns, because SortKey puts in a lower-case letter: "*.DO?" becomes "*.DOy" and
  // lands just before "*.DOY".
  for (std::size_t i = 0; i < common; ++i) {
    const bool lowerA = std::islower(static_cast<unsigned char>(a[i])) != 0;
    const bool lowerB = std::islower(static_cast<unsigned char>(b[i])) != 0;
    if (lowerA != lowerB) return lowerA ? -1 : 1;
  }
  return 0;
}

// The text a pattern sorts by: its first "?" as "y", or else the "*" of its first ".*" as "z".
std::string SortKey(std::string_view pattern) {
  std::string key(pattern);
  if (const std::size_t mark = key.find('?'); mark != std::string::npos) {
    // Only the key changes, not the stored pattern. A pattern with a "?" does not get its ".*"
    // replaced as well.
    key[mark] = 'y';
  } else if (const std::size_t wild = key.find(".*"); wild != std::string::npos) {
    // The match starts at the dot, so the star is one further on: "README.*" sorts as "README.z".
    key[wild + 1] = 'z';
  }
  return key;
}

std::string_view PatternText(const PreviewPattern& entry) {
  // The view points into the entry and must not outlive it. strnlen stops at the field's end, so a
  // field filled to its last byte is not read past.
  return {entry.pattern, strnlen(entry.pattern, sizeof entry.pattern)};
}

// Looks for "*.*" anywhere in the pattern, so "A*.*" counts as well.
bool MatchesEverything(const PreviewPattern& entry) { return PatternText(entry).find("*.*") != std::string_view::npos; }

// The block holds a 16-bit count, low byte first, followed by the entries without a gap. A block
// that cannot be locked gives an empty list, just as a count of zero does.
std::vector<PreviewPattern> ReadPatternTable(platform::HGLOBAL table) {
  std::vector<PreviewPattern> entries;
  const std::size_t size = platform::GlobalSize(table);
  const auto* bytes = static_cast<const unsigned char*>(platform::GlobalLock(table));
  if (bytes == nullptr) return entries;
  const std::size_t count = size >= 2 ? static_cast<std::size_t>(bytes[0] | (bytes[1] << 8)) : 0;
  // The count is followed only as far as whole entries fit in the block: a count of 5 in a block
  // with room for 3 gives 3. The block size alone cannot replace the count, since GlobalSize may
  // report more than was asked for.
  for (std::size_t i = 0; i < count && 2 + (i + 1) * sizeof(PreviewPattern) <= size; ++i) {
    PreviewPattern entry;
    // Entries start at offset 2 and may be misaligned for their type, so they are copied out by
    // bytes instead of being read through a cast pointer.
    std::memcpy(&entry, bytes + 2 + i * sizeof entry, sizeof entry);
    entries.push_back(entry);
  }
  platform::GlobalUnlock(table);
  return entries;
}

// A new table block of the entries; null when memory runs out.
platform::HGLOBAL WritePatternTable(const std::vector<PreviewPattern>& entries) {
  // The caller owns the returned handle and has to store or free it. The two extra bytes hold the
  // count.
  const platform::HGLOBAL table = platform::GlobalAlloc(platform::GHND, 2 + entries.size() * sizeof(PreviewPattern));
  auto* bytes = static_cast<unsigned char*>(platform::GlobalLock(table));
  if (bytes == nullptr) {
    platform::GlobalFree(table);
    return nullptr;
  }
  // Only 16 bits of the count are kept, so callers must pass at most 65535 entries; 65536 would be
  // stored as 0. A count of 0x0123 is written as 0x23, 0x01.
  bytes[0] = static_cast<unsigned char>(entries.size() & 0xFF);
  bytes[1] = static_cast<unsigned char>(entries.size() >> 8);
  if (!entries.empty()) std::memcpy(bytes + 2, entries.data(), entries.size() * sizeof(PreviewPattern));
  platform::GlobalUnlock(table);
  return table;
}

// One "AddOns" value: "name,module path,patterns,type code". Nothing when it has more than four
// fields, a field too long for the entry, or no decimal type code.
std::optional<AddOnViewerEntry> ParseAddOnValue(std::string_view value) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    fields.push_back(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Fewer than four fields are refused too. Every comma separates, so neither a path nor a pattern
  // list may contain one, and blanks around a field are kept as part of it.
  if (fields.size() != 4) return std::nullopt;
  // A text as long as the field is refused as well, which leaves room for the closing NUL.
  for (std::size_t field = 0; field < 3; ++field)
    if (fields[field].size() >= kAddOnFieldSize) return std::nullopt;
  const std::string_view codeText = fields[3];
  unsigned code = 0;
  const auto [end, error] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
  // The whole field must be digits: from_chars skips no blanks and stops at the first other
  // character, so " 250" and "250x" both fail. Zero is refused because BuildPreviewPatterns skips
  // records with that code, and 65535 is the most the 16-bit field holds.
  if (codeText.empty() || error != std::errc() || end != codeText.data() + codeText.size() || code == 0 ||
      code > 0xFFFF)
    return std::nullopt;
  AddOnViewerEntry entry{};
  platform::CopyToTextField(entry.Name, fields[0]);
  platform::CopyToTextField(entry.ModulePath, fields[1]);
  platform::CopyToTextField(entry.Patterns, fields[2]);
  entry.TypeCode = static_cast<std::uint16_t>(code);
  entry.ViewerClass = static_cast<std::uint16_t>(AddOnViewerClass(code));
  return entry;
}

void FreeAddOnTable(ViewerSettingsBlock& settings) {
  platform::GlobalFree(settings.AddOnFilterTable);
  // The null handle is what tells LoadAddOnViewers to read the profile again, so handle and count
  // are cleared together.
  settings.AddOnFilterTable = nullptr;
  settings.AddOnFilterCount = 0;
}

// The groups built from the program's texts, with the add-on entries of each group after its
// own types.
int BuildDefaultGroups() {
  std::vector<std::string> browserTypes;
  for (const platform::UINT id : kBrowserTypeTexts) browserTypes.push_back(TypeDescription(id));
  std::vector<std::string> mediaControlTypes;
  for (const platform::UINT id : kMediaControlTypeTexts) mediaControlTypes.push_back(TypeDescription(id));
  const std::vector<AddOnViewerEntry> addOns = AddOnViewerEntries();

  std::size_t records = 0;
  for (std::size_t g = 0; g < kPreviewTypeGroupCount; ++g) {
    const DefaultGroup& defaults = kDefaultGroups[g];
    std::vector<PreviewTypeRecord> group;
    for (std::size_t i = 0; i < defaults.count; ++i) {
      const TypeText text = SplitTypeText(LoadResString(defaults.firstText + static_cast<platform::UINT>(i)));
      PreviewTypeRecord record{};
      platform::CopyToTextField(record.Description, text.description);
      platform::CopyToTextField(record.Patterns, text.patterns);
      // Compares descriptions, not text ids, so any default type whose description equals a listed
      // one gets the same replacement code.
      const auto among = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), text.description) != list.end();
      };
      // Text 184 is the fourth of its group and would get 100 + 3 = 103, but its description is in
      // the media list, so it gets 500. A description in both lists would go to the browser.
      record.TypeCode = among(browserTypes)        ? kBrowserTypeCode
                        : among(mediaControlTypes) ? kMediaControlTypeCode
                                                   : static_cast<std::uint16_t>(defaults.firstCode + i);
      group.push_back(record);
    }
    for (const AddOnViewerEntry& addOn : addOns) {
      // A class above 5, such as 500 for add-on code 520, equals no group number, so that add-on
      // gets no record here.
      if (addOn.ViewerClass != g) continue;
      PreviewTypeRecord record{};
      platform::CopyToTextField(record.Description,
                                std::string_view(addOn.Name, strnlen(addOn.Name, sizeof addOn.Name)));
      platform::CopyToTextField(record.Patterns,
                                std::string_view(addOn.Patterns, strnlen(addOn.Patterns, sizeof addOn.Patterns)));
      record.TypeCode = addOn.TypeCode;
      group.push_back(record);
    }
    // The handle is overwritten without being freed, so the caller must have released the old
    // groups first, as LoadPreviewFileTypes does.
    typeGroups[g] = AllocatePreviewTypeGroup(group.size());
    auto* bytes = static_cast<unsigned char*>(platform::GlobalLock(typeGroups[g]));
    if (bytes == nullptr) {
      platform::GlobalFree(typeGroups[g]);
      typeGroups[g] = nullptr;
      ReportOutOfMemory();
      // One failed group does not end the build: the remaining groups are still made, and this one
      // adds nothing to the record count.
      continue;
    }
    std::memcpy(bytes + 2, group.data(), group.size() * sizeof(PreviewTypeRecord));
    platform::GlobalUnlock(typeGroups[g]);
    records += group.size();
  }
  return BuildPreviewPatterns(records * sizeof(PreviewPattern));
}

}  // namespace

// The code ranges do not follow the group order: 150 joins group 4 and 250 joins group 3. Codes 1
// to 99 all join group 2, although the defaults of group 0 use codes from that range too, so no
// code but 0 gives group 0.
unsigned AddOnViewerClass(unsigned typeCode) {
  if (typeCode >= 1 && typeCode <= 99) return 2;
  if (typeCode >= 100 && typeCode <= 199) return 4;
  if (typeCode >= 200 && typeCode <= 299) return 3;
  if (typeCode >= 300 && typeCode <= 399) return 1;
  if (typeCode >= 400 && typeCode <= 499) return 5;
  if (typeCode >= 500 && typeCode <= 599) return 500;
  if (typeCode >= 600 && typeCode <= 699) return 600;
  return typeCode;
}

const PreviewTypeGroups& PreviewTypeGroupHandles() { return typeGroups; }

void InitPreviewState() {
  PreviewHostState& host = PreviewHost();
  host.exclusions.clear();
  host.exclusionsOn = false;
  FreePreviewTypeGroups(typeGroups);
  platform::GlobalFree(host.fileTypes);
  // Cleared because BuildPreviewPatterns frees whatever handle it finds here before it stores a
  // new table.
  host.fileTypes = nullptr;
  if (host.settings != nullptr) {
    FreeAddOnTable(*host.settings);
    host.settings->PreviewStateFlag = 1;
    host.settings->WorkDib = nullptr;
  }
}

int GetPreviewTableFilePath(std::string& path) {
  // Emptied first so that a failure leaves an empty path, which is what LoadPreviewFileTypes tests
  // instead of the return value.
  path.clear();
  if (ProgramFolder.empty()) return 0;
  std::string base = LoadResString(kProfileFileText);
  // Only the last dot and what follows are cut, so "Harrowgleam50.ini" gives "Harrowgleam50.fbn"
  // in the program folder.
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
  path = ProgramFolder + "\\" + base + kTableFileExtension;
  return 1;
}

void LoadAddOnViewers() {
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr || settings->AddOnFilterTable != nullptr) return;
  std::vector<AddOnViewerEntry> entries;
  // The keys are "0", "1", "2" and so on, and the first missing or empty one ends the list: with
  // 0, 1 and 3 present, 3 is not read. A refused value does not end it.
  for (unsigned index = 0;; ++index) {
    const std::string key = std::to_string(index);
    const std::string value = platform::GetProfileString(kAddOnsSection, key.c_str(), "");
    if (value.empty()) break;
    if (const std::optional<AddOnViewerEntry> entry = ParseAddOnValue(value)) {
      entries.push_back(*entry);
    } else {
      WriteProgramLog("Add-on module left out, \"" + std::string(kAddOnsSection) + "\" value " + key +
                      " is no \"name,module,patterns,type code\": " + value);
    }
  }
  // With no entries the handle stays null, so the next load reads the profile again. Above 65535
  // entries the whole list is dropped, as the count field has 16 bits.
  if (entries.empty() || entries.size() > 0xFFFF) return;
  const platform::HGLOBAL table = platform::GlobalAlloc(platform::GHND, entries.size() * sizeof(AddOnViewerEntry));
  void* memory = platform::GlobalLock(table);
  if (memory == nullptr) {
    platform::GlobalFree(table);
    ReportOutOfMemory();
    return;
  }
  std::memcpy(memory, entries.data(), entries.size() * sizeof(AddOnViewerEntry));
  platform::GlobalUnlock(table);
  // Stored only once the copy is complete. The settings block now owns the table, which unlike the
  // pattern table has no count in front; its length is in AddOnFilterCount.
  settings->AddOnFilterTable = table;
  settings->AddOnFilterCount = static_cast<std::uint16_t>(entries.size());
}

int BuildPreviewPatterns(std::size_t byteHint) {
  std::vector<PreviewPattern> entries;
  entries.reserve(byteHint / sizeof(PreviewPattern));
  for (const platform::HGLOBAL group : typeGroups) {
    const std::size_t count = PreviewTypeGroupCount(group);
    for (std::size_t i = 0; i < count; ++i) {
      const std::optional<PreviewTypeRecord> record = PreviewTypeGroupRecord(group, i);
      if (!record || record->TypeCode == 0) continue;
      // Patterns are stored in upper case, whatever case the record used.
      const std::string patterns = UpperCase(RecordPatterns(*record));
      std::size_t start = 0;
      // Cuts the list at each semicolon: "*.ICO;;*.CUR" gives two entries with the same type code,
      // as the empty piece is skipped. Blanks are kept and duplicates stay. The last piece sets
      // start to one past the size, which ends the loop.
      while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        if (end > start) {
          PreviewPattern entry{};
          platform::CopyToTextField(entry.pattern, std::string_view(patterns).substr(start, end - start));
          entry.typeCode = record->TypeCode;
          entries.push_back(entry);
        }
        start = end + 1;
      }
    }
  }
  PreviewHostState& host = PreviewHost();
  // The old table goes before the new one is written, so when memory runs out the host is left
  // with no table rather than an outdated one.
  platform::GlobalFree(host.fileTypes);
  host.fileTypes = nullptr;
  // The table's count has 16 bits. What is cut off comes from the last groups, because sorting
  // happens later.
  if (entries.size() > 0xFFFF) entries.resize(0xFFFF);
  host.fileTypes = WritePatternTable(entries);
  if (host.fileTypes == nullptr) {
    ReportOutOfMemory();
    return 0;
  }
  return SortPreviewPatterns();
}

int SortPreviewPatterns() {
  PreviewHostState& host = PreviewHost();
  std::vector<PreviewPattern> entries = ReadPatternTable(host.fileTypes);
  if (entries.empty()) return 0;
  // A stable sort: equal keys, and every "*.*", keep the order the groups gave them.
  std::stable_sort(entries.begin(), entries.end(), [](const PreviewPattern& a, const PreviewPattern& b) {
    // Two such patterns compare as equal in both directions, which stable_sort needs to keep their
    // order. Otherwise the one that matches everything goes last.
    if (MatchesEverything(a) || MatchesEverything(b)) return !MatchesEverything(a) && MatchesEverything(b);
    return ComparePatternTexts(SortKey(PatternText(a)), SortKey(PatternText(b))) < 0;
  });
  const platform::HGLOBAL sorted = WritePatternTable(entries);
  // The old table is still in place here, so the host keeps its unsorted patterns although 0 is
  // returned.
  if (sorted == nullptr) return 0;
  platform::GlobalFree(host.fileTypes);
  host.fileTypes = sorted;
  return static_cast<int>(entries.size());
}

int LoadPreviewFileTypes() {
  std::string tablePath;
  GetPreviewTableFilePath(tablePath);
  FreePreviewTypeGroups(typeGroups);
  // Must run before the default build, which merges the add-on entries into the groups. With a
  // table file, its groups are used as read and no add-on records are joined to them.
  LoadAddOnViewers();
  if (!tablePath.empty()) {
    if (std::optional<PreviewTypeGroups> read = ReadPreviewTableFile(tablePath)) {
      // Takes over the handles, which are freed by the next load or by InitPreviewState.
      typeGroups = *read;
      std::size_t records = 0;
      for (const platform::HGLOBAL group : typeGroups) records += PreviewTypeGroupCount(group);
      return BuildPreviewPatterns(records * sizeof(PreviewPattern));
    }
  }
  return BuildDefaultGroups();
}

}  // namespace harrowg9
