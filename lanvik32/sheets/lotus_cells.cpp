// Decoding the cells of 1-2-3, Symphony and Works worksheets.
#include "lanvik32/sheets/lotus_cells.h"

#include <algorithm>
#include <cmath>

#include "lanvik32/image/library_state.h"
#include "lanvik32/sheets/lotus_values.h"
#include "lanvik32/sheets/sheet_values.h"

namespace lanvik32 {

namespace {

// Records of the two-byte-header and Works kinds.
enum : std::uint16_t {
  kRange = 0x0006,
  kDefaultWidth = 0x0007,
  kColumnWidth = 0x0008,
  kIntegerCell = 0x000D,
  kNumberCell = 0x000E,
  kLabelCell = 0x000F,
  kFormulaCell = 0x0010,
  kLabelAlignment = 0x0029,
  kFormatExtension = 0x5402,
  kExtensionMarker = 0x5405,
  kWorksFont = 0x5456,
  kWorksFormat = 0x545A,
  kWorksCompressedCell = 0x545B,
  kWorksRowHeight = 0x5465,
  kWorksDefaultRowHeight = 0x5466,
};

// Records of the multi-sheet kinds.
enum : std::uint16_t {
  kMultiBeginning = 0x0000,
  kPassword = 0x0002,
  kMultiDefaultWidth = 0x0006,
  kMultiColumnWidths = 0x0007,
  kMultiHiddenColumns = 0x0008,
  kFormatRecord = 0x0013,
  kErrorCell = 0x0014,
  kNotAvailableCell = 0x0015,
  kMultiLabelCell = 0x0016,
  kExtendedCell = 0x0017,
  kCompressedCell = 0x0018,
  kExtendedFormulaCell = 0x0019,
  kFormulaStringCell = 0x001A,
  kSubRecord = 0x001B,
  kHiddenSheets = 0x0022,
};
// A 0x001B record says what it holds in its first word, and these are the values the readers below
// test for. Records with other first words are passed over.
constexpr std::uint16_t kRowHeightsSubtype = 0x07D7;
constexpr std::uint16_t kStyleTableSubtype = 0x0FE6;
constexpr std::uint16_t kFontSubtype = 0x0FF0;
constexpr std::uint16_t kSheetNameSubtype = 14000;
constexpr std::size_t kStyleEntrySize = 15;
constexpr std::size_t kWorksFontRecordSize = 42;
constexpr std::size_t kUsedFonts = 16;
// Bounds the column count while a format record is unpacked, so a long run of repeats ends here
// even if the sheet is narrower.
constexpr int kMostColumns = 256;

// Type 7 with code 6 marks a hidden cell, in the format byte of classic cells and in the format
// word of multi-sheet cells alike.
constexpr int kHiddenSpecialCode = 6;
constexpr int kSpecialType = 7;

// True for infinities and NaNs, the doubles whose exponent bits are all set. The decoders give no
// cell for such a value, so it never reaches the number formatter.
bool HasSpecialExponent(double value) { return !std::isfinite(value); }

// Any other character, '\0' included, gives the fallback. A caller can pass -1 to learn whether
// the prefix settled the alignment at all.
int PrefixAlignment(char prefix, int fallback) {
  switch (prefix) {
    case '\'':
      return kAlignLeft;
    case '"':
      return kAlignRight;
    case '^':
      return kAlignCentre;
    default:
      return fallback;
  }
}

// Alignment codes of Works formats and format extensions: 1 left, 2 centre, 3 right.
int CodedAlignment(int code, int fallback) {
  switch (code) {
    case 1:
      return kAlignLeft;
    case 2:
      return kAlignCentre;
    case 3:
      return kAlignRight;
    default:
      return fallback;
  }
}

// The walk of a two-byte-header or Works sheet.
class ClassicWalk {
 public:
  // Goes through the records once before Run, because cells name formats and fonts by index and
  // the lists may stand after the cells in the file. Only the first record of each list is noted;
  // the others are reached from there.
  ClassicWalk(SheetFileImage& image, ClassicSheetEvents& events) : image_(image), events_(events) {
    LotusRecordWalk scan(image_.View());
    LotusRecord record;
    while (scan.Next(record)) {
      if (record.opcode == kWorksFormat && !formatListStart_) formatListStart_ = record.offset;
      if (record.opcode == kWorksFont && !fontListStart_) fontListStart_ = record.offset;
    }
    if (formatListStart_) formatRecords_.push_back(*formatListStart_);
  }

