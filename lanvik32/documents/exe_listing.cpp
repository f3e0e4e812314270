/*
 * Turns an ExeInfo record and the file's bytes into lines of text in one of three layouts: PE, NE
 * or plain DOS. ListExecutable picks the layout, and the listing functions hand their lines
 * through a Dump to the caller's sink as soon as they are made. The NE listing works from the
 * tables already in the record, while the PE listing reads the bytes through PeImage, which
 * locates headers and sections. A DamagedImage from any of them ends up in ListExecutable, so the
 * lines sent before it stay and a closing message follows.
 */
#include "lanvik32/documents/exe_listing.h"

#include <array>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>

#include "lanvik32/documents/image_bytes.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/code_pages.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kDashes = 63;
constexpr std::size_t kResourceDashes = 76;
constexpr unsigned kDamagedText = 516;  // "Invalid format!"
constexpr unsigned kVirtualSizeText = 385;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::size_t kNameLimit = 255;
constexpr int kDeepestResourceLevel = 32;

// Takes values only: a text without any is shown as it is (Dump::Line), so a '%' in it stays.
template <typename... Args>
std::string Format(const char* format, Args... arguments)
  requires(sizeof...(Args) > 0)
{
  char shortText[256];
  // snprintf returns the length the whole text needs, even when it was cut. Up to 255 characters
  // the first pass is enough; a longer text is formatted again into a string of exactly that size.
  const int length = std::snprintf(shortText, sizeof shortText, format, arguments...);
  if (length <= 0) return {};
  if (static_cast<std::size_t>(length) < sizeof shortText) return std::string(shortText, static_cast<std::size_t>(length));
  std::string text(static_cast<std::size_t>(length), '\0');
  // The extra 1 lets snprintf write its terminator on the string's own, which is already a zero.
  std::snprintf(text.data(), text.size() + 1, format, arguments...);
  return text;
}

// The lines of the dump, handed on as they come.
class Dump {
 public:
  explicit Dump(const ListingSink& sink) : sink_(sink) {}
  void Add(const std::string& line) { sink_(line); }
  void Line(unsigned id) { Add(LoadViewerString(id)); }
  template <typename... Args>
  void Line(unsigned id, Args... arguments) {
    // The format comes from the viewer's strings, so the compiler can't check it: the number and
    // types of the arguments must fit the conversions in that message. Callers therefore widen
    // 8-bit and 16-bit fields to unsigned.
    Add(Format(LoadViewerString(id), arguments...));
  }
  void Dashes(std::size_t count = kDashes) { Add(std::string(count, '-')); }
  // Parts of the dump are two empty lines apart.
  void Gap() {
    Add({});
    Add({});
  }

 private:
  const ListingSink& sink_;
};

std::string Text(unsigned id) { return LoadViewerString(id); }
// The blanks stand in for the missing text so that the columns after it stay aligned.
std::string TextOr(bool set, unsigned id, std::size_t blanks) { return set ? Text(id) : std::string(blanks, ' '); }

unsigned HeaderWord(const std::array<std::uint8_t, 64>& header, std::size_t at) {
  return header[at] | header[at + 1] << 8u;
}
unsigned long HeaderLong(const std::array<std::uint8_t, 64>& header, std::size_t at) {
  // The upper word is widened before the shift; header fields are little-endian, so it is the one
  // at the higher offset.
  return HeaderWord(header, at) | static_cast<unsigned long>(HeaderWord(header, at + 2)) << 16;
}

void ListDosHeader(const ExeInfo& info, Dump& dump) {
  dump.Line(290);
  dump.Dashes();
  static constexpr std::pair<unsigned, std::size_t> kFields[] = {{291, 0},  {292, 2},  {293, 4},  {294, 6},  {295, 8},
                                                                 {296, 10}, {297, 12}, {298, 16}, {299, 18}, {300, 20},
                                                                 {301, 22}, {302, 24}, {303, 26}};
  for (const auto& [id, at] : kFields) dump.Line(id, HeaderWord(info.dosHeader, at));
  dump.Line(304, HeaderLong(info.dosHeader, 60));
}

// --- 16-bit Windows files ---

std::string NeTypeName(unsigned number) {
  static constexpr const char* kNames[] = {"unknown", "CURSOR", "BITMAP", "ICON", "MENU", "DIALOG",
                                           "STRING", "FONTDIR", "FONT", "ACCELERATOR", "RCDATA", "unknown",
                                           "GROUP CURSOR", "unknown", "GROUP ICON", "NAME TABLE", "unknown"};
  // Numbers above 16 share the last entry, which keeps the index inside the table. A type id of
  // 0x800E arrives here as 14 and gives "GROUP ICON".
  return kNames[std::min(number, 16u)];
}

