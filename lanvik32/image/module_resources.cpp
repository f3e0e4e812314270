/*
 * Finds the resources in the raw bytes of a Windows executable and reports them as file offsets
 * and sizes. ReadModuleResources follows the DOS header to the newer header and picks ReadPe or
 * ReadNe by its signature. The PE path collects the sections, then PeImage::Walk descends the
 * type, name and language levels, turning addresses into offsets with OffsetOf; the NE path reads
 * one flat table. Both paths answer an empty list for an image without resources and nullopt for a
 * damaged one. FindModuleResource then cuts a resource out of the same file string.
 */
#include "lanvik32/image/module_resources.h"
#include "platform/base/utf8.h"

#include <set>

namespace lanvik32 {

namespace {

// A reader that has collected this many stops adding entries and still succeeds.
constexpr std::size_t kMaxResources = 65536;
// The same top bit marks a subdirectory in an entry's target field and a stored text in its name
// field.
constexpr std::uint32_t kSubdirectoryFlag = 0x80000000;

// Little-endian reads over bytes that are referenced, not copied, so the string must outlive this
// object.
class Bytes {
 public:
  explicit Bytes(const std::string& file) : file_(file) {}
  // Subtracting only once `at` is known to fit avoids wrapping: with 100 bytes, `at` 90 and
  // `count` 20, the test becomes 20 <= 10 and fails.
  bool Has(std::uint64_t at, std::uint64_t count) const { return at <= file_.size() && count <= file_.size() - at; }
  std::uint16_t Word(std::uint64_t at) const {
    return static_cast<std::uint16_t>(Byte(at) | Byte(at + 1) << 8);
  }
  // The high word is widened before the shift because a 16-bit value promotes to signed int, where
  // 0xFFFF << 16 does not fit.
  std::uint32_t Long(std::uint64_t at) const { return Word(at) | std::uint32_t{Word(at + 2)} << 16; }
  // Past the end reads as 0: a damaged file whose walk forgot a `Has` check must not read outside it.
  unsigned char Byte(std::uint64_t at) const {
    return at < file_.size() ? static_cast<unsigned char>(file_[at]) : 0;
  }
  std::size_t Size() const { return file_.size(); }

 private:
  const std::string& file_;
};

// UTF-16 code units as UTF-8.
std::string Utf8Of(const Bytes& bytes, std::uint64_t at, std::size_t units) {
  std::string text;
  for (std::size_t i = 0; i < units; ++i) {
    platform::AppendUtf8(text, bytes.Word(at + 2 * i));
  }
  return text;
}

struct Section {
  std::uint32_t address, size, rawOffset, rawSize;
};

class PeImage {
 public:
  PeImage(const Bytes& bytes, std::vector<Section> sections) : bytes_(bytes), sections_(std::move(sections)) {}

  // The file offset of `count` bytes at a relative virtual address, inside the section's raw data.
  std::optional<std::uint64_t> OffsetOf(std::uint32_t rva, std::uint64_t count) const {
    // With address 0x1000, raw offset 0x400 and raw size 0x200, address 0x1010 maps to offset
    // 0x410 and at most 0x1F0 bytes may follow.
    for (const Section& s : sections_) {
      if (rva < s.address || rva - s.address >= s.rawSize) continue;
      const std::uint64_t inside = rva - s.address;
      if (count > s.rawSize - inside) return std::nullopt;
      const std::uint64_t at = std::uint64_t{s.rawOffset} + inside;
      if (!bytes_.Has(at, count)) return std::nullopt;
      return at;
    }
    return std::nullopt;
  }