  void Run() {
    LotusRecordWalk walk(image_.View());
    LotusRecord record;
    while (walk.Next(record)) {
      // False comes only from a cell event that asks to stop; unknown or unusable records let the
      // walk go on.
      if (!Handle(record)) return;
    }
  }

 private:
  bool Works() const { return image_.kind == kLotusWorks; }

  bool Handle(const LotusRecord& record) {
    switch (record.opcode) {
      case kRange:
        // Words 4 and 6 hold the last column and row counted from 0, so a last column of 7 makes 8
        // columns. The record also resets all widths and heights to their defaults, so those set
        // before it are lost.
        layout_.columns = record.Word(4) + 1;
        layout_.rows = record.Word(6) + 1;
        layout_.widths.assign(layout_.columns, kDefaultColumnWidth);
        layout_.heights.assign(layout_.rows, kDefaultRowHeight);
        events_.Range(layout_);
        return true;
      case kDefaultWidth:
        std::fill(layout_.widths.begin(), layout_.widths.end(), record.Word(6));
        events_.LayoutChanged(layout_);
        return true;
      case kColumnWidth:
        if (record.Word(0) < layout_.columns) {
          layout_.widths[record.Word(0)] = record.Byte(2);
          events_.LayoutChanged(layout_);
        }
        return true;
      case kWorksRowHeight:
        // The row is read as signed, so 0x8000 and above come out negative and have to be turned
        // away before they index the heights.
        if (record.Short(0) >= 0 && record.Short(0) < layout_.rows) {
          layout_.heights[record.Short(0)] = record.Word(2);
          events_.LayoutChanged(layout_);
        }
        return true;
      case kWorksDefaultRowHeight:
        std::fill(layout_.heights.begin(), layout_.heights.end(), record.Word(0));
        events_.LayoutChanged(layout_);
        return true;
      case kLabelAlignment:
        // An unknown prefix keeps the default already in force. The new default reaches only
        // labels finished after this record, so record order matters.
        defaultLabelAlignment_ = PrefixAlignment(static_cast<char>(record.Byte(0)), defaultLabelAlignment_);
        if (ViewerSettingsBlock* block = SettingsBlock())
          block->SheetDefaultLabelAlign = static_cast<std::uint32_t>(defaultLabelAlignment_);
        return true;
      case kExtensionMarker:
        // Changes the caller's image, so the new kind outlasts the walk. From here on ShowCell no
        // longer drops cells for the hidden format, as that test is for kLotusClassic only.
        if (!Works()) {
          image_.kind = kLotusExtended;
          if (ViewerSettingsBlock* block = SettingsBlock()) block->SheetFileKind = kLotusExtended;
        }
        return true;
      case kFormatExtension:
        return ShowExtended(record);
      case kIntegerCell:
      case kNumberCell:
      case kLabelCell:
      case kFormulaCell:
      case kWorksCompressedCell:
        return ShowCell(record);
      default:
        return true;
    }
  }

  bool ShowCell(const LotusRecord& record) {
    // An extension belongs to the cell just before it. Clearing the waiting cell first keeps a
    // later extension from being applied to an older cell.
    pending_.reset();
    std::optional<LotusCell> cell = Works() ? DecodeWorksCell(record) : DecodeClassicCell(record);
    if (!cell) return true;
    // A cell with a format extension shows once, in its extended form, at the extension.
    if (!Works() && IsFollowedByFormatExtension(image_.View(), record)) {
      pending_ = std::move(cell);
      return true;
    }
    // A hidden cell of a plain classic sheet is skipped without an event. Cells waiting for an
    // extension have already left above, as the extension replaces their type and code.
    if (!Works() && image_.kind == kLotusClassic && cell->formatType == kSpecialType &&
        cell->formatCode == kHiddenSpecialCode && !cell->extendedEngine) {
      return true;
    }
    return Report(*cell);
  }