void ListNeHeader(const ExeInfo& info, Dump& dump) {
  const auto& ne = info.neHeader;
  dump.Line(255);
  dump.Dashes();
  // A record damaged before its names were read has an empty list, and the line is then shown with
  // an empty name.
  const std::string module = info.residentNames.empty() ? std::string() : info.residentNames.front().name;
  dump.Line((HeaderWord(ne, 12) & 0x8000) != 0 ? 256 : 257, module.c_str());
  const std::string description = info.nonResidentNames.empty() ? std::string() : info.nonResidentNames.front().name;
  dump.Line(258, description.c_str());
  // The first segment with the data bit decides the text and ends the search: flags of 0x0021
  // choose 253 and 0x0001 choose 254. Without a data segment 252 stays.
  unsigned data = 252;
  for (std::size_t at = 0; at + 8 <= info.segmentTable.size(); at += 8) {
    const unsigned flags = static_cast<std::uint8_t>(info.segmentTable[at + 4]) |
                           static_cast<std::uint8_t>(info.segmentTable[at + 5]) << 8u;
    if ((flags & 0x0001) != 0) {
      data = (flags & 0x0020) != 0 ? 253 : 254;
      break;
    }
  }
  dump.Line(259, Text(data).c_str());
  // Byte 63 is the major and byte 62 the minor number of the expected Windows version, so they are
  // passed in reverse order. They are shown only when the target system is Windows.
  std::string version = ne[54] == 2 ? Format(LoadViewerString(260), unsigned{ne[63]}, unsigned{ne[62]}) : std::string();
  if ((HeaderWord(ne, 12) & 0x0008) != 0) version += Text(261);
  dump.Add(version);
  dump.Add({});
  dump.Line(262, HeaderWord(ne, 0));
  dump.Line(263, unsigned{ne[2]});
  dump.Line(264, unsigned{ne[3]});
  dump.Line(265, HeaderWord(ne, 4));
  dump.Line(266, HeaderWord(ne, 6));
  dump.Line(267, HeaderLong(ne, 8));
  // The id counts through consecutive messages up to 289, so the order of the statements below
  // ties each text to its field. A field added or moved here shifts the texts of those after it.
  unsigned id = 268;
  for (const std::size_t at : {12, 14, 16, 18}) dump.Line(id++, HeaderWord(ne, at));
  // Far addresses are stored offset first, and the segment is passed first for the usual
  // segment:offset order; the stack pointer on the next line works the same way.
  dump.Line(id++, HeaderWord(ne, 22), HeaderWord(ne, 20));
  dump.Line(id++, HeaderWord(ne, 26), HeaderWord(ne, 24));
  for (const std::size_t at : {28, 30, 32, 34, 36, 38, 40, 42}) dump.Line(id++, HeaderWord(ne, at));
  dump.Line(id++, HeaderLong(ne, 44));
  for (const std::size_t at : {48, 50, 52}) dump.Line(id++, HeaderWord(ne, at));
  dump.Line(id++, unsigned{ne[54]});
  dump.Line(id++, unsigned{ne[55]});
  for (const std::size_t at : {56, 58}) dump.Line(id++, HeaderWord(ne, at));
}

std::string EntryFlags(unsigned flags) { return TextOr((flags & 0x01) != 0, 310, 9) + ((flags & 0x02) != 0 ? Text(311) : ""); }

// The table is a run of bundles, each with a count, a segment byte and then its entries. Ordinals
// start at 1 and run on across bundles, so they have to be advanced for entries that aren't listed
// one by one. A count of 0 ends the table.
void ListNeEntryTable(const ExeInfo& info, Dump& dump) {
  dump.Line(305);
  dump.Add({});
  dump.Line(306);
  dump.Dashes();
  const ImageBytes table(info.entryTable);
  std::uint64_t at = 0;
  int ordinal = 1;
  while (at < table.size()) {
    const unsigned count = table.U8(at);
    if (count == 0) break;
    const unsigned segment = table.U8(at + 1);
    at += 2;
    // A bundle for segment 0 has no entry data and only reserves ordinals: with a count of 3 at
    // ordinal 5, the line covers 5 to 7 and the next bundle starts at 8.
    if (segment == 0) {
      if (count == 1) {
        dump.Line(307, ordinal);
      } else {
        dump.Line(308, ordinal, ordinal + static_cast<int>(count) - 1);
      }
      ordinal += static_cast<int>(count);
      continue;
    }
    for (unsigned i = 0; i < count; ++i, ++ordinal) {
      // 0xFF marks movable entries of 6 bytes, which name their own segment in byte 3 and have the
      // offset at 4. In the other bundles the segment byte holds for all entries, which take 3
      // bytes: flags and offset.
      if (segment == 0xFF) {
        const unsigned flags = table.U8(at);
        dump.Add(Format(LoadViewerString(309), ordinal, unsigned{table.U8(at + 3)}, unsigned{table.U16(at + 4)},
                        flags >> 2) +
                 EntryFlags(flags));
        at += 6;
      } else {
        const unsigned flags = table.U8(at);
        dump.Add(Format(LoadViewerString(312), ordinal, segment, unsigned{table.U16(at + 1)}, flags >> 2) +
                 EntryFlags(flags));
        at += 3;
      }
    }
  }
}

