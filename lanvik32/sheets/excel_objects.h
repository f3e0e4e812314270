#pragma once
// The text boxes and pictures of a BIFF5/BIFF7 worksheet, read from its OBJ records and the
// IMDATA records after them (each with its CONTINUE records). BIFF8 keeps its drawings in
// records of another kind, which this does not read. Every field, text and run is checked
// against the record; an object that does not hold together is left out.
#include <cstdint>
#include <string>
#include <vector>

#include "lanvik32/sheets/excel_reader.h"

namespace lanvik32 {

// Where an object sits: its top-left and bottom-right cells, with offsets inside them in
// 1/1024 of the column's width and 1/256 of the row's height.
struct ExcelObjectAnchor {
  std::uint16_t leftColumn = 0;
  std::uint16_t leftOffset = 0;
  std::uint16_t topRow = 0;
  std::uint16_t topOffset = 0;
  std::uint16_t rightColumn = 0;
  std::uint16_t rightOffset = 0;
  std::uint16_t bottomRow = 0;
  std::uint16_t bottomOffset = 0;
};

enum class ExcelObjectKind { kTextBox, kPicture };

// Line styles of a text box's outline.
enum ExcelLineStyle : int {
  kLineSolid = 0, kLineDash = 1, kLineDot = 2, kLineDashDot = 3, kLineDashDotDot = 4, kLineNone = 5,
  kLineDarkGrey = 6, kLineLightGrey = 7
};

struct ExcelDrawingObject {
  ExcelObjectKind kind = ExcelObjectKind::kTextBox;
  ExcelObjectAnchor anchor;
  // Text box.
  bool solidFill = false;
  int fillColour = 0;  // palette index
  int lineColour = 0;  // palette index
  int lineStyle = kLineSolid;
  int lineWidth = 0;
  bool rounded = false;
  int cornerSize = 0;
  std::string text;  // UTF-8
  std::vector<ExcelTextRun> runs;
  // Picture: a Windows metafile (its records from the METAHEADER on) and the mapping of the
  // picture header before it.
  std::string metafile;
  int mapMode = 0;
  int extentX = 0;
  int extentY = 0;
};

// The text boxes and metafile pictures among a worksheet's object records, in order. Nothing for
// a BIFF8 worksheet.
std::vector<ExcelDrawingObject> ReadDrawingObjects(const WorksheetContents& sheet, const WorkbookGlobals& globals);

}  // namespace lanvik32