  // Finishes the cell that ShowCell put aside: the extension replaces its number format and adds
  // the font style and alignment. Without a waiting cell the record has no effect, and in mode 4
  // the cell is dropped unreported.
  bool ShowExtended(const LotusRecord& extension) {
    if (!pending_) return true;
    LotusCell cell = std::move(*pending_);
    pending_.reset();
    const int mode = extension.Byte(0) & 7;
    if (mode == 4) return true;
    cell.extendedEngine = true;
    // For the bytes 0x75 0x2A, the first gives mode 5, italic and type 3; the second gives code 2,
    // bold, no underline and alignment code 2, centred.
    cell.formatType = extension.Byte(0) >> 5;
    cell.formatCode = (extension.Byte(1) >> 2) & 7;
    cell.italic = (extension.Byte(0) & 0x10) != 0;
    cell.bold = (extension.Byte(1) & 0x20) != 0;
    cell.underline = (extension.Byte(1) & 0x40) != 0;
    const int defaultAlignment = mode == 5 ? kAlignLeft : kAlignRight;
    const int coded = extension.Byte(1) & 3;
    if (cell.content == LotusCell::kText) {
      // For text, the label's own prefix comes first, then the coded alignment, then the sheet's
      // default. The -1 marks a label whose prefix names no alignment.
      const int fromPrefix = PrefixAlignment(prefix_, -1);
      cell.alignment = fromPrefix >= 0 ? fromPrefix : CodedAlignment(coded, defaultLabelAlignment_);
    } else {
      cell.alignment = CodedAlignment(coded, defaultAlignment);
    }
    return Report(cell);
  }

  // Cells outside the range are dropped here, so the receiver can index the layout's widths and
  // heights by the cell's column and row.
  bool Report(const LotusCell& cell) {
    if (cell.column >= layout_.columns || cell.row >= layout_.rows) return true;
    return events_.Cell(cell, layout_);
  }

  // Classic cells share one beginning: format byte, column word, row word, then the content from
  // byte 5. In the format byte bits 4 to 6 are the type and the low four the code, so 0x23 is type
  // 2, code 3.
  std::optional<LotusCell> DecodeClassicCell(const LotusRecord& record) {
    LotusCell cell;
    cell.recordOffset = record.offset;
    const std::uint8_t format = record.Byte(0);
    cell.formatType = (format >> 4) & 7;
    cell.formatCode = format & 15;
    cell.column = record.Word(1);
    cell.row = record.Word(3);
    switch (record.opcode) {
      case kIntegerCell:
        cell.value = record.Short(5);
        break;
      case kNumberCell:
      case kFormulaCell:
        cell.value = record.Double(5);
        cell.valueIsReal = true;
        if (HasSpecialExponent(cell.value)) return std::nullopt;
        break;
      case kLabelCell:
        cell.content = LotusCell::kText;
        // Kept beyond this record because ShowExtended needs the prefix again when it finishes
        // this label.
        prefix_ = static_cast<char>(record.Byte(5));
        cell.alignment = PrefixAlignment(prefix_, defaultLabelAlignment_);
        cell.text = record.Text(6);
        break;
      default:
        return std::nullopt;
    }
    if (cell.content != LotusCell::kText) prefix_ = '\0';
    return cell;
  }

