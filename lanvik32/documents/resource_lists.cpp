/*
 * Decodes the raw bytes of a resource into rows of text. Each public function gives List the
 * number of a head string and a lambda that walks the records by byte offset. When a read in the
 * lambda throws DamagedImage, the rows already added stay and one error line follows them. Fixed
 * row layouts go through Format, while the font directory takes its layouts from the viewer's
 * strings through Line.
 */
#include "lanvik32/documents/resource_lists.h"

#include <cstdio>
#include <functional>

#include "lanvik32/documents/image_bytes.h"
#include "lanvik32/image/viewer_messages.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kDashes = 63;
constexpr unsigned kInvalidFormatText = 516;
constexpr std::size_t kNoticeBytes = 60;
constexpr std::size_t kNameLimit = 255;

template <typename... Args>
std::string Format(const char* format, Args... arguments) {
  // The first call only measures and the second writes. `size() + 1` leaves room for snprintf's
  // closing null, which lands on the string's own terminator. A negative or zero length gives an
  // empty string.
  const int length = std::snprintf(nullptr, 0, format, arguments...);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, arguments...);
  return text;
}

// The format is viewer string `id`, so the arguments must match that string's conversions in
// number, order and type.
template <typename... Args>
std::string Line(unsigned id, Args... arguments) {
  return Format(LoadViewerString(id), arguments...);
}

// An unset flag gives `blanks` spaces, so the columns after it stay in place.
std::string TextOr(bool set, unsigned id, std::size_t blanks) {
  return set ? std::string(LoadViewerString(id)) : std::string(blanks, ' ');
}

// The head and hyphens (head 0: none), then what `fill` adds; damage ends the list with the
// format error.
std::vector<std::string> List(unsigned head, std::string_view bytes,
                              const std::function<void(const ImageBytes&, std::vector<std::string>&)>& fill) {
  std::vector<std::string> lines;
  if (head != 0) {
    lines.emplace_back(LoadViewerString(head));
    lines.emplace_back(kDashes, '-');
  }
  try {
    fill(ImageBytes(bytes), lines);
  } catch (const DamagedImage&) {
    lines.emplace_back(LoadViewerString(kInvalidFormatText));
  }
  return lines;
}

std::string NeTypeName(unsigned number) {
  static constexpr const char* kNames[] = {"unknown", "CURSOR", "BITMAP", "ICON", "MENU", "DIALOG",
                                           "STRING", "FONTDIR", "FONT", "ACCELERATOR", "RCDATA", "unknown",
                                           "GROUP CURSOR", "unknown", "GROUP ICON", "NAME TABLE", "unknown"};
  return kNames[std::min(number, 16u)];
}

void ListGroup(const ImageBytes& image, std::vector<std::string>& lines, bool cursors) {
  const unsigned count = image.U16(4);
  for (unsigned i = 0; i < count; ++i) {
    // Records of 14 bytes follow a 6-byte header: entry 2 starts at 6 + 2 x 14 = 34.
    const std::uint64_t at = 6 + i * 14ull;
    image.Span(at, 14);
    // Cursor entries hold width and height as 16-bit words, icon entries as single bytes. A
    // cursor's stored height is halved, so 64 is listed as 32.
    if (cursors) {
      lines.push_back(Format(" %-4u    %-4u    %-4u    %-4u     %-10lu  %#04x", unsigned{image.U16(at)},
                             image.U16(at + 2) / 2u, unsigned{image.U16(at + 4)}, unsigned{image.U16(at + 6)},
                             static_cast<unsigned long>(image.U32(at + 8)), unsigned{image.U16(at + 12)}));
    } else {
      lines.push_back(Format(" %-4u    %-4u    %-4u    %-4u    %-4u     %-10lu  %#04x", unsigned{image.U8(at)},
                             unsigned{image.U8(at + 1)}, unsigned{image.U8(at + 2)}, unsigned{image.U16(at + 4)},
                             unsigned{image.U16(at + 6)}, static_cast<unsigned long>(image.U32(at + 8)),
                             unsigned{image.U16(at + 12)}));
    }
  }
}

}  // namespace

std::vector<std::string> ListNameTable(std::string_view bytes) {
  return List(330, bytes, [](const ImageBytes& image, std::vector<std::string>& lines) {
    for (std::uint64_t at = 0; at < image.size();) {
      const unsigned length = image.U16(at);
      if (length == 0) break;
      const unsigned type = image.U16(at + 2);
      const unsigned id = image.U16(at + 4);
      std::string typeName = image.Text(at + 6, kNameLimit);
      // The second name starts after the first one's closing null: a type name of 3 characters
      // puts it 6 + 3 + 1 = 10 bytes into the entry.
      const std::string idName = image.Text(at + 6 + typeName.size() + 1, kNameLimit);
      // Must follow the read above, which needs the length of the stored name. The mask drops the
      // high bit, so type 0x8003 gives number 3, ICON.
      if (typeName.empty()) typeName = NeTypeName(type & 0x7FFFu);
      lines.push_back(Format("%#04x   %#04x   %-20s %s", type, id, typeName.c_str(), idName.c_str()));
      at += length;
    }
  });
}