// A file position in alignment units; a shift past 31 bits is no file's.
unsigned long long Aligned(unsigned value, unsigned shift) {
  if (shift > 31) throw DamagedImage{};
  // Widened before the shift, as 16 bits moved by 31 need 47. A value of 0x12 with a shift of 9
  // gives 0x2400.
  return static_cast<unsigned long long>(value) << shift;
}

void ListNeSegmentTable(const ExeInfo& info, Dump& dump) {
  dump.Line(313);
  dump.Add({});
  dump.Line(314);
  dump.Dashes();
  // A shift of 0 in the header stands for the default of 9, which is 512-byte sectors.
  const unsigned shift = HeaderWord(info.neHeader, 50) != 0 ? HeaderWord(info.neHeader, 50) : 9;
  const ImageBytes table(info.segmentTable);
  for (std::uint64_t at = 0; at + 8 <= table.size(); at += 8) {
    const unsigned flags = table.U16(at + 4);
    dump.Add(Format("%s   %#08llx       %#04x   %#04x   ", Text((flags & 0x0001) != 0 ? 322 : 323).c_str(),
                    Aligned(table.U16(at), shift), unsigned{table.U16(at + 2)}, unsigned{table.U16(at + 6)}) +
             TextOr((flags & 0x0040) != 0, 324, 8) + TextOr((flags & 0x0010) != 0, 325, 11) +
             TextOr((flags & 0x1000) != 0, 326, 13));
  }
}

void ListNeResourceTable(const ExeInfo& info, Dump& dump) {
  dump.Line(315, int{info.alignmentShift});
  dump.Add({});
  dump.Line(316);
  dump.Dashes(kResourceDashes);
  for (const NeResourceType& type : info.resourceTypes) {
    // With the high bit set the rest of the id is a predefined type number; otherwise the name
    // read with the record is used.
    dump.Add("[" + ((type.id & 0x8000) != 0 ? NeTypeName(type.id & 0x7FFFu) : type.name) + "]");
    for (const NeResource& resource : type.resources) {
      dump.Add(Format("-->\t\t%#08llX   %#08llX   ", Aligned(resource.offset, info.alignmentShift),
                      Aligned(resource.length, info.alignmentShift)) +
               TextOr((resource.flags & 0x10) != 0, 327, 9) + TextOr((resource.flags & 0x20) != 0, 328, 5) +
               TextOr((resource.flags & 0x40) != 0, 329, 9) +
               ((resource.id & 0x8000) != 0 ? Format("%#04X", unsigned{resource.id}) : resource.name));
    }
    dump.Add({});
  }
}

void ListNeNames(unsigned title, const std::vector<NeName>& names, Dump& dump) {
  dump.Line(title);
  dump.Add({});
  dump.Line(318);
  dump.Dashes();
  // Starts at 1 because the first entry is the module name or the description, which ListNeHeader
  // has already shown. An empty list passes through without a line.
  for (std::size_t i = 1; i < names.size(); ++i) dump.Add(Format("%#04x   %s", unsigned{names[i].ordinal}, names[i].name.c_str()));
}

void ListNe(const ExeInfo& info, Dump& dump) {
  ListNeHeader(info, dump);
  dump.Gap();
  ListNeEntryTable(info, dump);
  dump.Gap();
  ListNeSegmentTable(info, dump);
  dump.Gap();
  ListNeResourceTable(info, dump);
  dump.Gap();
  dump.Line(319);
  dump.Add({});
  dump.Line(320);
  dump.Dashes();
  for (const std::string& name : info.moduleReferences) dump.Add(name);
  dump.Gap();
  ListNeNames(317, info.residentNames, dump);
  dump.Gap();
  ListNeNames(321, info.nonResidentNames, dump);
  // Thrown only after the tables have been listed, so that what was read before the damage is
  // shown and the message comes last.
  if (info.damaged) throw DamagedImage{};
}