  // Integer cells keep the classic layout with a format byte in front. The other kinds start with
  // column, row and a format index, and their content begins at byte 6. An index of -1 means the
  // cell has no entry in the format list.
  std::optional<LotusCell> DecodeWorksCell(const LotusRecord& record) {
    LotusCell cell;
    cell.recordOffset = record.offset;
    cell.extendedEngine = true;
    int formatIndex = -1;
    switch (record.opcode) {
      case kIntegerCell:
        cell.formatType = (record.Byte(0) >> 4) & 7;
        cell.formatCode = record.Byte(0) & 15;
        cell.column = record.Word(1);
        cell.row = record.Word(3);
        cell.value = record.Short(5);
        break;
      case kNumberCell:
      case kFormulaCell:
        cell.column = record.Word(0);
        cell.row = record.Word(2);
        formatIndex = record.Word(4);
        cell.value = record.Double(6);
        cell.valueIsReal = true;
        if (HasSpecialExponent(cell.value)) return std::nullopt;
        break;
      case kWorksCompressedCell:
        cell.column = record.Word(0);
        cell.row = record.Word(2);
        formatIndex = record.Word(4);
        cell.value = ExpandWorksNumber(record.Long(6));
        break;
      case kLabelCell:
        cell.content = LotusCell::kText;
        cell.column = record.Word(0);
        cell.row = record.Word(2);
        formatIndex = record.Word(4);
        cell.text = record.Text(6);
        cell.alignment = kAlignLeft;
        break;
      default:
        return std::nullopt;
    }
    if (formatIndex >= 0) ApplyWorksFormat(formatIndex, cell);
    return cell;
  }

  // Finds a format by its place in the list, stepping from the last known record to the next and
  // keeping each offset, so later lookups need not step again. With only entry 0 known, index 2
  // takes two steps. Running into the end of the file gives no format. The index must not be
  // negative.
  std::optional<LotusRecord> WorksFormatRecord(int index) {
    if (formatRecords_.empty()) return std::nullopt;
    while (static_cast<std::size_t>(index) >= formatRecords_.size()) {
      const std::optional<LotusRecord> last = ReadLotusRecord(image_.View(), formatRecords_.back());
      if (!last) return std::nullopt;
      const std::optional<LotusRecord> next = ReadLotusRecord(image_.View(), last->NextOffset());
      if (!next || next->opcode == kLotusEndOfFile) return std::nullopt;
      formatRecords_.push_back(next->offset);
    }
    return ReadLotusRecord(image_.View(), formatRecords_[index]);
  }

  void ApplyWorksFormat(int index, LotusCell& cell) {
    const std::optional<LotusRecord> format = WorksFormatRecord(index);
    if (!format) return;
    const std::uint16_t word = format->Word(0);
    // The low five bits are the type, the next four the code, and bits 10 to 12 the alignment. The
    // word 0x084D gives type 13, code 2 and alignment code 2: currency with two as its code,
    // negatives in red, centred.
    cell.worksFormat = word;
    int type = word & 31;
    const int code = (word >> 5) & 15;
    // Types 13 and 14 are currency and comma formats with red negatives. They are folded onto the
    // plain types, and the colour travels separately in redWhenNegative.
    if (type == 13 || type == 14) {
      type = type == 13 ? kFormatCurrency : kFormatComma;
      cell.redWhenNegative = true;
    }
    cell.formatType = type;
    cell.formatCode = code;
    // The cell's present alignment is the fallback, so a label without a coded alignment stays
    // left-aligned.
    cell.alignment = CodedAlignment((word >> 10) & 7, cell.alignment);
    cell.worksBorders = format->Word(2);
    cell.worksBorderColors = format->Word(8);
    if (fontListStart_) {
      // Font records have a fixed size, so a font is found by multiplying rather than walking:
      // index 3 lies 126 bytes after the first. The opcode test below turns away an index that
      // lands on something else.
      const std::size_t fontOffset = *fontListStart_ + kWorksFontRecordSize * format->Word(4);
      const std::optional<LotusRecord> font = ReadLotusRecord(image_.View(), fontOffset);
      if (font && font->opcode == kWorksFont) cell.worksFontRecord = fontOffset;
    }
  }

