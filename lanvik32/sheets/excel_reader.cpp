/*
 * Turns the bytes of an Excel file into workbook globals, sheet locations and cells.
 * LoadWorkbookStream gets the stream and its kind, ReadWorkbookGlobals gathers the formats and
 * shared strings, LocateWorksheet turns a sheet number into the offset of its BOF, and
 * ReadWorksheet reads the cells from there, taking shared text from the globals, which must
 * therefore be read first. These walks step through the image with ReadExcelRecord, and a damaged
 * or truncated record ends them without a result. DecodeXf and ColumnWidthsOf then work on what
 * was gathered, without going back to the image.
 */
#include "lanvik32/sheets/excel_reader.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "lanvik32/documents/compound_file.h"
#include "lanvik32/documents/document_bytes.h"
#include "platform/base/code_pages.h"
#include "platform/base/files.h"
#include "platform/base/utf8.h"

namespace lanvik32 {
namespace {

// Record opcodes. Where a record has several, they belong to different BIFF versions, and the
// readers below list them together wherever the layout they use is the same.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kBof3 = 0x0209;
constexpr std::uint16_t kBof4 = 0x0409;
constexpr std::uint16_t kBof4Alt = 0x0609;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kMulBlank = 0x00BE;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kRkOld = 0x007E;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kFormula3 = 0x0206;
constexpr std::uint16_t kFormula4 = 0x0406;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kRow = 0x0208;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kColWidth = 0x0024;
constexpr std::uint16_t kDefColWidth = 0x0055;
constexpr std::uint16_t kDefaultRowHeight = 0x0225;
constexpr std::uint16_t kDefaultRowHeightOld = 0x0025;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kXf3 = 0x0243;
constexpr std::uint16_t kXf4 = 0x0443;
constexpr std::uint16_t kFormat = 0x001E;
constexpr std::uint16_t kFormat4 = 0x041E;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kFont3 = 0x0231;
constexpr std::uint16_t kFontColor = 0x0045;
constexpr std::uint16_t kPalette = 0x0092;
constexpr std::uint16_t kPassword = 0x0013;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kObj = 0x005D;
constexpr std::uint16_t kImData = 0x007F;
constexpr std::uint16_t kContinue = 0x003C;

// BIFF5 and BIFF8 share the BOF opcode 0x0809, so the first data word of that record is compared
// with this value to tell them apart.
constexpr std::uint16_t kBiff8Version = 0x0600;
constexpr std::size_t kSheetNameLimit = 60;

// The BIFF2 opcode 0x0009 is not accepted here, so ReadWorkbookGlobals and ReadWorksheet give
// nothing for such a stream, although LoadWorkbookStream recognises its kind.
bool IsBof(std::uint16_t opcode) {
  return opcode == kBof || opcode == kBof3 || opcode == kBof4 || opcode == kBof4Alt;
}

// These versions are read as one worksheet that starts at the beginning of the image, with no
// BOUNDSHEET list to search.
bool IsSingleSheetBof(std::uint16_t opcode) { return opcode == kBof3 || opcode == kBof4 || opcode == kBof4Alt; }

// The bytes of a record and the CONTINUE records after it, read as one run: characters of a
// string that cross into a CONTINUE record start there with a fresh option byte.
class ContinuedData {
 public:
  // Stores a view, not a copy, so the bytes must outlive this object. At least one segment must be
  // added before the first read, because the readers index the current segment without checking
  // that there is one.
  void Add(std::string_view segment) { segments_.push_back(segment); }

  // Takes bytes across record borders with no option byte in between, which suits string headers,
  // formatting runs and phonetic data but not characters. A null `out` skips the bytes. A count of
  // zero succeeds even at the very end of the data, and a failed read may leave part of the bytes
  // in `out`.
  bool ReadBytes(std::size_t count, std::string* out) {
    while (count > 0) {
      if (!EnsureBytes()) return false;
      const std::size_t take = std::min(count, segments_[segment_].size() - at_);
      if (out) out->append(segments_[segment_].substr(at_, take));
      at_ += take;
      count -= take;
    }
    return true;
  }

  // Little-endian value of one to four bytes, which may lie in two records: 0x34 then 0x12 gives
  // 0x1234. The cast to an unsigned byte stops a byte of 0x80 or more from spreading its sign over
  // the higher bits.
  std::optional<std::uint32_t> ReadWord(std::size_t bytes) {
    std::string raw;
    if (!ReadBytes(bytes, &raw)) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[i])) << (8 * i);
    return value;
  }

