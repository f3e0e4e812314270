#pragma once
// 1-2-3, Symphony and Works worksheet files: recognising and loading them whole, the WK3 format
// companion, and the WK4 colour palette.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanvik32 {

// Kinds of worksheet file (SheetFileKind).
inline constexpr int kLotusClassic = 1;   // two-byte header: 1-2-3 releases 1 and 2, Symphony
inline constexpr int kLotusWk3 = 3;       // multi-sheet, formats in an "fm3" companion
inline constexpr int kLotusWk4 = 4;       // multi-sheet with its own styles
inline constexpr int kLotusWorks = 5;     // Works spreadsheet
inline constexpr int kLotusExtended = 6;  // two-byte header with format extensions

// A loaded file: its bytes and its kind.
struct SheetFileImage {
  std::string bytes;
  int kind = 0;
  std::string_view View() const { return bytes; }
};

// The kind of a file by its first record; 0 for none of them.
int ClassifySheetFile(std::string_view bytes);

// Reads the file whole: its kind (SheetFileKind set, SheetCurrencyCountry 0, LoadedFileSize the
// size), or 0 when it cannot be read, is empty or is no worksheet.
int LoadSheetFile(const char* path, SheetFileImage& image);
// The "fm3" companion beside a WK3 path: everything after the last "." replaced; empty when the
// name has no extension.
std::string FormatCompanionPath(std::string_view path);
// Reads the companion whole; false when it is missing or lacks its signature.
bool LoadFormatCompanion(const char* path, SheetFileImage& companion);

// The WK4 palette, 0xRRGGBB, index 0 first.
extern const std::array<std::uint32_t, 256> kSheetPalette;
// Fills the block's PaletteEntries (when it has room) with the palette and makes DisplayPalette
// from it, deleting the previous one.
void CreateSheetPalette();

}  // namespace lanvik32