  SheetFileImage& image_;
  ClassicSheetEvents& events_;
  LotusSheetLayout layout_;
  int defaultLabelAlignment_ = kAlignLeft;
  char prefix_ = '\0';
  // A decoded classic cell waiting for the format extension that follows it.
  std::optional<LotusCell> pending_;
  std::optional<std::size_t> formatListStart_;
  std::optional<std::size_t> fontListStart_;
  // Offsets of the Works formats found so far, entry n being format index n. It is seeded by the
  // constructor and grown by WorksFormatRecord.
  std::vector<std::size_t> formatRecords_;
};

// Stores the format words of one row. Byte 1 tells how they are given: 0 for a list of words in
// the record, 2 for a copy of another row. Rows and sheets outside the header's limits are
// ignored.
void ReadFormatRecord(const LotusRecord& record, MultiSheetFacts& facts) {
  const int sheet = record.Byte(0) - facts.firstSheetNumber;
  if (sheet < 0 || sheet >= facts.sheetCount) return;
  const int row = record.Word(2);
  if (row >= facts.rows) return;
  const auto rowWords = [&](int wordSheet, int wordRow) -> std::vector<std::uint32_t>& {
    std::vector<std::uint32_t>& words = facts.formats[{wordSheet, wordRow}];
    // A new row starts with no format in every column, so columns the record does not reach read
    // as unformatted.
    if (words.empty()) words.assign(static_cast<std::size_t>(facts.columns), kNoFormatWord);
    return words;
  };
  if (record.Byte(1) == 0) {
    std::vector<std::uint32_t>& words = rowWords(sheet, row);
    std::size_t at = 4;
    int column = 0;
    // Entries run to the end of the record; columns past the sheet's last are dropped.
    while (at + 4 <= record.length && column < kMostColumns) {
      const std::uint32_t word = record.Long(at);
      int count = 1;
      at += 4;
      // The top bit says that a byte follows with the number of extra columns sharing this word: a
      // byte of 4 covers five columns. If that byte is missing, the word is dropped.
      if ((word & 0x80000000U) != 0) {
        if (at >= record.length) break;
        count += record.Byte(at);
        at += 1;
      }
      for (int i = 0; i < count && column < kMostColumns; ++i, ++column) {
        if (column < facts.columns) words[static_cast<std::size_t>(column)] = word;
      }
    }
  } else if (record.Byte(1) == 2) {
    const int sourceSheet = record.Word(4) - facts.firstSheetNumber;
    const int sourceRow = record.Word(6);
    const auto source = facts.formats.find({sourceSheet, sourceRow});
    // Only rows already read can be copied. If the source has no words, this row loses any it had,
    // and so reads as unformatted too.
    if (source == facts.formats.end()) {
      facts.formats.erase({sheet, row});
    } else {
      const std::vector<std::uint32_t> copy = source->second;
      rowWords(sheet, row) = copy;
    }
  }
}

// Twelve leading bytes are followed by entries of 15 bytes, so a length of 42 holds two styles and
// a cut-off last entry is ignored. Each style is stored under its first byte, the number that
// format words refer to; a repeated number replaces the earlier style.
void ReadStyleTable(const LotusRecord& record, MultiSheetFacts& facts) {
  if (record.length < 12) return;
  const std::size_t entries = (record.length - 12) / kStyleEntrySize;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = 12 + i * kStyleEntrySize;
    MultiSheetFacts::Style style;
    for (std::size_t b = 0; b < kStyleEntrySize; ++b) style.bytes[b] = record.Byte(at + b);
    const std::uint16_t fontWord = record.Word(at + 1);
    style.fontId = fontWord & 0x0FFF;
    style.underline = (fontWord & 0xE000) != 0;
    if ((record.Byte(at + 5) & 1) != 0) style.background = record.Byte(at + 4);
    // Byte 6 packs both alignments: 0x0D gives vertical 1 and horizontal 3. Horizontal 0 means the
    // style sets none, and ApplyMultiSheetFormat then leaves the cell's own.
    style.vertical = record.Byte(at + 6) & 3;
    style.horizontal = (record.Byte(at + 6) >> 2) & 3;
    style.wrap = (record.Byte(at + 7) & 1) != 0;
    style.currencyCountry = record.Byte(at + 13);
    facts.styles[record.Byte(at)] = style;
  }
}

}  // namespace

// The image is not const because an extension marker met on the way changes its kind.
void WalkClassicRecords(SheetFileImage& image, ClassicSheetEvents& events) {
  ClassicWalk walk(image, events);
  walk.Run();
}