// --- PE32 and PE32+ files ---

struct Section {
  std::string name;
  std::uint32_t virtualSize = 0;
  std::uint32_t virtualAddress = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
};

// Finds its way through a PE file's bytes. The constructor works out the header positions, each
// from the one before, and reads only header fields; the section list waits until an address or a
// section name has to be looked up.
class PeImage {
 public:
  explicit PeImage(std::string_view bytes) : image(bytes) {
    // The dword at 60 leads to the 4-byte signature, which the file header follows. That header
    // takes 20 bytes, and the optional header comes right after it.
    fileHeader = image.U32(60) + 4ull;
    optionalHeader = fileHeader + 20;
    wide = image.U16(optionalHeader) == kPe32PlusMagic;
    // The optional header's size is taken from the file header, since it differs between PE32 and
    // PE32+ and with the number of data directories.
    sectionTable = optionalHeader + image.U16(fileHeader + 16);
    sectionCount = image.U16(fileHeader + 2);
  }

  Section SectionAt(unsigned index) const {
    const std::uint64_t at = sectionTable + index * 40ull;
    const std::string_view name = image.Span(at, 8);
    // A name of 8 characters fills its field without a terminator; find then returns npos and
    // substr keeps all 8.
    return {std::string(name.substr(0, name.find('\0'))), image.U32(at + 8), image.U32(at + 12), image.U32(at + 16),
            image.U32(at + 20)};
  }

  std::optional<Section> FindSectionByName(std::string_view name) const {
    for (const Section& section : Sections()) {
      if (section.name == name) return section;
    }
    return std::nullopt;
  }

  // The file position of an address of the loaded image, through the section table.
  std::uint64_t MappedAddress(std::uint32_t rva) const {
    for (const Section& section : Sections()) {
      // The first test keeps the subtraction from wrapping, and comparing the difference avoids a
      // sum that could overflow. With a section at address 0x2000 and file offset 0x800, 0x2010
      // maps to 0x810. Addresses past rawSize have no bytes in the file and count as damage.
      if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize) {
        return section.rawOffset + static_cast<std::uint64_t>(rva - section.virtualAddress);
      }
    }
    throw DamagedImage{};
  }

  // Read at the first use, so that a damaged table still lets the headers be listed.
  const std::vector<Section>& Sections() const {
    if (!sectionsRead_) {
      // Collected in a local list so that an exception halfway leaves the cache empty and
      // unmarked; the next call then starts over instead of using a partial table.
      std::vector<Section> sections;
      for (unsigned i = 0; i < sectionCount; ++i) sections.push_back(SectionAt(i));
      sections_ = std::move(sections);
      sectionsRead_ = true;
    }
    return sections_;
  }

  ImageBytes image;
  std::uint64_t fileHeader = 0;
  std::uint64_t optionalHeader = 0;
  std::uint64_t sectionTable = 0;
  unsigned sectionCount = 0;
  bool wide = false;

 private:
  mutable std::vector<Section> sections_;
  mutable bool sectionsRead_ = false;
};

struct HeaderField {
  const char* format;
  unsigned size;  // 0: the text alone
};

// The format for a value of up to 64 bits: its conversion takes a long long.
std::string WideConversion(std::string_view format) {
  const std::size_t percent = format.find('%');
  if (percent == std::string_view::npos) return std::string(format);
  // The search starts at the percent sign, so letters in the label before it don't count, and the
  // field formats must have one of these conversions after it. Any 'l' before the conversion is
  // dropped and "ll" put in: "%#lx" becomes "%#llx" and "%d" becomes "%lld".
  std::size_t end = format.find_first_of("diouxX", percent);
  std::size_t lengthStart = end;
  while (lengthStart > percent && format[lengthStart - 1] == 'l') --lengthStart;
  return std::string(format.substr(0, lengthStart)) + "ll" + std::string(format.substr(end));
}

// Reads the fields one after another from `at` and returns the position after the last. Positions
// follow from the sizes alone, so the order of a field list must be that of the file; entries of
// size 0 print their text and move nothing.
std::uint64_t ListFieldTable(const PeImage& pe, std::uint64_t at, const std::vector<HeaderField>& fields, Dump& dump) {
  for (const HeaderField& field : fields) {
    if (field.size == 0) {
      dump.Add(field.format);
      continue;
    }
    dump.Add(Format(WideConversion(field.format).c_str(), static_cast<unsigned long long>(pe.image.Value(at, field.size))));
    at += field.size;
  }
  return at;
}