std::vector<std::string> ListIconGroup(std::string_view bytes) {
  return List(331, bytes, [](const ImageBytes& image, std::vector<std::string>& lines) { ListGroup(image, lines, false); });
}

std::vector<std::string> ListCursorGroup(std::string_view bytes) {
  return List(337, bytes, [](const ImageBytes& image, std::vector<std::string>& lines) { ListGroup(image, lines, true); });
}

std::vector<std::string> ListAccelerators(std::string_view bytes) {
  return List(338, bytes, [](const ImageBytes& image, std::vector<std::string>& lines) {
    // Entries are 5 bytes: flags, then two 16-bit words. The 0x80 flag ends the loop; a table
    // without it runs into the end of the bytes and closes with the error line.
    for (std::uint64_t at = 0;; at += 5) {
      const unsigned flags = image.U8(at);
      // The number in brackets leaves out the end mark: flags 0x91 show as 17, with texts 356 and
      // 357 present.
      lines.push_back(Format("%#04x  %#04x  (%3u) ", unsigned{image.U16(at + 1)}, unsigned{image.U16(at + 3)},
                             flags & 0x7Fu) +
                      TextOr((flags & 0x01) != 0, 356, 8) + TextOr((flags & 0x10) != 0, 357, 4) +
                      TextOr((flags & 0x04) != 0, 358, 6) + TextOr((flags & 0x08) != 0, 359, 8) +
                      TextOr((flags & 0x02) != 0, 360, 9));
      // Tested after the row is added, because the marked entry is itself part of the table.
      if ((flags & 0x80) != 0) break;
    }
  });
}

std::vector<std::string> ListStringTable(std::string_view bytes, unsigned block) {
  return List(339, bytes, [block](const ImageBytes& image, std::vector<std::string>& lines) {
    std::uint64_t at = 0;
    for (unsigned index = 0; index < 16; ++index) {
      const std::string text = image.CountedText(at);
      at += 1 + text.size();
      if (text.empty()) continue;
      // Skipped empty strings still use up a number. Block 2, index 3 gives (2 - 1) x 16 + 3 = 19,
      // shown as 0x13.
      lines.push_back(Format("%#04x   ", (block - 1) * 16 + index) + text);
    }
  });
}

std::vector<std::string> ListFontDirectory(std::string_view bytes) {
  return List(0, bytes, [](const ImageBytes& image, std::vector<std::string>& lines) {
    const unsigned count = image.U16(0);
    std::uint64_t at = 2;
    for (unsigned entry = 1; entry <= count; ++entry) {
      if (entry > 1) {
        lines.emplace_back();
        lines.emplace_back();
      }
      lines.push_back(Line(340, static_cast<int>(entry)));
      lines.emplace_back(kDashes, '-');
      const unsigned ordinal = image.U16(at);
      // The offsets below count from `e`, past the 16-bit ordinal. The fields are packed without
      // padding, so a 16-bit value can sit at 83.
      const std::uint64_t e = at + 2;
      const std::string_view notice = image.Span(e + 6, kNoticeBytes);
      // The notice is a fixed 60-byte field; with no null in it, find gives npos and substr keeps
      // all 60 bytes.
      lines.emplace_back(notice.substr(0, notice.find('\0')));
      const auto u8 = [&](std::uint64_t offset) { return unsigned{image.U8(e + offset)}; };
      const auto u16 = [&](std::uint64_t offset) { return unsigned{image.U16(e + offset)}; };
      const auto u32 = [&](std::uint64_t offset) { return static_cast<unsigned long>(image.U32(e + offset)); };
      lines.push_back(Line(341, ordinal, u16(0), u32(2)));
      lines.push_back(Line(342, u16(66), u16(68), u16(70), u16(72)));
      lines.push_back(Line(343, u16(74), u16(76), u16(78)));
      lines.push_back(Line(344, u8(80), u8(81), u8(82)));
      lines.push_back(Line(345, u16(83), u8(85), u16(86), u16(88)));
      lines.push_back(Line(346, u8(90), u16(91), u16(93)));
      lines.push_back(Line(347, u8(95), u8(96), u8(97), u8(98)));
      lines.push_back(Line(348, u16(99), u32(101), u32(105)));
      const std::string device = image.Text(e + 113, kNameLimit);
      const std::string face = image.Text(e + 113 + device.size() + 1, kNameLimit);
      lines.push_back(Line(349, device.c_str()));
      lines.push_back(Line(350, face.c_str()));
      // After 113 fixed bytes come two null-terminated names. An empty device name and the face
      // "Helv" put the next entry at e + 113 + 1 + 5 = e + 119.
      at = e + 113 + device.size() + 1 + face.size() + 1;
    }
  });
}

}  // namespace lanvik32