  // One directory level below the resource root; entries at `level` 0 (type), 1 (name), 2
  // (language).
  bool Walk(std::uint32_t rootRva, std::uint32_t rootSize, std::uint32_t directory, int level, ModuleResource& current,
            std::vector<ModuleResource>& out, std::set<std::uint32_t>& seen) const {
    // A directory is entered once only, so one that points back to an ancestor fails the walk
    // instead of recursing without end.
    if (!seen.insert(directory).second || directory > rootSize) return false;
    const auto header = OffsetOf(rootRva + directory, 16);
    if (!header) return false;
    // Named entries are counted at 12 and numbered ones at 14; both share one table of 8-byte
    // entries.
    const std::uint32_t entries = std::uint32_t{bytes_.Word(*header + 12)} + bytes_.Word(*header + 14);
    const auto table = OffsetOf(rootRva + directory + 16, std::uint64_t{entries} * 8);
    if (!table) return false;
    for (std::uint32_t i = 0; i < entries && out.size() < kMaxResources; ++i) {
      const std::uint32_t nameField = bytes_.Long(*table + i * 8);
      const std::uint32_t target = bytes_.Long(*table + i * 8 + 4);
      ResourceName name;
      if ((nameField & kSubdirectoryFlag) != 0) {
        // The text's offset counts from the resource root and leads to a 16-bit length in code
        // units, then the units.
        const std::uint32_t at = nameField & ~kSubdirectoryFlag;
        const auto length = OffsetOf(rootRva + at, 2);
        if (!length) return false;
        const auto text = OffsetOf(rootRva + at + 2, std::uint64_t{bytes_.Word(*length)} * 2);
        if (!text) return false;
        name = {false, 0, Utf8Of(bytes_, *text, bytes_.Word(*length))};
      } else {
        name = {true, static_cast<std::uint16_t>(nameField), {}};
      }
      // `current` carries the type and name down the recursion; the language level adds the offset
      // and size and stores a copy.
      if (level == 0) current.type = name;
      if (level == 1) current.name = name;
      if ((target & kSubdirectoryFlag) != 0) {
        if (level >= 2 || !Walk(rootRva, rootSize, target & ~kSubdirectoryFlag, level + 1, current, out, seen))
          return false;
        continue;
      }
      if (level != 2) return false;
      const auto entry = OffsetOf(rootRva + target, 16);
      if (!entry) return false;
      const std::uint32_t size = bytes_.Long(*entry + 4);
      // The data address is relative to the image, not to the resource root like the other offsets
      // in the tree.
      const auto data = OffsetOf(bytes_.Long(*entry), size);
      if (!data) return false;
      current.offset = *data;
      current.size = size;
      out.push_back(current);
      break;  // the first language
    }
    return true;
  }

