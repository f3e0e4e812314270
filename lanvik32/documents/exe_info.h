#pragma once
// What the executable inspector reads from a program or library before it lists it: the DOS
// header, and for a 16-bit Windows (NE) file its header and tables. PE files are listed straight
// from their bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanvik32 {

struct NeResource {
  std::uint16_t offset = 0;  // in alignment units
  std::uint16_t length = 0;
  std::uint16_t flags = 0;
  std::uint16_t id = 0;      // high bit: a number; otherwise the name is given
  std::string name;
};

struct NeResourceType {
  std::uint16_t id = 0;      // high bit: a number; otherwise the name is given
  std::string name;
  std::vector<NeResource> resources;
};

struct NeName {
  std::uint16_t ordinal = 0;
  std::string name;
};

struct ExeInfo {
  std::string path;
  std::array<std::uint8_t, 64> dosHeader{};
  std::array<std::uint8_t, 64> neHeader{};  // zero for DOS programs and PE files
  bool isPe = false;
  bool isOtherNew = false;
  std::string entryTable;
  std::string segmentTable;  // 8 bytes a segment
  std::uint16_t alignmentShift = 0;
  std::vector<NeResourceType> resourceTypes;
  std::vector<NeName> residentNames;  // the first is the module's name
  std::vector<std::string> moduleReferences;
  std::vector<NeName> nonResidentNames;  // the first is the description
  bool damaged = false;  // an NE table lies outside the file: the tables after it are missing

  bool HasNeHeader() const { return neHeader[0] == 'N' && neHeader[1] == 'E'; }
};

enum ExeReadResult : int {
  kExeRead = 1,
  kExeCannotOpen = -1,
  kExeUnknownLayout = -2,
  kExeReadError = -3,
  kExeNoMemory = -4,
};

// Reads the record from the file's bytes.
int ReadExeInfo(std::string_view bytes, ExeInfo& info);

}  // namespace lanvik32
