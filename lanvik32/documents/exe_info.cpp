/*
 * Fills an ExeInfo record from a file's bytes: the DOS header first, then the kind of new header,
 * and for an NE file the tables that header points to. ReadExeInfo checks sizes and signatures
 * before ReadNeTables follows the offsets. A DamagedImage thrown among the tables is caught there,
 * so such a file still counts as read and keeps what was stored before the damage.
 */
#include "lanvik32/documents/exe_info.h"

#include <algorithm>
#include <cstring>

#include "lanvik32/documents/image_bytes.h"

namespace lanvik32 {

namespace {

constexpr std::uint16_t kDosSignature = 0x5A4D;
constexpr std::uint16_t kNeSignature = 0x454E;
constexpr std::uint32_t kPeSignature = 0x00004550;
constexpr std::uint8_t kWindowsTarget = 2;

std::uint16_t Word(const std::array<std::uint8_t, 64>& header, std::size_t at) {
  return static_cast<std::uint16_t>(header[at] | header[at + 1] << 8);
}

// Length-prefixed names each followed by an ordinal, up to a length of 0.
std::vector<NeName> ReadNameTable(const ImageBytes& image, std::uint64_t offset) {
  std::vector<NeName> names;
  for (std::uint8_t length = image.U8(offset); length != 0; length = image.U8(offset)) {
    NeName entry;
    entry.name = std::string(image.Span(offset + 1, length));
    entry.ordinal = image.U16(offset + 1 + length);
    names.push_back(std::move(entry));
    // Skips the length byte, the name and the 2-byte ordinal: a name of 6 at offset 100 has its
    // ordinal at 107 and the next entry at 109.
    offset += 3u + length;
  }
  return names;
}

// Name offsets count from the start of this table. A type is added to the record once its
// resources are complete, so damage inside one leaves only the whole types before it.
void ReadResourceTable(const ImageBytes& image, std::uint64_t table, ExeInfo& info) {
  info.alignmentShift = image.U16(table);
  const auto nameAt = [&](std::uint16_t id) { return image.CountedText(table + id); };
  std::uint64_t at = table + 2;
  for (std::uint16_t typeId = image.U16(at); typeId != 0; typeId = image.U16(at)) {
    NeResourceType type;
    type.id = typeId;
    if ((typeId & 0x8000) == 0) type.name = nameAt(typeId);
    const std::uint16_t count = image.U16(at + 2);
    at += 8;
    // The result is unused; the call asks for the whole run of 12-byte entries before the first of
    // them is stored.
    image.Span(at, count * 12ull);
    for (std::uint16_t i = 0; i < count; ++i, at += 12) {
      NeResource resource{image.U16(at), image.U16(at + 2), image.U16(at + 4), image.U16(at + 6), {}};
      if ((resource.id & 0x8000) == 0) resource.name = nameAt(resource.id);
      type.resources.push_back(std::move(resource));
    }
    info.resourceTypes.push_back(std::move(type));
  }
}

// The NE tables; a table outside the file ends the reading with the record marked damaged.
void ReadNeTables(const ImageBytes& image, std::uint64_t ne, ExeInfo& info) {
  const auto& header = info.neHeader;
  try {
    info.entryTable = std::string(image.Span(ne + Word(header, 4), Word(header, 6)));
    info.segmentTable = std::string(image.Span(ne + Word(header, 34), Word(header, 28) * 8ull));
    // The resource table ends where the resident names begin, so equal offsets mean there is none.
    if (header[54] == kWindowsTarget && Word(header, 36) != Word(header, 38)) {
      ReadResourceTable(image, ne + Word(header, 36), info);
    }
    info.residentNames = ReadNameTable(image, ne + Word(header, 38));
    for (std::uint16_t i = 0; i < Word(header, 30); ++i) {
      const std::uint16_t nameOffset = image.U16(ne + Word(header, 40) + i * 2ull);
      info.moduleReferences.push_back(image.CountedText(ne + Word(header, 42) + nameOffset));
    }
    // Unlike the other table offsets, this one counts from the start of the file, not from the NE
    // header.
    const std::uint32_t nonResident = header[44] | header[45] << 8 | header[46] << 16 |
                                      static_cast<std::uint32_t>(header[47]) << 24;
    if (nonResident != 0) info.nonResidentNames = ReadNameTable(image, nonResident);
  } catch (const DamagedImage&) {
    info.damaged = true;
  }
}

}  // namespace

int ReadExeInfo(std::string_view bytes, ExeInfo& info) {
  const ImageBytes image(bytes);
  if (!image.Holds(0, 64)) return kExeReadError;
  std::memcpy(info.dosHeader.data(), bytes.data(), 64);
  if (image.U16(0) != kDosSignature) return kExeUnknownLayout;
  // A relocation table that starts inside the first 64 bytes leaves no room for the new header's
  // offset at 60, so this is a plain DOS program.
  if (image.U16(24) < 64) return kExeRead;
  const std::uint32_t ne = image.U32(60);
  if (!image.Holds(ne, 4)) return kExeReadError;
  if (image.U32(ne) == kPeSignature) {
    info.isPe = true;
    return kExeRead;
  }
  if (image.U16(ne) != kNeSignature) {
    info.isOtherNew = true;
    return kExeRead;
  }
  if (!image.Holds(ne, 64)) return kExeReadError;
  std::memcpy(info.neHeader.data(), bytes.data() + ne, 64);
  ReadNeTables(image, ne, info);
  return kExeRead;
}

}  // namespace lanvik32