 private:
  const Bytes& bytes_;
  std::vector<Section> sections_;
};

std::optional<std::vector<ModuleResource>> ReadPe(const Bytes& bytes, std::uint32_t header) {
  if (!bytes.Has(header, 24)) return std::nullopt;
  const std::uint16_t sectionCount = bytes.Word(header + 6);
  const std::uint16_t optionalSize = bytes.Word(header + 20);
  const std::uint64_t optional = header + 24;
  if (!bytes.Has(optional, optionalSize) || optionalSize < 2) return std::nullopt;
  const std::uint16_t magic = bytes.Word(optional);
  // PE32+ (0x20B) and PE32 (0x10B) differ in the length of the fields before the directories; the
  // directory count is the four bytes just in front of them.
  const std::uint64_t directories = optional + (magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0);
  if (directories == optional) return std::nullopt;
  const std::uint32_t directoryCount = bytes.Long(directories - 4);
  std::vector<ModuleResource> out;
  // The resource directory is the third data directory.
  if (directoryCount < 3 || directories + 24 > optional + optionalSize) return out;
  const std::uint32_t rootRva = bytes.Long(directories + 16), rootSize = bytes.Long(directories + 20);
  if (rootRva == 0) return out;
  const std::uint64_t sectionTable = optional + optionalSize;
  if (!bytes.Has(sectionTable, std::uint64_t{sectionCount} * 40)) return std::nullopt;
  std::vector<Section> sections;
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    const std::uint64_t s = sectionTable + std::uint64_t{i} * 40;
    sections.push_back({bytes.Long(s + 12), bytes.Long(s + 8), bytes.Long(s + 20), bytes.Long(s + 16)});
  }
  const PeImage image(bytes, std::move(sections));
  ModuleResource current;
  std::set<std::uint32_t> seen;
  // A failed walk may already have filled part of `out`, which is dropped here.
  if (!image.Walk(rootRva, rootSize, 0, 0, current, out, seen)) return std::nullopt;
  return out;
}

std::optional<std::vector<ModuleResource>> ReadNe(const Bytes& bytes, std::uint32_t header) {
  if (!bytes.Has(header, 64)) return std::nullopt;
  // Both table offsets count from the NE header, not from the start of the file.
  const std::uint64_t table = header + std::uint64_t{bytes.Word(header + 0x24)};
  const std::uint64_t tableEnd = header + std::uint64_t{bytes.Word(header + 0x26)};  // the resident names follow
  std::vector<ModuleResource> out;
  if (tableEnd <= table) return out;
  if (!bytes.Has(table, tableEnd - table)) return std::nullopt;
  const unsigned shift = bytes.Word(table);
  // At 16 the largest field gives 0xFFFF << 16 = 0xFFFF0000, which still fits a 32-bit size.
  if (shift > 16) return std::nullopt;
  // With the top bit set the field is a number; otherwise it is an offset from the table's start
  // to a length byte and that many characters.
  auto nameAt = [&](std::uint16_t field) -> std::optional<ResourceName> {
    if ((field & 0x8000) != 0) return ResourceName{true, static_cast<std::uint16_t>(field & 0x7FFF), {}};
    const std::uint64_t at = table + field;
    if (at >= tableEnd || at + 1 + bytes.Byte(at) > tableEnd) return std::nullopt;
    std::string text;
    for (unsigned i = 0; i < bytes.Byte(at); ++i) text += static_cast<char>(bytes.Byte(at + 1 + i));
    return ResourceName{false, 0, text};
  };
  std::uint64_t at = table + 2;
  // Type records of 8 bytes, each followed by its 12-byte entries, run until a zero type; reaching
  // the table's end without one is damage.
  while (true) {
    if (at + 2 > tableEnd) return std::nullopt;
    const std::uint16_t typeField = bytes.Word(at);
    if (typeField == 0) break;
    if (at + 8 > tableEnd) return std::nullopt;
    const std::uint16_t count = bytes.Word(at + 2);
    const auto type = nameAt(typeField);
    if (!type || at + 8 + std::uint64_t{count} * 12 > tableEnd) return std::nullopt;
    for (std::uint16_t i = 0; i < count && out.size() < kMaxResources; ++i) {
      const std::uint64_t entry = at + 8 + std::uint64_t{i} * 12;
      const auto name = nameAt(bytes.Word(entry + 6));
      // Offsets and sizes are stored in units of 1 << shift: with shift 4, a field of 0x20 means
      // byte 0x200.
      const std::uint64_t offset = std::uint64_t{bytes.Word(entry)} << shift;
      const std::uint64_t size = std::uint64_t{bytes.Word(entry + 2)} << shift;
      if (!name || !bytes.Has(offset, size) || size > UINT32_MAX) return std::nullopt;
      out.push_back({*type, *name, offset, static_cast<std::uint32_t>(size)});
    }
    at += 8 + std::uint64_t{count} * 12;
  }
  return out;
}

}  // namespace

std::optional<std::vector<ModuleResource>> ReadModuleResources(const std::string& file) {
  const Bytes bytes(file);
  if (!bytes.Has(0, 64) || bytes.Word(0) != 0x5A4D) return std::nullopt;  // "MZ"
  const std::uint32_t header = bytes.Long(0x3C);
  if (!bytes.Has(header, 4)) return std::nullopt;
  if (bytes.Long(header) == 0x00004550) return ReadPe(bytes, header);  // "PE\0\0"
  if (bytes.Word(header) == 0x454E) return ReadNe(bytes, header);     // "NE"
  return std::nullopt;
}

std::optional<std::string_view> FindModuleResource(const std::string& file, const std::vector<ModuleResource>& resources,
                                                   const ResourceName& type, const ResourceName& name) {
  // The first match wins and text compares exactly. The view points into `file`, which must
  // outlive it and be the string the list was read from.
  for (const ModuleResource& r : resources)
    if (r.type == type && r.name == name) return std::string_view(file).substr(r.offset, r.size);
  return std::nullopt;
}

}  // namespace lanvik32