// Any place without a stored word, a negative or too large column included, gives kNoFormatWord,
// so callers need no range check.
std::uint32_t MultiSheetFacts::FormatWord(int sheet, int column, int row) const {
  const auto found = formats.find({sheet, row});
  if (found == formats.end() || column < 0 || static_cast<std::size_t>(column) >= found->second.size())
    return kNoFormatWord;
  return found->second[static_cast<std::size_t>(column)];
}

bool MultiSheetFacts::SheetHidden(int sheet) const {
  return hiddenSheets && IsSheetHidden(*hiddenSheets, sheet, firstSheetNumber);
}

// Collects what holds for the whole file in one pass, before any sheet is laid out or cell
// decoded. Without a beginning record at offset 0 that is longer than two bytes there are no
// facts.
std::optional<MultiSheetFacts> ReadMultiSheetFacts(const SheetFileImage& image) {
  MultiSheetFacts facts;
  const std::optional<LotusRecord> first = ReadLotusRecord(image.View(), 0);
  if (!first || first->opcode != kMultiBeginning || first->length <= 2) return std::nullopt;
  // Sheet numbers in the records are counted from this one; the readers subtract it so that sheets
  // count from 0 everywhere else.
  facts.firstSheetNumber = first->Byte(6);
  facts.rows = first->Word(8) + 1;
  facts.columns = first->Byte(11) + 1;
  // First sheet 1 and last sheet 3 make three sheets. A last sheet below the first still counts as
  // one.
  facts.sheetCount = std::max(1, first->Byte(10) - facts.firstSheetNumber + 1);
  LotusRecordWalk walk(image.View());
  LotusRecord record;
  while (walk.Next(record)) {
    switch (record.opcode) {
      case kPassword:
        // Reading ends at the password record, so the facts hold only the header's values and
        // whatever came before it. Callers have to look at passwordProtected before relying on the
        // rest.
        facts.passwordProtected = true;
        return facts;
      case kFormatRecord:
        ReadFormatRecord(record, facts);
        break;
      case kHiddenSheets:
        if (!facts.hiddenSheets) facts.hiddenSheets = record;
        break;
      case kSubRecord:
        if (record.Word(0) == kStyleTableSubtype && image.kind == kLotusWk4) {
          ReadStyleTable(record, facts);
        } else if (record.Word(0) == kFontSubtype && facts.fonts.size() < kUsedFonts) {
          facts.fonts.push_back({record.Word(2), record.Word(4), record.Byte(20), record.Text(21)});
        } else if (record.Word(0) == kSheetNameSubtype) {
          facts.sheetNames.emplace(record.Word(2) - facts.firstSheetNumber, record.Text(4));
        }
        break;
      default:
        break;
    }
  }
  return facts;
}

