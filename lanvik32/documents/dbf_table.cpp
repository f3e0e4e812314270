/*
 * Parses a dBASE table held in memory and formats it as text lines. ListDbfTable checks the
 * version byte, takes the record count and record length from the header, reads field descriptors
 * until their widths fill a record, then cuts each record by those widths. Most fixed texts are
 * viewer strings used as printf formats, so the argument types passed to Format must match them.
 * The outcome becomes kListed only once the descriptors are closed by their end mark; a return
 * after that still delivers the lines made so far.
 */
#include "lanvik32/documents/dbf_table.h"

#include <algorithm>
#include <cstdio>

#include "lanvik32/image/viewer_messages.h"
#include "platform/base/locale.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kMostFields = 255;
constexpr char kDescriptorEnd = 0x0D;
constexpr std::size_t kNameBytes = 11;

struct Field {
  std::string name;  // the eleven stored bytes
  char type = 0;
  unsigned width = 0;
  unsigned decimals = 0;
};

// The first snprintf only measures; the second writes, with its terminating zero landing on the
// string's own terminator.
template <typename... Args>
std::string Format(unsigned id, Args... arguments) {
  const char* format = LoadViewerString(id);
  const int length = std::snprintf(nullptr, 0, format, arguments...);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, arguments...);
  return text;
}

// The cast keeps bytes from 0x80 up from turning negative. There is no bounds check, so callers
// test the size first.
unsigned Byte(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

bool KnownVersion(unsigned version) { return version == 0x03 || version == 0x83 || version == 0x8B || version == 0xF5; }

std::string UpdateDate(std::string_view header) {
  platform::SYSTEMTIME date{};
  // The stored year counts from 1900: a byte of 95 gives 1995.
  date.wYear = static_cast<platform::WORD>(1900 + Byte(header, 1));
  date.wMonth = static_cast<platform::WORD>(Byte(header, 2));
  date.wDay = static_cast<platform::WORD>(Byte(header, 3));
  return platform::FormatDate(date, platform::DATE_SHORTDATE | platform::LOCALE_NOUSEROVERRIDE);
}

}  // namespace

DbfListing ListDbfTable(std::string_view bytes) {
  DbfListing listing;
  if (bytes.size() < kHeaderSize || !KnownVersion(Byte(bytes, 0))) return listing;
  // Little-endian: the bytes 2C 01 00 00 give 300 records.
  const unsigned long recordCount = Byte(bytes, 4) | Byte(bytes, 5) << 8 | Byte(bytes, 6) << 16 |
                                    static_cast<unsigned long>(Byte(bytes, 7)) << 24;
  const unsigned recordLength = Byte(bytes, 10) | Byte(bytes, 11) << 8;
  // A record holds at least its deletion flag.
  if (recordLength == 0) {
    listing.outcome = DbfListing::kInvalidFormat;
    return listing;
  }

  std::vector<Field> fields;
  std::size_t at = kHeaderSize;
  // One byte of each record is the deletion flag, so the fields share recordLength - 1 bytes. With
  // a length of 21, two fields of width 10 end the loop; with a length of 1 there are no fields.
  for (unsigned widths = 0; widths < recordLength - 1; at += kDescriptorSize) {
    // `at` starts within the data and advances only after this test has passed, so the subtraction
    // can't wrap.
    if (bytes.size() - at < kDescriptorSize) return listing;
    const std::string_view descriptor = bytes.substr(at, kDescriptorSize);
    Field field{std::string(descriptor.substr(0, kNameBytes)), descriptor[11], Byte(descriptor, 16), Byte(descriptor, 17)};
    // A field of width 0 never fills the record, and more than 255 cannot be described.
    if (field.width == 0 || fields.size() == kMostFields) {
      listing.outcome = DbfListing::kInvalidFormat;
      return listing;
    }
    widths += field.width;
    fields.push_back(std::move(field));
  }
  // The end mark must directly follow the last descriptor the widths called for; the records begin
  // one byte after it.
  if (at >= bytes.size() || bytes[at] != kDescriptorEnd) return listing;

  listing.outcome = DbfListing::kListed;
  std::vector<std::string>& lines = listing.lines;
  lines.push_back(Format(614, recordCount));
  lines.push_back(Format(615, static_cast<int>(recordLength)));
  lines.push_back(Format(616, UpdateDate(bytes).c_str()));
  lines.push_back(LoadViewerString(617));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    lines.push_back(Format(618, static_cast<int>(i + 1), field.name.c_str(), field.type, static_cast<int>(field.width),
                           static_cast<int>(field.decimals)));
  }

  std::size_t record = at + 1;
  for (unsigned long number = 1; number <= recordCount; ++number, record += recordLength) {
    // A record that isn't there whole ends the listing with `complete` still false.
    if (record > bytes.size() || bytes.size() - record < recordLength) return listing;
    const std::string_view stored = bytes.substr(record, recordLength);
    lines.push_back(Format(619, static_cast<int>(number)));
    // Anything but a blank in the flag byte marks a deleted record: it keeps its number line but
    // shows no fields.
    if (stored[0] != ' ') continue;
    std::size_t offset = 1;
    for (const Field& field : fields) {
      std::string name = field.name;
      // Names are padded with zeros in the file; blanks in their place keep every name eleven
      // characters wide.
      std::replace(name.begin(), name.end(), '\0', ' ');
      // Widths may pass the record length by the last field: it shows what the record holds.
      const std::string_view value = stored.substr(std::min<std::size_t>(offset, stored.size()), field.width);
      lines.push_back("\t" + name + " " + std::string(value));
      // Widths up to 26 stay within the initial 40; a field of width 30 raises the extent to 44.
      listing.longestRecordLine = std::max(listing.longestRecordLine, static_cast<int>(field.width) + 14);
      offset += field.width;
    }
  }
  listing.complete = true;
  return listing;
}

}  // namespace lanvik32
