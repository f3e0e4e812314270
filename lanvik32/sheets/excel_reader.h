#pragma once
// Excel workbooks (BIFF3, BIFF4, BIFF5/7 and BIFF8, in a compound file or flat) as the painter
// and the text walker read them: the stream loaded whole, its records and substreams, the
// worksheet index, the tables of the globals and the cells of one worksheet. Every record,
// index, count and string length is checked against the image; a damaged workbook makes the
// reader fail instead of reading outside it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanvik32 {

enum WorkbookKind : int { kNotAWorkbook = 0, kBiff2Workbook = 2, kBiff3Workbook = 3, kBiff4Workbook = 4, kBiff5Workbook = 5 };

// The "Workbook" or "Book" stream of a compound file, or a flat file, whole into `image`.
// Returns the kind from its first bytes; 0 (image emptied) for an empty, unreadable or unknown file.
int LoadWorkbookStream(std::string_view path, std::string& image);

struct ExcelRecord {
  std::uint16_t opcode = 0;
  std::string_view data;
  std::size_t position = 0;  // of the record's header
  std::size_t next = 0;      // of the following record
};

// The record at `position`; nothing when its header or data would run past the image.
std::optional<ExcelRecord> ReadExcelRecord(std::string_view image, std::size_t position);

// The position after the EOF that closes the substream opened at `position`; nothing when the
// image ends or breaks first. Nested substreams (a chart inside a worksheet) are stepped over whole.
std::optional<std::size_t> SkipSubstream(std::string_view image, std::size_t position);

enum SheetVisibility : int { kSheetVisible = 0, kSheetHidden = 1, kSheetVeryHidden = 2 };

struct WorksheetLocation {
  int visibility = kSheetVisible;
  std::size_t bofPosition = 0;
  std::string name;  // UTF-8
};

// Worksheet `number` (from 0; chart and macro sheets are not counted). `sheetCount` gets the
// number of worksheets seen. Nothing when there is no such worksheet or the globals are damaged.
std::optional<WorksheetLocation> LocateWorksheet(std::string_view image, int number, std::uint32_t& sheetCount);

double DecodeRk(std::uint32_t rk);

// A formatting run of a rich text: from this character on (counted in UTF-16 units, as stored),
// the text takes this font.
struct ExcelTextRun {
  std::uint16_t firstCharacter = 0;
  std::uint16_t fontIndex = 0;
};

// The tables that the cells of every worksheet refer to.
struct WorkbookGlobals {
  int kind = kNotAWorkbook;
  bool biff8 = false;
  bool encrypted = false;  // a FILEPASS record
  std::vector<std::string_view> xfRecords;      // data of each XF, in order
  std::vector<std::string_view> formatRecords;  // data of each FORMAT, in order
  std::vector<std::string> sharedStrings;       // UTF-8
  std::vector<std::vector<ExcelTextRun>> sharedStringRuns;  // beside each shared string; empty when plain
  std::optional<std::size_t> firstFont;         // position of the first FONT record
  std::optional<std::size_t> fontColor;         // of the latest FONTCOLOR record
  std::optional<std::size_t> palette;           // of the PALETTE record
};

// Reads the globals (BIFF5 and later: up to their EOF; BIFF3 and BIFF4: the one sheet's
// substream). Nothing when a record or the shared strings are damaged.
std::optional<WorkbookGlobals> ReadWorkbookGlobals(std::string_view image, int kind);

struct ExcelXf {
  std::uint16_t fontIndex = 0;
  std::uint16_t formatIndex = 0;
  bool hidden = false;
  int horizontalAlignment = 0;  // 0 general, 1 left, 2 centre, 3 right; BIFF3/4 up to 7
  bool wrap = false;
  int verticalAlignment = 0;
  bool solidFill = false;
  int fillColor = 0;
  int borderStyle[4] = {};  // left, top, right, bottom
  int borderColor[4] = {};
};
enum BorderSide : int { kBorderLeft = 0, kBorderTop = 1, kBorderRight = 2, kBorderBottom = 3 };

// The XF record's fields; nothing for an index the workbook does not have.
std::optional<ExcelXf> DecodeXf(const WorkbookGlobals& globals, std::uint16_t index);

// A string as BIFF8 stores it: a 16-bit (or 8-bit) count, an option byte and 8- or 16-bit
// characters, with the rich-text and phonetic blocks stepped over. Nothing when it runs past
// the data. `byteCount`: the count is one byte (sheet names).
std::optional<std::string> ReadBiff8String(std::string_view data, std::size_t at, bool byteCount);
// 8-bit characters of BIFF3 to BIFF7 (the Windows Western code page) as UTF-8.
std::string ByteCharactersToUtf8(std::string_view bytes);

enum class ExcelCellKind { kBlank, kNumber, kText, kBoolean, kError };

struct ExcelCell {
  ExcelCellKind kind = ExcelCellKind::kBlank;
  std::uint16_t row = 0;
  std::uint16_t column = 0;
  std::uint16_t xf = 0;
  double value = 0;           // numbers; the code of booleans and errors
  bool ieee = false;          // the number came as a double, not as an integer RK
  bool formulaText = false;   // the text result of a formula (from its STRING record)
  std::string text;           // texts; the word of booleans and errors ("TRUE", "DIV/0!")
  std::vector<ExcelTextRun> runs;  // RSTRING and rich shared strings
};

struct ColumnRun {
  std::uint16_t first = 0;
  std::uint16_t last = 0;
  int widthChars = 0;  // whole characters; 0 hides the columns
};

struct RowRecord {
  std::uint16_t row = 0;
  int heightTwips = 0;
  bool hidden = false;
};

// One worksheet's records in order, decoded.
struct WorksheetContents {
  std::uint32_t rows = 0;     // DIMENSIONS: last row + 1
  std::uint32_t columns = 0;  // DIMENSIONS: last column + 1
  bool protectedSheet = false;  // PASSWORD with a non-zero value
  bool encrypted = false;
  std::optional<int> defaultColumnWidth;   // DEFCOLWIDTH
  std::optional<int> defaultRowHeight;     // DEFAULTROWHEIGHT, twips
  std::vector<ColumnRun> columnRuns;       // COLWIDTH and COLINFO in order
  std::vector<RowRecord> rowRecords;
  std::vector<ExcelCell> cells;            // in record order, MULRK and MULBLANK spread out
  std::vector<ExcelRecord> objects;        // OBJ, IMDATA and their CONTINUE records
};

// The worksheet whose BOF is at `bofPosition`; embedded substreams are skipped. Nothing when a
// record or a cell in it is damaged.
std::optional<WorksheetContents> ReadWorksheet(std::string_view image, const WorkbookGlobals& globals,
                                               std::size_t bofPosition);

// Column widths in whole characters for columns 0 to 255 (default 10), from DEFCOLWIDTH, COLWIDTH
// and COLINFO as they come.
std::vector<int> ColumnWidthsOf(const WorksheetContents& sheet);

}  // namespace lanvik32