// Needs the facts of the same image, for the first sheet number. Returns false when the sheet has
// no used range; otherwise widths and heights have one entry for each column and row of that
// range.
bool ReadMultiSheetLayout(const SheetFileImage& image, const MultiSheetFacts& facts, int sheet,
                          LotusSheetLayout& layout) {
  layout = LotusSheetLayout{};
  if (!FindSheetUsedRange(image.View(), sheet, facts.firstSheetNumber, layout.columns, layout.rows)) return false;
  layout.widths.assign(static_cast<std::size_t>(layout.columns), kDefaultColumnWidth);
  layout.heights.assign(static_cast<std::size_t>(layout.rows), kDefaultRowHeight);
  std::optional<std::uint8_t> defaultWidth;
  std::vector<LotusRecord> widthRecords;
  std::vector<LotusRecord> hiddenRecords;
  bool inRowHeights = false;
  bool rowHeightsDone = false;
  LotusRecordWalk walk(image.View());
  LotusRecord record;
  while (walk.Next(record)) {
    const bool rowHeights = record.opcode == kSubRecord && record.Word(0) == kRowHeightsSubtype;
    // Only the first unbroken run of row-height records counts. Any other record ends the run, and
    // later row heights are then ignored.
    if (rowHeights && !rowHeightsDone) {
      inRowHeights = true;
      if (record.Byte(2) - facts.firstSheetNumber == sheet) {
        for (std::size_t at = 4; at + 8 <= record.length; at += 8) {
          const int row = record.Word(at);
          const std::uint16_t height = record.Word(at + 2);
          // A height of 0xFFFF stands for no height of its own, so the row keeps the default.
          if (row < layout.rows && height != 0xFFFF) layout.heights[static_cast<std::size_t>(row)] = height;
        }
      }
    } else if (inRowHeights) {
      inRowHeights = false;
      rowHeightsDone = true;
    }
    if (record.opcode == kMultiDefaultWidth && !defaultWidth) defaultWidth = record.Byte(4);
    const bool ofSheet = record.Byte(0) - facts.firstSheetNumber == sheet;
    if (record.opcode == kMultiColumnWidths && ofSheet) widthRecords.push_back(record);
    if (record.opcode == kMultiHiddenColumns && ofSheet) hiddenRecords.push_back(record);
  }
  // Widths are gathered during the walk and applied here from general to particular: default,
  // single columns, hidden columns. Their order in the file therefore doesn't matter. A default of
  // 0 is passed over, as 0 is the width that hidden columns get.
  if (defaultWidth && *defaultWidth != 0) std::fill(layout.widths.begin(), layout.widths.end(), *defaultWidth);
  for (const LotusRecord& widths : widthRecords) {
    for (std::size_t at = 4; at + 2 <= widths.length; at += 2) {
      if (widths.Byte(at) < layout.columns) layout.widths[widths.Byte(at)] = widths.Byte(at + 1);
    }
  }
  for (const LotusRecord& hidden : hiddenRecords) {
    for (std::size_t at = 4; at < hidden.length; ++at) {
      if (hidden.Byte(at) < layout.columns) layout.widths[hidden.Byte(at)] = 0;
    }
  }
  return true;
}

// Returns whether the format itself hides the cell. Without a format word the cell keeps the looks
// its decoder gave it.
bool ApplyMultiSheetFormat(int kind, const MultiSheetFacts& facts, LotusCell& cell) {
  bool hidden = false;
  const std::uint32_t word = facts.FormatWord(cell.sheet, cell.column, cell.row);
  cell.formatWord = word;
  if (word != kNoFormatWord) {
    // The word 0x123 gives type 2, code 3 and red negatives without parentheses.
    cell.formatType = static_cast<int>((word >> 4) & 7);
    cell.formatCode = static_cast<int>(word & 15);
    cell.redWhenNegative = (word & 0x100) != 0;
    cell.parentheses = (word & 0x200) != 0;
    if (cell.formatType == kSpecialType && cell.formatCode == kHiddenSpecialCode) hidden = true;
    if (kind == kLotusWk4) {
      // In a WK4 word bit 30 tells how to read bits 14 to 21. When set, they are a style number:
      // 0x40014000 names style 5. When clear, bits 14 and 15 are bold and italic.
      const auto style = (word & 0x40000000U) != 0 ? facts.styles.find(static_cast<int>((word >> 14) & 0xFF))
                                                   : facts.styles.end();
      if (style != facts.styles.end()) {
        cell.styleIndex = style->first;
        cell.currencyCountry = style->second.currencyCountry;
        static constexpr int kStyleAlignment[] = {-1, kAlignLeft, kAlignRight, kAlignCentre};
        if (style->second.horizontal != 0) cell.alignment = kStyleAlignment[style->second.horizontal];
        cell.underline = style->second.underline;
      } else {
        cell.wordAlignment = static_cast<int>((word >> 24) & 3);
        cell.bold = (word & 0x4000) != 0;
        cell.italic = (word & 0x8000) != 0;
      }
    }
  }
  return hidden;
}