  // `count` characters, 16-bit when `wide`; each CONTINUE record they reach opens with an option byte.
  bool ReadCharacters(std::size_t count, bool wide, std::string& out) {
    while (count > 0) {
      // Checked before each portion, so a string whose header ends exactly at the end of a record
      // also finds its option byte in the next one. That byte can change the width midway: of 10
      // narrow characters with 6 bytes left here, 6 are taken, and if the next record opens with 1
      // the other 4 take 8 bytes there.
      if (at_ >= segments_[segment_].size()) {
        if (segment_ + 1 >= segments_.size()) return false;
        ++segment_;
        at_ = 0;
        const auto option = ReadWord(1);
        if (!option) return false;
        wide = (*option & 1) != 0;
      }
      const std::string_view segment = segments_[segment_];
      const std::size_t unit = wide ? 2 : 1;
      // Whole characters left in this segment. Zero has to fail, since a portion of no characters
      // would leave the loop turning without end.
      const std::size_t available = (segment.size() - at_) / unit;
      if (available == 0) return false;  // half a character at the end of a record
      const std::size_t take = std::min(count, available);
      if (wide) {
        std::u16string units;
        for (std::size_t i = 0; i < take; ++i) units += static_cast<char16_t>(Word16At(segment, at_ + 2 * i));
        out += platform::WideToMultiByte(units, platform::CP_UTF8);
      } else {
        // A narrow character is the low byte of a UTF-16 unit, so its value is the code point
        // itself and no code page is involved: 0xE9 becomes U+00E9.
        for (std::size_t i = 0; i < take; ++i) platform::AppendUtf8(out, static_cast<std::uint8_t>(segment[at_ + i]));
      }
      at_ += take * unit;
      count -= take;
    }
    return true;
  }

 private:
  // Moves to the next segment that still has bytes. It is a loop because a CONTINUE record may be
  // empty.
  bool EnsureBytes() {
    while (at_ >= segments_[segment_].size()) {
      if (segment_ + 1 >= segments_.size()) return false;
      ++segment_;
      at_ = 0;
    }
    return true;
  }

  std::vector<std::string_view> segments_;
  // Segment and offset of the next unread byte. They move forward and are shared by all the reads,
  // so strings that follow one another must be read in order and to their end.
  std::size_t segment_ = 0;
  std::size_t at_ = 0;
};

// One BIFF8 string from the run: count, option byte, runs and phonetic sizes, characters, then
// the formatting runs (kept when asked for) and the phonetic block stepped over.
std::optional<std::string> ReadContinuedString(ContinuedData& data, std::size_t countBytes = 2,
                                               std::vector<ExcelTextRun>* keptRuns = nullptr) {
  // The count is in characters, not bytes. The run count and the phonetic size stand before the
  // characters, while the blocks they describe stand after them, so both have to be remembered
  // until the text has been read.
  const auto count = data.ReadWord(countBytes);
  const auto option = data.ReadWord(1);
  if (!count || !option) return std::nullopt;
  std::uint32_t runs = 0;
  std::uint32_t phonetic = 0;
  if (*option & 0x08) {
    const auto value = data.ReadWord(2);
    if (!value) return std::nullopt;
    runs = *value;
  }
  if (*option & 0x04) {
    const auto value = data.ReadWord(4);
    if (!value) return std::nullopt;
    phonetic = *value;
  }
  std::string text;
  if (!data.ReadCharacters(*count, (*option & 1) != 0, text)) return std::nullopt;
  // The runs, four bytes each, are read even when nobody keeps them, because the next string of a
  // shared table starts right after this one's run and phonetic blocks.
  for (std::uint32_t i = 0; i < runs; ++i) {
    const auto first = data.ReadWord(2);
    const auto font = data.ReadWord(2);
    if (!first || !font) return std::nullopt;
    if (keptRuns) keptRuns->push_back(ExcelTextRun{static_cast<std::uint16_t>(*first), static_cast<std::uint16_t>(*font)});
  }
  if (!data.ReadBytes(phonetic, nullptr)) return std::nullopt;
  return text;
}

// The two vectors run in parallel: the same index gives a string and its formatting runs, which
// are empty for plain text.
struct SharedStrings {
  std::vector<std::string> texts;
  std::vector<std::vector<ExcelTextRun>> runs;
};

