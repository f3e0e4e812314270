#include "lanvik32/sheets/excel_objects.h"

#include <optional>
#include <string_view>

#include "lanvik32/documents/document_bytes.h"

namespace lanvik32 {
namespace {

constexpr std::uint16_t kObj = 0x005D;
constexpr std::uint16_t kImData = 0x007F;
constexpr std::uint16_t kContinue = 0x003C;

// The BIFF5 OBJ record: a common part, then the fill and line of the shape, then what its type
// adds; the macro formula of the object comes after the fixed part, before the text.
constexpr std::size_t kObjType = 4;
constexpr std::size_t kObjAnchor = 10;
constexpr std::size_t kObjMacroSize = 26;
constexpr std::size_t kObjForeColour = 35;
constexpr std::size_t kObjFillPattern = 36;
constexpr std::size_t kObjLineColour = 38;
constexpr std::size_t kObjLineStyle = 39;
constexpr std::size_t kObjLineWeight = 40;
constexpr std::size_t kObjFrameStyle = 42;
constexpr std::size_t kTextLength = 44;
constexpr std::size_t kTextRunsSize = 62;
constexpr std::size_t kTextBoxFixedSize = 70;
constexpr std::size_t kRunSize = 8;  // first character, font index, 4 unused bytes

constexpr std::uint16_t kTextBoxType = 6;
constexpr std::uint16_t kPictureType = 8;
constexpr int kSolidPattern = 1;
// Frame style: bit 0 rounded corners, bit 1 a shadow, bits 2-9 the corner size.
constexpr std::uint16_t kRoundedFrame = 0x0001;

// IMDATA: format, environment, length of the picture, the picture.
constexpr std::uint16_t kMetafileFormat = 2;
constexpr std::uint16_t kWindowsEnvironment = 1;
constexpr std::size_t kImDataHeader = 8;
// The 16-bit picture header some writers put before the metafile: mapping mode, x extent,
// y extent, a handle slot.
constexpr std::size_t kPictureHeaderSize = 8;
constexpr std::size_t kMetaHeaderSize = 18;
constexpr int kLastMapMode = 8;  // MM_ANISOTROPIC

// The data of a record and the CONTINUE records right after it, as one.
std::string JoinedData(const std::vector<ExcelRecord>& records, std::size_t& index) {
  std::string data(records[index].data);
  while (index + 1 < records.size() && records[index + 1].opcode == kContinue &&
         records[index + 1].position == records[index].next) {
    ++index;
    data.append(records[index].data);
  }
  return data;
}

ExcelObjectAnchor AnchorOf(std::string_view data) {
  ExcelObjectAnchor anchor;
  std::uint16_t* fields[] = {&anchor.leftColumn, &anchor.leftOffset, &anchor.topRow,   &anchor.topOffset,
                             &anchor.rightColumn, &anchor.rightOffset, &anchor.bottomRow, &anchor.bottomOffset};
  for (std::size_t i = 0; i < 8; ++i) *fields[i] = Word16At(data, kObjAnchor + 2 * i);
  return anchor;
}

bool IsMetaHeader(std::string_view bytes) {
  if (bytes.size() < kMetaHeaderSize) return false;
  const std::uint16_t type = Word16At(bytes, 0);
  return (type == 1 || type == 2) && Word16At(bytes, 2) == kMetaHeaderSize / 2;
}

std::optional<ExcelDrawingObject> ReadTextBox(std::string_view data) {
  if (data.size() < kTextBoxFixedSize) return std::nullopt;
  ExcelDrawingObject box;
  box.kind = ExcelObjectKind::kTextBox;
  box.anchor = AnchorOf(data);
  box.solidFill = ByteAt(data, kObjFillPattern) == kSolidPattern;
  box.fillColour = ByteAt(data, kObjForeColour);
  box.lineColour = ByteAt(data, kObjLineColour);
  box.lineStyle = ByteAt(data, kObjLineStyle);
  box.lineWidth = ByteAt(data, kObjLineWeight);
  const std::uint16_t frame = Word16At(data, kObjFrameStyle);
  box.rounded = (frame & kRoundedFrame) != 0;
  box.cornerSize = (frame >> 2) & 0xFF;
  const std::size_t textAt = kTextBoxFixedSize + Word16At(data, kObjMacroSize);
  const std::size_t textLength = Word16At(data, kTextLength);
  const std::size_t runsAt = textAt + textLength + (textLength & 1);  // the text is padded to an even length
  const std::size_t runsSize = Word16At(data, kTextRunsSize);
  if (runsAt > data.size() || data.size() - runsAt < runsSize) return std::nullopt;
  box.text = ByteCharactersToUtf8(data.substr(textAt, textLength));
  for (std::size_t at = runsAt; at + kRunSize <= runsAt + runsSize; at += kRunSize) {
    box.runs.push_back(ExcelTextRun{Word16At(data, at), Word16At(data, at + 2)});
  }
  return box;
}

// The picture of the IMDATA record at `index` when it is a Windows metafile.
bool ReadMetafile(const std::vector<ExcelRecord>& records, std::size_t& index, ExcelDrawingObject& picture) {
  const std::string data = JoinedData(records, index);
  if (data.size() < kImDataHeader || Word16At(data, 0) != kMetafileFormat || Word16At(data, 2) != kWindowsEnvironment) {
    return false;
  }
  const std::size_t length = Word32At(data, 4);
  if (data.size() - kImDataHeader < length) return false;
  std::string_view bytes = std::string_view(data).substr(kImDataHeader, length);
  picture.mapMode = kLastMapMode;
  if (!IsMetaHeader(bytes)) {
    const int mapMode = static_cast<std::int16_t>(Word16At(bytes, 0));
    if (bytes.size() < kPictureHeaderSize || mapMode < 1 || mapMode > kLastMapMode ||
        !IsMetaHeader(bytes.substr(kPictureHeaderSize))) {
      return false;
    }
    picture.mapMode = mapMode;
    picture.extentX = static_cast<std::int16_t>(Word16At(bytes, 2));
    picture.extentY = static_cast<std::int16_t>(Word16At(bytes, 4));
    bytes.remove_prefix(kPictureHeaderSize);
  }
  picture.metafile = std::string(bytes);
  return true;
}

}  // namespace

std::vector<ExcelDrawingObject> ReadDrawingObjects(const WorksheetContents& sheet, const WorkbookGlobals& globals) {
  std::vector<ExcelDrawingObject> objects;
  if (globals.biff8 || globals.kind != kBiff5Workbook) return objects;
  const std::vector<ExcelRecord>& records = sheet.objects;
  for (std::size_t index = 0; index < records.size(); ++index) {
    if (records[index].opcode != kObj) continue;
    const std::string data = JoinedData(records, index);
    const std::uint16_t type = Word16At(data, kObjType);
    if (type == kTextBoxType) {
      if (auto box = ReadTextBox(data)) objects.push_back(std::move(*box));
    } else if (type == kPictureType && data.size() >= kObjAnchor + 16) {
      ExcelDrawingObject picture;
      picture.kind = ExcelObjectKind::kPicture;
      picture.anchor = AnchorOf(data);
      // The picture is the next IMDATA record, before any other object.
      std::size_t next = index + 1;
      while (next < records.size() && records[next].opcode == kContinue) ++next;
      if (next < records.size() && records[next].opcode == kImData && ReadMetafile(records, next, picture)) {
        index = next;
        objects.push_back(std::move(picture));
      }
    }
  }
  return objects;
}

}  // namespace lanvik32
