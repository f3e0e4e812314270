#pragma once
// Small BIFF5 workbooks made record by record, for the cases a writer does not make.
#include <cstring>
#include <string>
#include <vector>

namespace lanvik32::excel_test {

inline std::string Word(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }
inline std::string Dword(unsigned value) { return Word(value & 0xFFFF) + Word(value >> 16); }

inline std::string Record(unsigned opcode, const std::string& data) { return Word(opcode) + Word(data.size()) + data; }

inline std::string Bof(unsigned type) { return Record(0x0809, Word(0x0500) + Word(type) + std::string(4, '\0')); }
inline std::string Eof() { return Record(0x000A, ""); }

// A BIFF5 XF: font 0, the format index, the hidden bit, general alignment.
inline std::string Xf(unsigned format = 0, bool hidden = false) {
  std::string data = Word(0) + Word(format) + Word(hidden ? 2 : 0) + std::string(10, '\0');
  return Record(0x00E0, data);
}

inline std::string Label(unsigned row, unsigned column, const std::string& text, unsigned xf = 0) {
  return Record(0x0204, Word(row) + Word(column) + Word(xf) + Word(text.size()) + text);
}

inline std::string Number(unsigned row, unsigned column, double value, unsigned xf = 0) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return Record(0x0203, Word(row) + Word(column) + Word(xf) + bytes);
}

// A FORMULA cell: an 8-byte result (a double, or 0xFFFF in bytes 6-7 with the kind in byte 0).
inline std::string Formula(unsigned row, unsigned column, const std::string& result) {
  return Record(0x0006, Word(row) + Word(column) + Word(0) + result + Word(0) + Dword(0) + Word(0));
}
inline std::string FormulaResult(unsigned kind, unsigned value) {
  return std::string{static_cast<char>(kind), '\0', static_cast<char>(value), '\0', '\0', '\0'} + Word(0xFFFF);
}

inline std::string Dimensions(unsigned rows, unsigned columns) {
  return Record(0x0200, Word(0) + Word(rows) + Word(0) + Word(columns) + Word(0));
}

struct SheetSpec {
  std::string name;
  std::string body;  // records after the worksheet's BOF and DIMENSIONS (100 rows, 10 columns)
  int visibility = 0;
  int type = 0;  // 0 worksheet, 2 chart
};

// A flat BIFF5 workbook: globals with `globals` records (XFs by default) and the worksheets.
inline std::string Workbook(const std::vector<SheetSpec>& sheets, const std::string& globals = Xf() + Xf(0, true) + Xf(2)) {
  std::string head = Bof(0x0005) + globals;
  std::size_t boundSize = 0;
  for (const SheetSpec& sheet : sheets) boundSize += 4 + 7 + sheet.name.size();
  std::size_t position = head.size() + boundSize + 4;
  std::string bounds;
  std::string bodies;
  for (const SheetSpec& sheet : sheets) {
    bounds += Record(0x0085, Dword(position) + static_cast<char>(sheet.visibility) + static_cast<char>(sheet.type) +
                                 static_cast<char>(sheet.name.size()) + sheet.name);
    const std::string stream = Bof(0x0010) + Dimensions(100, 10) + sheet.body + Eof();
    bodies += stream;
    position += stream.size();
  }
  return head + bounds + Eof() + bodies;
}

}  // namespace lanvik32::excel_test