// Reads the table from the SST record and the unbroken chain of CONTINUE records behind it. One
// unreadable string fails the whole table, since the next string can't be found without knowing
// where this one ends.
std::optional<SharedStrings> ReadSharedStrings(std::string_view image, const ExcelRecord& sst) {
  if (sst.data.size() < 8) return std::nullopt;
  ContinuedData data;
  // Two 32-bit counts come first. The second, at offset 4, is the number of strings stored in the
  // table and drives the loop below.
  data.Add(sst.data.substr(8));
  for (auto next = ReadExcelRecord(image, sst.next); next && next->opcode == kContinue;
       next = ReadExcelRecord(image, next->next)) {
    data.Add(next->data);
  }
  const std::uint32_t unique = Word32At(sst.data, 4);
  SharedStrings strings;
  // Each string takes at least three bytes, so the count cannot ask for more memory than the image.
  strings.texts.reserve(std::min<std::size_t>(unique, image.size() / 3));
  strings.runs.reserve(strings.texts.capacity());
  for (std::uint32_t i = 0; i < unique; ++i) {
    std::vector<ExcelTextRun> runs;
    auto text = ReadContinuedString(data, 2, &runs);
    if (!text) return std::nullopt;
    strings.texts.push_back(std::move(*text));
    strings.runs.push_back(std::move(runs));
  }
  return strings;
}

std::optional<std::string> ReadFileWhole(std::string_view path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace

// Leaves `image` empty unless a kind is recognised. BIFF8 streams come back as kBiff5Workbook too,
// since their BOF opcode is the same; later code separates them by the biff8 flag of the globals.
int LoadWorkbookStream(std::string_view path, std::string& image) {
  image.clear();
  std::optional<std::string> bytes =
      IsCompoundFile(path) ? FindStorageStream(path, kWorkbookStream) : ReadFileWhole(path);
  // The first BOF's opcode: 0x0009 BIFF2, 0x0209 BIFF3, 0x0409 BIFF4, 0x0809 BIFF5 and later.
  if (!bytes || bytes->size() < 2 || (*bytes)[0] != 0x09) return kNotAWorkbook;
  int kind = kNotAWorkbook;
  switch ((*bytes)[1]) {
    case 0x00: kind = kBiff2Workbook; break;
    case 0x02: kind = kBiff3Workbook; break;
    case 0x04: kind = kBiff4Workbook; break;
    case 0x08: kind = kBiff5Workbook; break;
    default: return kNotAWorkbook;
  }
  image = std::move(*bytes);
  return kind;
}

// A record is a 16-bit opcode, a 16-bit length and that many bytes of data. The checks subtract
// from the image size instead of adding to the position, so an offset taken from a damaged file
// can't wrap round and pass. Even an empty record moves `next` on by 4, so walks that follow it
// always come to an end.
std::optional<ExcelRecord> ReadExcelRecord(std::string_view image, std::size_t position) {
  if (position > image.size() || image.size() - position < 4) return std::nullopt;
  ExcelRecord record;
  record.opcode = Word16At(image, position);
  const std::size_t length = Word16At(image, position + 2);
  if (image.size() - position - 4 < length) return std::nullopt;
  record.data = image.substr(position + 4, length);
  record.position = position;
  record.next = position + 4 + length;
  return record;
}

// Returns the offset just past the EOF that closes the substream whose BOF is at `position`. For
// BOF, BOF, EOF, EOF the depth goes 1, 2, 1, 0, and the second EOF ends it. Gives nothing if the
// image runs out first.
std::optional<std::size_t> SkipSubstream(std::string_view image, std::size_t position) {
  // Counted rather than recursive, so that a damaged file of nested BOFs cannot exhaust the stack.
  int depth = 0;
  for (auto record = ReadExcelRecord(image, position); record; record = ReadExcelRecord(image, record->next)) {
    if (IsBof(record->opcode)) {
      ++depth;
    } else if (record->opcode == kEof && --depth <= 0) {
      return record->next;
    }
  }
  return std::nullopt;
}

// Bit 1 marks a signed 30-bit integer, otherwise the value is the upper 32 bits of a double with
// its two low bits cleared; bit 0 asks for hundredths. So 0x0000011B is 283, shifted to 70 and
// divided to 0.7, while 0x3FF00000 is 1.0. The shift works on a signed type so that negative
// integers keep their sign.
double DecodeRk(std::uint32_t rk) {
  double value;
  if (rk & 2) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
  }
  // Hundredths by division: 70 / 100 is the double nearest 0.7, 70 * 0.01 is not.
  return (rk & 1) ? value / 100 : value;
}