void ListFlagTexts(unsigned flags, Dump& dump) {
  static constexpr struct {
    unsigned flag;
    const char* set;
    const char* clear;
  } kFlags[] = {{0x0001, "no reloctables", "reloctables"},
                {0x0002, "executable file", "unresolved externals"},
                {0x0004, "no line numbers", "line numbers"},
                {0x0008, "no local symbols", "local symbols"},
                {0x0080, "low bytes are reversed", "low bytes in regular order"},
                {0x0100, "machine has 32-bit words", "no 32-bit words"},
                {0x0200, "no debug info", "debug info present"},
                {0x1000, "system file", "user-mode file"},
                {0x2000, "DLL", "EXE (not a DLL)"},
                {0x8000, "high bytes are reversed", "high bytes in regular order"}};
  // Both states have a text, so each flag gives a line whether it is set or not.
  for (const auto& entry : kFlags) dump.Add((flags & entry.flag) != 0 ? entry.set : entry.clear);
}

void ListPeHeaders(const PeImage& pe, Dump& dump) {
  ListFieldTable(pe, pe.fileHeader,
                 {{"PE Header", 0},
                  {"", 0},
                  {"Machine: %#x", 2},
                  {"Number of sections: %#x", 2},
                  {"TimeDateStamp: %#lx", 4},
                  {"Symbol Table offset: %#lx", 4},
                  {"Symbol count: %#x", 4},
                  {"optional header size: %#x", 2}},
                 dump);
  // The fields above take 18 bytes, which puts the flags word at offset 18 of the file header.
  ListFlagTexts(pe.image.U16(pe.fileHeader + 18), dump);
  // PE32+ has no data base, and its image base and memory sizes take 8 bytes.
  const unsigned address = pe.wide ? 8 : 4;
  std::vector<HeaderField> fields = {{"", 0},
                                     {"Magic number: %#x", 2},
                                     {"Linker version: %d", 1},
                                     {"Linker revision: %d", 1},
                                     {"Size of code: %#lx", 4},
                                     {"Initialized data: %#lx", 4},
                                     {"Uninitialized data: %#lx", 4},
                                     {"Entry point: %#lx", 4},
                                     {"Code based at: %#lx", 4}};
  // Both layouts are 24 bytes long up to here. PE32 goes on with a 4-byte data base and a 4-byte
  // image base, PE32+ with an 8-byte image base, so they meet again at offset 32.
  if (!pe.wide) fields.push_back({"Data based at: %#lx", 4});
  fields.insert(fields.end(), {{"Image based at: %#x", address},
                               {"Section alignment: %#x", 4},
                               {"File Alignment: %#x", 4},
                               {"OS version: %d", 2},
                               {"OS revision: %d", 2},
                               {"Image version: %d", 2},
                               {"Image revision: %d", 2},
                               {"Subsystem version: %d", 2},
                               {"Subsystem revision: %d", 2},
                               {"<reserved>", 0},
                               {"Image size: %#lx", 4},
                               {"Size of headers: %#lx", 4},
                               {"Checksum: %#lx", 4},
                               {"Subsystem: %#x", 2},
                               {"DLL characteristics: %#x", 2},
                               {"Reserved stack memory: %#lx", address},
                               {"Committed stack memory: %#lx", address},
                               {"Reserved heap memory: %#lx", address},
                               {"Committed heap memory: %#lx", address},
                               {"Loader flags: %#lx", 4},
                               {"Number of Rva and sizes: %#lx", 4}});
  // The reserved word is skipped, not shown.
  std::uint64_t at = pe.optionalHeader;
  // Fields are passed on one at a time so that the reserved entry can be caught here:
  // ListFieldTable would print its text without moving past its 4 bytes.
  for (const HeaderField& field : fields) {
    if (field.size == 0 && field.format[0] == '<') {
      dump.Add(field.format);
      at += 4;
      continue;
    }
    at = ListFieldTable(pe, at, {field}, dump);
  }
}

void ListDataDirectories(const PeImage& pe, Dump& dump) {
  static constexpr const char* kNames[] = {"Export Directory",     "Import Directory",   "Resource Directory",
                                           "Exception Directory",  "Security Directory", "Base relocation Table",
                                           "Debug Directory",      "Copyright String",   "Global pointer",
                                           "TLS directory",        "Load Configuration Directory"};
  // The directories follow the fixed part of the optional header, which is 96 bytes in PE32 and
  // 112 in PE32+. Their count is the dword just before them.
  const std::uint64_t directories = pe.optionalHeader + (pe.wide ? 112 : 96);
  // The format has 16 directories, so a larger count from the file is cut to that.
  const std::uint32_t count = std::min<std::uint32_t>(pe.image.U32(directories - 4), 16);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = directories + i * 8ull;
    dump.Line(361, i < std::size(kNames) ? kNames[i] : "not in use", unsigned{pe.image.U32(at)},
              unsigned{pe.image.U32(at + 4)});
  }
}