// Gives nothing for records that are no cells and for values that can't be shown. A hidden cell is
// still decoded, with its flag set, and the caller decides what to do with it. The layout must be
// that of the record's own sheet, or the hidden test looks at the wrong columns and rows.
std::optional<MultiSheetCell> DecodeMultiSheetCell(const SheetFileImage& image, const MultiSheetFacts& facts,
                                                   const LotusRecord& record, const LotusSheetLayout& layout) {
  if (!IsMultiSheetCell(record.opcode)) return std::nullopt;
  const MultiSheetPlace place = PlaceOfCell(record, facts.firstSheetNumber);
  MultiSheetCell decoded;
  LotusCell& cell = decoded.cell;
  cell.recordOffset = record.offset;
  cell.sheet = place.sheet;
  cell.column = place.column;
  cell.row = place.row;
  switch (record.opcode) {
    case kErrorCell:
      cell.content = LotusCell::kError;
      cell.text = "Error!";
      cell.alignment = kAlignCentre;
      break;
    case kNotAvailableCell:
      cell.content = LotusCell::kNotAvailable;
      cell.text = "N/A!";
      cell.alignment = kAlignCentre;
      break;
    case kMultiLabelCell: {
      cell.content = LotusCell::kText;
      const char prefix = static_cast<char>(record.Byte(4));
      cell.alignment = prefix == '"' ? kAlignRight : prefix == '^' ? kAlignCentre : kAlignLeft;
      cell.text = record.Text(5);
      break;
    }
    case kFormulaStringCell:
      cell.content = LotusCell::kText;
      cell.alignment = kAlignLeft;
      cell.text = record.Text(4);
      break;
    case kExtendedCell:
    case kExtendedFormulaCell: {
      if (IsSpecialExtended(record, 4)) {
        // Of the special values only the not-available one has a text.
        if (!IsNotAvailableExtended(record, 4)) return std::nullopt;
        cell.content = LotusCell::kNotAvailable;
        cell.text = "NA";
        break;
      }
      unsigned char bytes[10];
      for (std::size_t i = 0; i < 10; ++i) bytes[i] = record.Byte(4 + i);
      cell.value = ExtendedToDouble(bytes);
      // A ten-byte number can lie beyond the range of a double, so the result is tested again
      // after the conversion.
      if (!std::isfinite(cell.value)) return std::nullopt;
      cell.valueIsReal = true;
      break;
    }
    case kCompressedCell:
      cell.value = ExpandCompressedNumber(record.Short(4));
      break;
    default:
      return std::nullopt;
  }
  // Runs after the content is decoded, because a style's horizontal alignment replaces the one
  // taken from the label prefix.
  if (ApplyMultiSheetFormat(image.kind, facts, cell)) decoded.hidden = true;
  if (layout.ColumnHidden(place.column) || layout.RowHidden(place.row)) decoded.hidden = true;
  return decoded;
}

// Numbers are formatted by the engine the cell was decoded for; other contents already carry their
// text. Formatting a number also leaves its kind and currency country in the shared settings
// block, if there is one.
std::string LotusCellText(const LotusCell& cell, int kind) {
  std::string text;
  if (cell.content == LotusCell::kNumber) {
    ViewerSettingsBlock* block = SettingsBlock();
    if (block != nullptr) {
      block->SheetValueIsReal = cell.valueIsReal ? 1 : 0;
      block->SheetCurrencyCountry = static_cast<std::uint16_t>(cell.currencyCountry);
    }
    char buffer[kSheetValueTextSize] = {};
    if (cell.extendedEngine) {
      FormatExtendedNumber(buffer, sizeof buffer, cell.value, cell.formatType, cell.formatCode, cell.formatCode);
    } else {
      FormatClassicNumber(buffer, sizeof buffer, cell.value, cell.formatType, cell.formatCode, cell.formatCode);
    }
    text = buffer;
  } else {
    text = cell.text;
  }
  // Parentheses go around numbers and the error and not-available texts, so 12 becomes (12), but
  // never around labels.
  if (cell.parentheses && cell.content != LotusCell::kText) text = "(" + text + ")";
  // Comes last and works in place, so formatted numbers pass through the character mapping as well
  // as labels.
  if (kind == kLotusWk3 || kind == kLotusWk4) MapLabelCharacters(text);
  return text;
}

}  // namespace lanvik32
