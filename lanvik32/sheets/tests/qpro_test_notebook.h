/*
 * Builds notebook images as byte strings that tests join with +. Record frames data with a type
 * word and a length word, and the other helpers fill in the data of one record type. A whole
 * notebook is Bof, then any Attribute records, then Page blocks and Eof; cells name their
 * attribute by its place among those records, counting from 1.
 */
#pragma once
// Notebook bytes built record by record for the tests, as the fixture generator in tools/ writes
// them.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qptest {

// Low byte first: 0x1001 becomes 01 10. Bits above the sixteenth are dropped.
inline std::string Word(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)}; }

// The length is one word, so data must stay within 65535 bytes.
inline std::string Record(unsigned type, std::string_view data) { return Word(type) + Word(static_cast<unsigned>(data.size())) + std::string(data); }

inline std::string Bof(unsigned version = 0x1001) { return Record(0, Word(version)); }
inline std::string Eof() { return Record(1, ""); }

// Six bytes, with column and page limited to one byte each. The attribute number sits above three
// zero bits: column 1, row 3999, attribute 2 gives 01 00 9F 0F 10 00.
inline std::string CellHead(int column, int row, int attribute, int page = 0) {
  return std::string{static_cast<char>(column), static_cast<char>(page)} + Word(static_cast<unsigned>(row)) +
         Word(static_cast<unsigned>(attribute * 8));
}

// Copies the double in the host's byte order. Another type reuses the layout, as 16 does for a
// formula's result.
inline std::string Number(int column, int row, double value, int attribute = 0, unsigned type = 14) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return Record(type, CellHead(column, row, attribute) + bytes);
}

// Keeps the low 16 bits, so -5 is stored as FB FF; values outside -32768 to 32767 would wrap.
inline std::string Integer(int column, int row, int value, int attribute = 0) {
  return Record(13, CellHead(column, row, attribute) + Word(static_cast<unsigned>(value) & 0xFFFF));
}

inline std::string Label(int column, int row, std::string_view text, char prefix = '\'', int attribute = 0) {
  return Record(15, CellHead(column, row, attribute) + prefix + std::string(text) + '\0');
}

inline std::string Blank(int column, int row, int attribute) { return Record(12, CellHead(column, row, attribute)); }

// Format byte and alignment; shading (255 none), blend in the low bits of the colour byte.
inline std::string Attribute(unsigned formatByte, unsigned alignment = 0, unsigned shading = 0xFF, unsigned colourByte = 0xFF,
                             unsigned font = 1, unsigned borders = 0, unsigned leftTop = 0x33, unsigned rightBottom = 0x33) {
  const char bytes[] = {static_cast<char>(formatByte), static_cast<char>(alignment), static_cast<char>(shading),
                        static_cast<char>(colourByte), static_cast<char>(font), static_cast<char>(borders), 0,
                        static_cast<char>(leftTop), static_cast<char>(rightBottom), 0};
  // The size is passed explicitly because the bytes contain zeros, at which a plain C string would
  // end.
  return Record(206, std::string_view(bytes, sizeof bytes));
}

inline std::string UserFormat(unsigned number, std::string_view text) { return Record(230, Word(number) + std::string(text) + '\0'); }

inline std::string BeginPage(int page) { return Record(202, std::string(1, static_cast<char>(page))); }
inline std::string EndPage() { return Record(203, ""); }
inline std::string PageName(std::string_view name) { return Record(204, std::string(name) + '\0'); }
// Widths are stored in hundredths of a character: 14 becomes 1400.
inline std::string ColumnWidth(int column, int chars) { return Record(216, Word(static_cast<unsigned>(column)) + Word(static_cast<unsigned>(chars * 100))); }
inline std::string DefaultColumnWidth(int chars) { return Record(212, Word(static_cast<unsigned>(chars * 100))); }

// One bit per row or column (220 rows, 222 columns).
inline std::string Hidden(unsigned type, std::initializer_list<int> indices) {
  // 32 bytes give 256 bits, so indices must lie in 0 to 255. Index 10 sets bit 2 of byte 1.
  std::string bits(32, '\0');
  for (int i : indices) bits[static_cast<std::size_t>(i / 8)] = static_cast<char>(bits[static_cast<std::size_t>(i / 8)] | 1 << (i % 8));
  return Record(type, bits);
}

// The page number goes only into the opening record; the page byte in each cell's head stays as
// the cell helper set it.
inline std::string Page(int page, std::string_view records) { return BeginPage(page) + PageName("P") + std::string(records) + EndPage(); }

}  // namespace qptest