void ListSectionTable(const PeImage& pe, Dump& dump) {
  static constexpr std::pair<std::uint32_t, const char*> kFlags[] = {
      {0x20, "CODE"},           {0x40, "INITIALIZED_DATA"}, {0x80, "UNINITIALIZED_DATA"}, {0x200, "LNK_INFO"},
      {0x800, "LNK_REMOVE"},    {0x1000, "LNK_COMDAT"},     {0x2000000, "MEM_DISCARDABLE"},
      {0x4000000, "MEM_NOT_CACHED"}, {0x8000000, "MEM_NOT_PAGED"}, {0x10000000, "MEM_SHARED"},
      {0x20000000, "MEM_EXECUTE"}, {0x40000000, "MEM_READ"}, {0x80000000, "MEM_WRITE"}};
  dump.Line(362);
  for (unsigned i = 0; i < pe.sectionCount; ++i) {
    const std::uint64_t at = pe.sectionTable + i * 40ull;
    const Section section = pe.SectionAt(i);
    const std::uint32_t characteristics = pe.image.U32(at + 36);
    // The precision in "%-8.8s" cuts a name at 8 characters and the width pads a shorter one,
    // which keeps the columns in place. Sections are numbered from 1.
    std::string line = Format("%-8.8s[%02X]  @ %08X, %s  %08X ", section.name.c_str(), i + 1,
                              unsigned{section.virtualAddress}, Text(kVirtualSizeText).c_str(),
                              unsigned{section.virtualSize});
    for (const auto& [flag, name] : kFlags) {
      if ((characteristics & flag) != 0) line += std::string(name) + ",";
    }
    dump.Add(line);
    dump.Line(363, unsigned{section.rawOffset}, unsigned{section.rawSize});
    dump.Line(364, unsigned{pe.image.U32(at + 24)}, unsigned{pe.image.U16(at + 32)});
    dump.Line(365, unsigned{pe.image.U32(at + 28)}, unsigned{pe.image.U16(at + 34)});
  }
}

// Walks the resource tree depth first: ListResourceDirectory and ListResourceEntry call each
// other, and the level serves as both indentation and depth. Directory, entry and name offsets
// count from the start of the section. The references must stay valid for the lister's lifetime,
// and because visited offsets are remembered, a lister can walk the tree only once.
class ResourceLister {
 public:
  ResourceLister(const PeImage& pe, const Section& section, Dump& dump) : pe_(pe), section_(section), dump_(dump) {}

  void ListResourceDirectory(std::uint32_t offset, const std::string& name, int level) {
    // An offset met a second time means the directories form a loop or share a branch. Together
    // with the depth limit this makes the recursion end on damaged data; a regular tree has three
    // levels: type, name and language.
    if (level > kDeepestResourceLevel || !visited_.insert(offset).second) throw DamagedImage{};
    const std::uint64_t at = section_.rawOffset + static_cast<std::uint64_t>(offset);
    const unsigned named = pe_.image.U16(at + 12);
    const unsigned numbered = pe_.image.U16(at + 14);
    dump_.Add(Indent(level) + Format(LoadViewerString(368), name.c_str(), named, numbered, unsigned{pe_.image.U32(at + 4)},
                                     unsigned{pe_.image.U16(at + 8)}, unsigned{pe_.image.U16(at + 10)},
                                     unsigned{pe_.image.U32(at)}));
    // The entries follow the 16-byte directory header, 8 bytes each, with the named ones before
    // the numbered ones, so one loop covers both.
    for (unsigned i = 0; i < named + numbered; ++i) ListResourceEntry(at + 16 + i * 8ull, level + 1);
  }