// Text of the versions before BIFF8, read as code page 1252. Bytes below 0x80 are the same in
// UTF-8, so plain text is copied without conversion; 0xE9 becomes the two bytes 0xC3 0xA9.
std::string ByteCharactersToUtf8(std::string_view bytes) {
  bool plain = true;
  for (char c : bytes) plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain) return std::string(bytes);
  return platform::WideToMultiByte(platform::MultiByteToWide(bytes, 1252), platform::CP_UTF8);
}

// A string lying within one record; CONTINUE records are not followed. `byteCount` chooses a
// one-byte length, as in sheet names, over the usual two bytes.
std::optional<std::string> ReadBiff8String(std::string_view data, std::size_t at, bool byteCount) {
  // An offset past the end would make substr throw; one exactly at the end passes and then fails
  // when the count is read.
  if (at > data.size()) return std::nullopt;
  ContinuedData run;
  run.Add(data.substr(at));
  return ReadContinuedString(run, byteCount ? 1 : 2);
}

// `number` counts from zero over the worksheets alone. `sheetCount` is filled in even when the
// number is out of range, so a caller can learn how many there are.
std::optional<WorksheetLocation> LocateWorksheet(std::string_view image, int number, std::uint32_t& sheetCount) {
  sheetCount = 0;
  auto record = ReadExcelRecord(image, 0);
  if (!record) return std::nullopt;
  if (IsSingleSheetBof(record->opcode)) {
    sheetCount = 1;
    if (number != 0) return std::nullopt;
    return WorksheetLocation{};
  }
  bool biff8 = false;
  std::optional<WorksheetLocation> found;
  for (; record; record = ReadExcelRecord(image, record->next)) {
    if (record->opcode == kBof && Word16At(record->data, 0) == kBiff8Version) biff8 = true;
    if (record->opcode == kEof) return found;
    // Byte 5 is the sheet type, and entries other than worksheets, such as charts, are passed over
    // without being counted. The size check also keeps the subtraction of 7 below from wrapping.
    if (record->opcode != kBoundSheet || record->data.size() < 8 || ByteAt(record->data, 5) != 0) continue;
    if (static_cast<int>(sheetCount) == number) {
      WorksheetLocation location;
      location.bofPosition = Word32At(record->data, 0);
      location.visibility = ByteAt(record->data, 4) & 3;
      if (biff8) {
        // The name's length byte is followed by an option byte, as in every BIFF8 string.
        if (auto name = ReadBiff8String(record->data, 6, true)) location.name = std::move(*name);
      } else {
        const std::size_t length = std::min<std::size_t>(ByteAt(record->data, 6), record->data.size() - 7);
        location.name = ByteCharactersToUtf8(record->data.substr(7, length));
      }
      if (location.name.size() > kSheetNameLimit) location.name.resize(kSheetNameLimit);
      // The walk goes on to the EOF after a match, so that `sheetCount` covers the worksheets
      // behind it as well.
      found = std::move(location);
    }
    ++sheetCount;
  }
  return std::nullopt;
}