 private:
  void ListResourceEntry(std::uint64_t at, int level) {
    const std::uint32_t name = pe_.image.U32(at);
    const std::uint32_t target = pe_.image.U32(at + 4);
    // The high bit of the target tells a subdirectory from a data entry; the other 31 bits are its
    // offset in the section.
    if ((target & 0x80000000u) != 0) {
      ListResourceDirectory(target & 0x7FFFFFFFu, ResourceNameText(name, level, 63), level);
      return;
    }
    const std::uint64_t entry = section_.rawOffset + static_cast<std::uint64_t>(target);
    if ((name & 0x80000000u) != 0) {
      dump_.Add(Indent(level) + Format(LoadViewerString(366), ResourceNameText(name, level, 127).c_str(), unsigned{target}));
    } else {
      dump_.Add(Indent(level) + Format(LoadViewerString(367), unsigned{name}, unsigned{target}));
    }
    // A data entry holds an address of the loaded image, not a section offset, so the section's
    // address is taken off: 0x5120 in a section at 0x5000 is shown as 0x120. The size is the dword
    // after it.
    dump_.Add(Indent(level) + Format(LoadViewerString(620), unsigned{pe_.image.U32(entry) - section_.virtualAddress},
                                     unsigned{pe_.image.U32(entry + 4)}));
  }

  std::string ResourceNameText(std::uint32_t name, int level, std::size_t limit) const {
    if ((name & 0x80000000u) != 0) {
      const std::uint64_t at = section_.rawOffset + static_cast<std::uint64_t>(name & 0x7FFFFFFFu);
      const unsigned length = pe_.image.U16(at);
      // The span covers the full stored length, although only `limit` units of it are kept; the
      // name is UTF-16 with a length word in front and no terminator.
      const std::string_view units = pe_.image.Span(at + 2, length * 2ull);
      std::u16string wide;
      for (std::size_t i = 0; i < length && i < limit; ++i) {
        wide += static_cast<char16_t>(static_cast<std::uint8_t>(units[i * 2]) |
                                      static_cast<std::uint8_t>(units[i * 2 + 1]) << 8);
      }
      return platform::WideToMultiByte(wide);
    }
    // Only the entries directly below the root are resource types. Further down a number is a
    // resource id or a language and is shown in hexadecimal.
    if (level == 1) return ResourceTypeName(name);
    return Format("%X", unsigned{name});
  }

  static std::string ResourceTypeName(std::uint32_t number) {
    static constexpr const char* kNames[] = {"CURSOR",   "BITMAP",  "ICON",         "MENU",   "DIALOG",     "STRING",
                                             "FONTDIR",  "FONT",    "ACCELERATORS", "RCDATA", "MESSAGETABLE",
                                             "GROUP_CURSOR", "???_13", "GROUP_ICON", "???_15", "VERSION"};
    if (number >= 1 && number <= 16) return kNames[number - 1];
    return Format("%X", unsigned{number});
  }

  static std::string Indent(int level) { return std::string(static_cast<std::size_t>(level) * 4, ' '); }

  const PeImage& pe_;
  const Section& section_;
  Dump& dump_;
  std::set<std::uint32_t> visited_;
};

void ListPeResources(const PeImage& pe, Dump& dump) {
  const std::optional<Section> section = pe.FindSectionByName(".rsrc");
  if (!section) return;
  dump.Gap();
  // The root directory lies at the very start of the section and has no name of its own, so "0"
  // stands in for it.
  ResourceLister(pe, *section, dump).ListResourceDirectory(0, "0", 0);
}

void ListImports(const PeImage& pe, Dump& dump) {
  const std::optional<Section> section = pe.FindSectionByName(".idata");
  if (!section) return;
  dump.Gap();
  dump.Line(369);
  const auto inside = [&](std::uint32_t rva) {
    return rva >= section->virtualAddress && rva - section->virtualAddress < section->rawSize;
  };
  const unsigned thunkSize = pe.wide ? 8 : 4;
  const std::uint64_t ordinalFlag = pe.wide ? 0x8000000000000000ull : 0x80000000ull;
  // Import descriptors of 20 bytes start at the beginning of the section. The list has no count; a
  // descriptor whose stamp and name are both 0 ends it.
  for (std::uint64_t at = section->rawOffset;; at += 20) {
    const std::uint32_t names = pe.image.U32(at);
    const std::uint32_t stamp = pe.image.U32(at + 4);
    const std::uint32_t name = pe.image.U32(at + 12);
    const std::uint32_t firstThunk = pe.image.U32(at + 16);
    if (stamp == 0 && name == 0) return;
    dump.Add("  " + pe.image.Text(pe.MappedAddress(name), kNameLimit));
    dump.Line(370, unsigned{names});
    dump.Line(371, unsigned{stamp});
    dump.Line(372, unsigned{pe.image.U32(at + 8)});
    dump.Line(373, unsigned{firstThunk});
    // Both thunk arrays can lead to the names. The first thunks are taken when they lie in this
    // section, otherwise the table at `names`; when neither does, the whole import listing ends.
    const std::uint32_t thunks = inside(firstThunk) ? firstThunk : inside(names) ? names : 0;
    if (thunks == 0) return;
    for (std::uint64_t thunk = pe.MappedAddress(thunks);; thunk += thunkSize) {
      const std::uint64_t value = pe.image.Value(thunk, thunkSize);
      if (value == 0) break;
      // The top bit marks an import by number, kept in the low 16 bits: 0x80000011 in a PE32 file
      // is ordinal 17. In PE32+ the same mark is bit 63.
      if ((value & ordinalFlag) != 0) {
        dump.Line(374, static_cast<unsigned>(value & 0xFFFF));
        continue;
      }
      // Must come before the cast below, which would cut a 64-bit value to an address that looks
      // valid.
      if (value > 0xFFFFFFFFull) throw DamagedImage{};
      // The address leads to a 2-byte hint with the zero-terminated name right after it.
      const std::uint64_t hintName = pe.MappedAddress(static_cast<std::uint32_t>(value));
      dump.Add(Format("  %s @ %4u", pe.image.Text(hintName + 2, kNameLimit).c_str(), unsigned{pe.image.U16(hintName)}));
    }
  }
}

void ListExports(const PeImage& pe, Dump& dump) {
  const std::optional<Section> section = pe.FindSectionByName(".edata");
  if (!section) return;
  dump.Gap();
  const ImageBytes& image = pe.image;
  const std::uint64_t at = section->rawOffset;
  const std::uint32_t base = image.U32(at + 16);
  const std::uint32_t nameCount = image.U32(at + 24);
  dump.Line(375);
  dump.Line(376, image.Text(pe.MappedAddress(image.U32(at + 12)), kNameLimit).c_str());
  dump.Line(377, unsigned{image.U32(at)});
  dump.Line(378, unsigned{image.U32(at + 4)});
  dump.Line(379, unsigned{image.U16(at + 8)}, unsigned{image.U16(at + 10)});
  dump.Line(380, unsigned{base});
  dump.Line(381, unsigned{image.U32(at + 20)});
  dump.Line(382, unsigned{nameCount});
  // Leaves before the three table addresses are looked up, as they may be 0 when there are no
  // names, and MappedAddress would take that for damage.
  if (nameCount == 0) return;
  const std::uint64_t functions = pe.MappedAddress(image.U32(at + 28));
  const std::uint64_t names = pe.MappedAddress(image.U32(at + 32));
  const std::uint64_t ordinals = pe.MappedAddress(image.U32(at + 36));
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    // The name and ordinal tables run in parallel, and the stored ordinal is an index into the
    // function table without the base. With base 1 a stored 4 is shown as 5 and reads the address
    // at functions + 16. Functions exported by number alone have no name entry and aren't listed.
    const unsigned ordinal = image.U16(ordinals + i * 2ull);
    const std::string name = image.Text(pe.MappedAddress(image.U32(names + i * 4ull)), kNameLimit);
    dump.Line(384, name.c_str(), ordinal + base, unsigned{image.U32(functions + ordinal * 4ull)});
  }
}

// The headers come before anything that needs the section list, so a file with a damaged section
// table still shows them. The last three parts add their own gap once their section is found, so a
// missing one leaves no empty lines.
void ListPe(std::string_view bytes, Dump& dump) {
  const PeImage pe(bytes);
  ListPeHeaders(pe, dump);
  dump.Gap();
  ListDataDirectories(pe, dump);
  dump.Gap();
  ListSectionTable(pe, dump);
  ListPeResources(pe, dump);
  ListImports(pe, dump);
  ListExports(pe, dump);
}

}  // namespace

void ListExecutable(const ExeInfo& info, std::string_view bytes, const ListingSink& sink) {
  Dump dump(sink);
  try {
    // The plain DOS header is also the fallback for files with another kind of new header.
    if (info.isPe) {
      ListPe(bytes, dump);
    } else if (info.HasNeHeader()) {
      ListNe(info, dump);
    } else {
      ListDosHeader(info, dump);
    }
  } catch (const DamagedImage&) {
    dump.Add({});
    dump.Line(kDamagedText);
  }
}

// Collects the lines of the sink version; for a damaged file the result holds the lines up to the
// damage and then the message.
std::vector<std::string> ListExecutable(const ExeInfo& info, std::string_view bytes) {
  std::vector<std::string> lines;
  ListExecutable(info, bytes, [&lines](const std::string& line) { lines.push_back(line); });
  return lines;
}

}  // namespace lanvik32