// Collects what the cells refer to by index, so XF and FORMAT records must stay in file order. The
// result is returned at the EOF that closes the opening substream; an image ending before it gives
// nothing.
std::optional<WorkbookGlobals> ReadWorkbookGlobals(std::string_view image, int kind) {
  WorkbookGlobals globals;
  globals.kind = kind;
  auto record = ReadExcelRecord(image, 0);
  if (!record || !IsBof(record->opcode)) return std::nullopt;
  for (; record; record = ReadExcelRecord(image, record->next)) {
    switch (record->opcode) {
      case kBof:
      case kBof3:
      case kBof4:
      case kBof4Alt:
        if (record->opcode == kBof && Word16At(record->data, 0) == kBiff8Version) globals.biff8 = true;
        // The BOF at position 0 opens the very substream being read. Any other one opens a nested
        // substream, whose records must not be mixed into the globals, so the walk jumps past its
        // EOF.
        if (record->position != 0) {
          const auto after = SkipSubstream(image, record->position);
          if (!after) return std::nullopt;
          record->next = *after;
        }
        break;
      case kEof:
        return globals;
      case kXf:
      case kXf3:
      case kXf4:
        globals.xfRecords.push_back(record->data);
        break;
      case kFormat:
      case kFormat4:
        globals.formatRecords.push_back(record->data);
        break;
      case kFont:
      case kFont3:
        // The first FONT record is kept, while for the font colour and the palette a later record
        // replaces an earlier one.
        if (!globals.firstFont) globals.firstFont = record->position;
        break;
      case kFontColor:
        globals.fontColor = record->position;
        break;
      case kPalette:
        globals.palette = record->position;
        break;
      case kFilePass:
        globals.encrypted = true;
        break;
      case kSst:
        if (globals.sharedStrings.empty()) {
          auto strings = ReadSharedStrings(image, *record);
          if (!strings) return std::nullopt;
          globals.sharedStrings = std::move(strings->texts);
          globals.sharedStringRuns = std::move(strings->runs);
        }
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

// Unpacks one XF record into the same fields whichever version wrote it. Gives nothing for an
// index beyond the table or a record too short for its version.
std::optional<ExcelXf> DecodeXf(const WorkbookGlobals& globals, std::uint16_t index) {
  if (index >= globals.xfRecords.size()) return std::nullopt;
  const std::string_view d = globals.xfRecords[index];
  ExcelXf xf;
  if (globals.kind == kBiff3Workbook || globals.kind == kBiff4Workbook) {
    if (d.size() < 12) return std::nullopt;
    xf.fontIndex = ByteAt(d, 0);
    xf.formatIndex = ByteAt(d, 1);
    xf.hidden = (ByteAt(d, 2) & 2) != 0;
    xf.horizontalAlignment = ByteAt(d, 4) & 7;
    xf.wrap = (ByteAt(d, 4) & 8) != 0;
    // BIFF3 leaves the vertical alignment at its default.
    if (globals.kind == kBiff4Workbook) xf.verticalAlignment = (ByteAt(d, 4) >> 4) & 3;
    const std::uint16_t topLeft = Word16At(d, 8);
    const std::uint16_t bottomRight = Word16At(d, 10);
    // Each side takes one byte, a style in the low three bits and a colour in the upper five. A
    // word of 0x4241 gives the top style 1 and colour 8, and the left style 2 and colour 8.
    xf.borderStyle[kBorderTop] = topLeft & 7;
    xf.borderColor[kBorderTop] = (topLeft >> 3) & 0x1F;
    xf.borderStyle[kBorderLeft] = (topLeft >> 8) & 7;
    xf.borderColor[kBorderLeft] = (topLeft >> 11) & 0x1F;
    xf.borderStyle[kBorderBottom] = bottomRight & 7;
    xf.borderColor[kBorderBottom] = (bottomRight >> 3) & 0x1F;
    xf.borderStyle[kBorderRight] = (bottomRight >> 8) & 7;
    xf.borderColor[kBorderRight] = (bottomRight >> 11) & 0x1F;
    return xf;
  }
  if (d.size() < (globals.biff8 ? 20u : 16u)) return std::nullopt;
  xf.fontIndex = Word16At(d, 0);
  xf.formatIndex = Word16At(d, 2);
  xf.hidden = (ByteAt(d, 4) & 2) != 0;
  xf.horizontalAlignment = ByteAt(d, 6) & 3;
  xf.wrap = (ByteAt(d, 6) & 8) != 0;
  xf.verticalAlignment = (ByteAt(d, 6) >> 4) & 7;
  if (globals.biff8) {
    const std::uint16_t styles = Word16At(d, 10);
    const std::uint16_t sideColours = Word16At(d, 12);
    // One 32-bit value carries the top and bottom colours in its low 14 bits and the fill pattern
    // in its top six. Pattern 1 is the solid one.
    const std::uint32_t more = Word32At(d, 14);
    xf.borderStyle[kBorderLeft] = styles & 0xF;
    xf.borderStyle[kBorderRight] = (styles >> 4) & 0xF;
    xf.borderStyle[kBorderTop] = (styles >> 8) & 0xF;
    xf.borderStyle[kBorderBottom] = (styles >> 12) & 0xF;
    xf.borderColor[kBorderLeft] = sideColours & 0x7F;
    xf.borderColor[kBorderRight] = (sideColours >> 7) & 0x7F;
    xf.borderColor[kBorderTop] = more & 0x7F;
    xf.borderColor[kBorderBottom] = (more >> 7) & 0x7F;
    xf.solidFill = ((more >> 26) & 0x3F) == 1;
    xf.fillColor = Word16At(d, 18) & 0x7F;
  } else {
    // The fill pattern shares its word with the bottom border. For 0x1041 the low six bits give 1,
    // a solid fill, the next three give border style 1 and the top seven give colour 8.
    const std::uint16_t fill = Word16At(d, 10);
    const std::uint16_t sides = Word16At(d, 12);
    const std::uint16_t sideColours = Word16At(d, 14);
    xf.fillColor = Word16At(d, 8) & 0x7F;
    xf.solidFill = (fill & 0x3F) == 1;
    xf.borderStyle[kBorderBottom] = (fill >> 6) & 7;
    xf.borderColor[kBorderBottom] = (fill >> 9) & 0x7F;
    xf.borderStyle[kBorderTop] = sides & 7;
    xf.borderStyle[kBorderLeft] = (sides >> 3) & 7;
    xf.borderStyle[kBorderRight] = (sides >> 6) & 7;
    xf.borderColor[kBorderTop] = (sides >> 9) & 0x7F;
    xf.borderColor[kBorderLeft] = sideColours & 0x7F;
    xf.borderColor[kBorderRight] = (sideColours >> 7) & 0x7F;
  }
  return xf;
}

namespace {

const char* ErrorWord(std::uint8_t code) {
  switch (code) {
    case 0x00: return "NULL!";
    case 0x07: return "DIV/0!";
    case 0x17: return "REF!";
    case 0x1D: return "NAME?";
    case 0x24: return "NUM!";
    case 0x2A: return "N/A!";
    default: return "Error!";
  }
}

// A boolean or error cell; nothing for a boolean other than 0 or 1.
bool SetBoolOrError(ExcelCell& cell, std::uint8_t value, bool error) {
  cell.value = value;
  if (error) {
    cell.kind = ExcelCellKind::kError;
    cell.text = ErrorWord(value);
    return true;
  }
  if (value > 1) return false;
  cell.kind = ExcelCellKind::kBoolean;
  cell.text = value ? "TRUE" : "FALSE";
  return true;
}

// Numbers that are not finite give no cell.
bool SetNumber(ExcelCell& cell, double value, bool ieee) {
  if (!std::isfinite(value)) return false;
  cell.kind = ExcelCellKind::kNumber;
  cell.value = value;
  cell.ieee = ieee;
  return true;
}

// `at` points to the length of the string. Before BIFF8 the text is cut to 255 characters, but the
// length in the record stays as it was, so code looking for what follows the text must use that
// one.
std::optional<std::string> ReadLabel(std::string_view data, std::size_t at, bool biff8) {
  if (biff8) return ReadBiff8String(data, at, false);
  if (data.size() < at + 2) return std::nullopt;
  const std::size_t length = Word16At(data, at);
  if (data.size() - at - 2 < length) return std::nullopt;
  return ByteCharactersToUtf8(data.substr(at + 2, std::min<std::size_t>(length, 255)));
}

}  // namespace

std::optional<WorksheetContents> ReadWorksheet(std::string_view image, const WorkbookGlobals& globals,
                                               std::size_t bofPosition) {
  WorksheetContents sheet;
  auto record = ReadExcelRecord(image, bofPosition);
  // The offset comes from the file, so it has to be shown to land on a BOF before anything is read
  // from it.
  if (!record || !IsBof(record->opcode)) return std::nullopt;
  const bool biff8 = globals.biff8;
  // A cell record takes at least 14 bytes: room for the cells of a worksheet filling the rest
  // of the image, so that reading does not move them again and again.
  sheet.cells.reserve((image.size() - bofPosition) / 14);
  // The cell of a formula waiting for its STRING record; none: kNoPendingFormula.
  constexpr std::size_t kNoPendingFormula = SIZE_MAX;
  std::size_t pendingFormula = kNoPendingFormula;
  for (record = ReadExcelRecord(image, record->next); record; record = ReadExcelRecord(image, record->next)) {
    const std::string_view d = record->data;
    const std::uint16_t op = record->opcode;
    if (op == kEof) return sheet;
    if (IsBof(op)) {
      // A substream inside the worksheet, such as an embedded chart, has cells and sizes of its
      // own, which would otherwise be taken for those of the sheet.
      const auto after = SkipSubstream(image, record->position);
      if (!after) return std::nullopt;
      record->next = *after;
      continue;
    }
    const bool isCell = op == kBlank || op == kMulBlank || op == kNumber || op == kRk || op == kRkOld ||
                        op == kMulRk || op == kFormula || op == kFormula3 || op == kFormula4 || op == kLabel ||
                        op == kRString || op == kLabelSst || op == kBoolErr;
    if (op != kString) pendingFormula = kNoPendingFormula;
    if (isCell) {
      // Cell records share a six-byte start of row, column and XF index. A record too short for
      // its type fails the whole worksheet, while a value that can't be shown costs just that
      // cell.
      if (d.size() < 6) return std::nullopt;
      ExcelCell cell;
      cell.row = Word16At(d, 0);
      cell.column = Word16At(d, 2);
      cell.xf = Word16At(d, 4);
      switch (op) {
        case kBlank:
          sheet.cells.push_back(std::move(cell));
          break;
        case kMulBlank: {
          if (d.size() < 6 || (d.size() - 6) % 2 != 0) return std::nullopt;
          // The row and first column take four bytes and the closing last column two, leaving two
          // bytes of XF index for each cell: a record of 10 bytes holds 2 cells.
          const std::size_t count = (d.size() - 6) / 2;
          for (std::size_t i = 0; i < count; ++i) {
            ExcelCell blank = cell;
            blank.column = static_cast<std::uint16_t>(cell.column + i);
            blank.xf = Word16At(d, 4 + 2 * i);
            sheet.cells.push_back(std::move(blank));
          }
          break;
        }
        case kNumber: {
          if (d.size() < 14) return std::nullopt;
          double value;
          std::memcpy(&value, d.data() + 6, 8);
          if (SetNumber(cell, value, true)) sheet.cells.push_back(std::move(cell));
          break;
        }
        case kRk:
        case kRkOld: {
          if (d.size() < 10) return std::nullopt;
          const std::uint32_t rk = Word32At(d, 6);
          if (SetNumber(cell, DecodeRk(rk), (rk & 2) == 0)) sheet.cells.push_back(std::move(cell));
          break;
        }
        case kMulRk: {
          if (d.size() < 6 || (d.size() - 6) % 6 != 0) return std::nullopt;
          // Entries of six bytes, an XF index and then an RK value, between the same four and two
          // bytes. A record of 18 bytes holds 2 entries, with the indexes at 4 and 10 and the
          // values at 6 and 12.
          const std::size_t count = (d.size() - 6) / 6;
          for (std::size_t i = 0; i < count; ++i) {
            ExcelCell entry = cell;
            entry.column = static_cast<std::uint16_t>(cell.column + i);
            entry.xf = Word16At(d, 4 + 6 * i);
            const std::uint32_t rk = Word32At(d, 6 + 6 * i);
            if (SetNumber(entry, DecodeRk(rk), (rk & 2) == 0)) sheet.cells.push_back(std::move(entry));
          }
          break;
        }
        case kFormula:
        case kFormula3:
        case kFormula4: {
          if (d.size() < 14) return std::nullopt;
          // The result fills bytes 6 to 13. With 0xFFFF in its top two bytes a double is not a
          // number, so this mark can't be confused with a finite result; byte 6 then tells the
          // type and byte 8 holds a boolean or error code.
          if (Word16At(d, 12) == 0xFFFF) {
            switch (ByteAt(d, 6)) {
              case 0:
                cell.kind = ExcelCellKind::kText;
                cell.formulaText = true;
                sheet.cells.push_back(std::move(cell));
                // The text comes in a STRING record of its own. An index is kept rather than a
                // pointer, since the vector may move its cells as it grows.
                pendingFormula = sheet.cells.size() - 1;
                break;
              case 1:
              case 2:
                if (SetBoolOrError(cell, ByteAt(d, 8), ByteAt(d, 6) == 2)) sheet.cells.push_back(std::move(cell));
                break;
              default:
                break;
            }
          } else {
            double value;
            std::memcpy(&value, d.data() + 6, 8);
            if (SetNumber(cell, value, true)) sheet.cells.push_back(std::move(cell));
          }
          break;
        }
        case kLabel:
        case kRString: {
          // An RSTRING holds byte characters, so it is never read in the BIFF8 form.
          auto text = ReadLabel(d, 6, biff8 && op == kLabel);
          if (!text) return std::nullopt;
          cell.kind = ExcelCellKind::kText;
          cell.text = std::move(*text);
          if (op == kRString) {
            // After the characters: a run count, then a first character and a font index a run.
            const std::size_t after = 8 + std::min<std::size_t>(Word16At(d, 6), d.size() - 8);
            const std::size_t count = ByteAt(d, after);
            // The second condition stops at the end of the record when the run count promises more
            // than it holds.
            for (std::size_t i = 0; i < count && after + 2 + 2 * i < d.size(); ++i) {
              cell.runs.push_back(ExcelTextRun{ByteAt(d, after + 1 + 2 * i), ByteAt(d, after + 2 + 2 * i)});
            }
          }
          sheet.cells.push_back(std::move(cell));
          break;
        }
        case kLabelSst: {
          if (d.size() < 10) return std::nullopt;
          const std::uint32_t index = Word32At(d, 6);
          // An index beyond the shared table leaves the cell out instead of failing the worksheet.
          if (index < globals.sharedStrings.size()) {
            cell.kind = ExcelCellKind::kText;
            cell.text = globals.sharedStrings[index];
            if (index < globals.sharedStringRuns.size()) cell.runs = globals.sharedStringRuns[index];
            sheet.cells.push_back(std::move(cell));
          }
          break;
        }
        case kBoolErr:
          if (d.size() < 8) return std::nullopt;
          if (SetBoolOrError(cell, ByteAt(d, 6), ByteAt(d, 7) != 0)) sheet.cells.push_back(std::move(cell));
          break;
        default:
          break;
      }
      continue;
    }
    switch (op) {
      case kString:
        // A STRING record with no formula waiting for it is ignored.
        if (pendingFormula != kNoPendingFormula) {
          auto text = ReadLabel(d, 0, biff8);
          if (!text) return std::nullopt;
          sheet.cells[pendingFormula].text = std::move(*text);
          pendingFormula = kNoPendingFormula;
        }
        break;
      case kDimensions:
        if (biff8) {
          if (d.size() < 12) return std::nullopt;
          // BIFF8 widened the row numbers to 32 bits, which moves the column field from offset 6
          // to 10. Both values are the end of the used range, one past the last row or column.
          sheet.rows = Word32At(d, 4);
          sheet.columns = Word16At(d, 10);
        } else {
          if (d.size() < 8) return std::nullopt;
          sheet.rows = Word16At(d, 2);
          sheet.columns = Word16At(d, 6);
        }
        break;
      case kRow:
        if (d.size() < 14) return std::nullopt;
        sheet.rowRecords.push_back(
            RowRecord{Word16At(d, 0), Word16At(d, 6) & 0x7FFF, (ByteAt(d, 12) & 0x30) != 0});
        break;
      case kColInfo:
        if (d.size() < 10) return std::nullopt;
        // The width is in 1/256 of a character, so its high byte is the whole characters: 2441 is
        // 0x0989 and gives 9. A hidden column gets width 0.
        sheet.columnRuns.push_back(ColumnRun{Word16At(d, 0), Word16At(d, 2),
                                             (ByteAt(d, 8) & 1) ? 0 : static_cast<int>(ByteAt(d, 5))});
        break;
      case kColWidth:
        if (d.size() < 4) return std::nullopt;
        sheet.columnRuns.push_back(ColumnRun{ByteAt(d, 0), ByteAt(d, 1), ByteAt(d, 3) + 1});
        break;
      case kDefColWidth:
        if (d.size() < 2) return std::nullopt;
        sheet.defaultColumnWidth = ByteAt(d, 0);
        break;
      case kDefaultRowHeight:
      case kDefaultRowHeightOld:
        if (d.size() < 2) return std::nullopt;
        // BIFF3 and later keep an option word before the height.
        sheet.defaultRowHeight = Word16At(d, op == kDefaultRowHeight ? 2 : 0);
        break;
      case kPassword:
        if (Word16At(d, 0) != 0) sheet.protectedSheet = true;
        break;
      case kFilePass:
        sheet.encrypted = true;
        break;
      case kObj:
      case kImData:
        sheet.objects.push_back(*record);
        break;
      case kContinue:
        // A CONTINUE belongs to an object when it starts exactly where the last kept record ends.
        // Being kept itself, it lets the next one join the chain; those that continue other
        // records are left out.
        if (!sheet.objects.empty() && sheet.objects.back().next == record->position) sheet.objects.push_back(*record);
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

// Widths in characters for 256 columns, 10 where the sheet names no default. Runs apply in file
// order, so a later one wins where they overlap, and a run from 2 to 300 stops at column 255.
std::vector<int> ColumnWidthsOf(const WorksheetContents& sheet) {
  std::vector<int> widths(256, sheet.defaultColumnWidth.value_or(10));
  for (const ColumnRun& run : sheet.columnRuns) {
    for (unsigned column = run.first; column <= run.last && column < widths.size(); ++column) {
      widths[column] = run.widthChars;
    }
  }
  return widths;
}

}  // namespace lanvik32
