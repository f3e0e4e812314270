/*
 * Turns stored word-processor bytes into Windows-1252 text and, as a separate step, into UTF-8.
 * LocateDocumentText picks the kind from the leading bytes and works out the range, the paragraph
 * byte and the WordPerfect variant; FilterDocumentText relies on that same location for the bytes
 * of that range. WordPerfect text goes through its own code parser, other kinds through a byte
 * loop with an optional DocumentCodeSkipper. Both paths end in EmitByte, which writes line ends
 * and leaves the other characters to MapByte.
 */
#include "lanvik32/documents/document_filter.h"

#include <iterator>

#include "lanvik32/documents/document_bytes.h"
#include "platform/base/utf8.h"

namespace lanvik32 {

namespace {

constexpr std::uint64_t kWord1TextOffset = 384;
constexpr std::uint64_t kWordDosTextOffset = 128;
constexpr std::size_t kPostScriptProbe = 256;

bool StartsWith(std::string_view head, std::string_view magic) { return head.substr(0, magic.size()) == magic; }

// Single-byte codes and special characters, after the code stages.
void MapByte(int kind, std::uint8_t byte, std::string& out) {
  switch (kind) {
    case 0: case 1: case kWord1Text: case kWordDosText:
      if (byte == 7 || byte == 160) byte = ' ';
      else if (byte == 15) { out += "--"; return; }
      else if (byte == 196 || byte == 30) byte = '-';
      else if (byte == 254 || byte == 255) return;
      break;
    case kWord2Text: case kWord6Text: case kWord97Text:
      if (byte == 7 || byte == 160) byte = ' ';
      else if (byte == 30) byte = '-';
      break;
    case kWorksText:
      if (byte == 196) byte = '-';
      else if (byte == 202) byte = ' ';
      break;
    default:
      break;
  }
  // Controls not turned into something printable above vanish here, except tab. Byte 30 survives
  // in the Word kinds because it is a hyphen by now.
  if (byte < 32 && byte != 9) return;
  out += static_cast<char>(byte);
}

// The caller holds the position, but an unfinished fixed code is remembered in pending_, so one
// object serves one pass over one text.
class WordPerfectCodes {
 public:
  WordPerfectCodes(std::string_view text, bool old) : text_(text), old_(old) {}

  // Next byte after the function codes, already mapped to its plain meaning; -1 at the end.
  int Next(std::size_t& at, std::uint8_t paragraphByte) {
    while (at < text_.size()) {
      const std::uint8_t byte = static_cast<std::uint8_t>(text_[at++]);
      // A fixed code runs until its opening byte comes again: in old text, C3 05 C3 yields
      // nothing.
      if (pending_ != 0) {
        if (byte == pending_) pending_ = 0;
        continue;
      }
      const bool fixed = old_ ? (byte >= 0xC0 && byte <= 0xCF) : byte >= 0xF0;
      if (fixed) {
        pending_ = byte;
        continue;
      }
      if (byte >= 0xD0 && (old_ || byte <= 0xEF)) {
        // One sub-function byte, then the length of what follows.
        if (text_.size() - at < 3) return -1;
        const std::uint16_t length = Word16At(text_, at + 1);
        at += 3;
        // The newer length includes the four bytes already read, so 10 leaves 6 to skip; the older
        // one is used as it stands. A newer length below 4 skips nothing instead of wrapping
        // round.
        const std::size_t skip = old_ ? length : (length > 4 ? length - 4 : 0);
        if (skip > text_.size() - at) return -1;
        at += skip;
        continue;
      }
      // A 5.x soft return stands where the line wrapped, in place of the space there.
      if (old_ && byte == 0x0D) return ' ';
      if (byte < 0x80) return byte;
      if (!old_) {
        if (byte == 0x80 || byte == 0x81) return ' ';
        if (byte == 0x84 || byte == 0x85) return '-';
        if (byte >= 0xB4 && byte <= 0xCF) return paragraphByte;
      } else {
        if (byte == 0xA0) return ' ';
        if (byte >= 0xA9 && byte <= 0xAB) return '-';
      }
    }
    return -1;
  }

 private:
  std::string_view text_;
  bool old_;
  std::uint8_t pending_ = 0;
};

// The paragraph byte, 0 and the other line bytes, then the character map.
bool EmitByte(const DocumentTextLocation& location, std::uint8_t byte, std::string& out) {
  // Must come before the test for 10 and 13. With paragraph byte 13, a stored CR LF gives one line
  // end: 13 writes it and 10 is passed over.
  if (byte == location.paragraphByte) {
    out += "\r\n";
    return true;
  }
  if (byte == 0) return false;
  if (byte == 10 || byte == 13) return true;
  MapByte(location.kind, byte, out);
  return true;
}

}  // namespace

std::optional<DocumentTextLocation> LocateDocumentText(std::string_view head, std::uint64_t documentSize,
                                                       DocumentDataMode mode,
                                                       std::optional<std::uint64_t> amiProTextStart) {
  DocumentTextLocation at;
  std::uint64_t end = documentSize;
  const std::uint8_t first = ByteAt(head, 0);
  const std::uint8_t second = ByteAt(head, 1);
  const auto startAndEnd = [&](int kind, std::uint64_t start, std::uint64_t stop, std::uint8_t paragraph) {
    at.kind = kind;
    at.start = start;
    end = stop;
    at.paragraphByte = paragraph;
  };
  // Converted text starts at offset 0, so the mode decides before its first characters could be
  // taken for a signature.
  if (mode == DocumentDataMode::kConverted) {
    startAndEnd(kWord6Text, 0, documentSize, 13);
  } else if (first == 0x31 && second == 0xBE) {
    startAndEnd(kWordDosText, kWordDosTextOffset, Word32At(head, 14), 10);
  } else if (StartsWith(head, "%!PS")) {
    // One line feed within the first 256 bytes makes 10 the paragraph byte, which also covers CR
    // LF files.
    const bool lineFeeds = head.substr(0, kPostScriptProbe).find('\n') != std::string_view::npos;
    startAndEnd(kPostScriptText, 0, documentSize, lineFeeds ? 10 : 13);
  } else if (first == 0x9B && second == 0xA5) {
    startAndEnd(kWord1Text, Word16At(head, 24), 0, 10);
    // With start 384 and a stored figure of 1000 the end is 1000. A figure below 384 gives an
    // empty range, refused below, instead of an unsigned wrap.
    end = at.start + Word32At(head, 28) - std::min<std::uint64_t>(Word32At(head, 28), kWord1TextOffset);
  } else if ((first == 0x97 && second == 0xA6) || (first == 0xDB && second == 0xA5)) {
    startAndEnd(kWord2Text, Word16At(head, 24), Word32At(head, 28), 10);
  } else if (first == 0xDC && second == 0xA5) {
    startAndEnd(kWord6Text, Word32At(head, 24), Word32At(head, 28), 13);
  } else if (first == 0xEC && second == 0xA5) {
    startAndEnd(kWord97Text, Word32At(head, 24), Word32At(head, 28), 13);
  } else if (mode == DocumentDataMode::kWorksStream || StartsWith(head, std::string_view("\x01\xFE\x0D\x4C", 4)) ||
             (first == 0x06 && second == 0xFE)) {
    startAndEnd(kWorksText, Word32At(head, 34), Word32At(head, 38), 10);
  } else if (StartsWith(head, "\xFFWPC")) {
    startAndEnd(kWordPerfectText, Word32At(head, 4), documentSize, 10);
    at.oldWordPerfect = ByteAt(head, 10) != 2;
  } else if (StartsWith(head, "[ver]")) {
    if (!amiProTextStart) return std::nullopt;
    startAndEnd(kAmiProText, *amiProTextStart, documentSize, 10);
  } else {
    return std::nullopt;
  }
  // Past this test both end and documentSize exceed the start, so the length is at least 1.
  if (at.start >= documentSize || end <= at.start) return std::nullopt;
  at.length = std::min(end, documentSize) - at.start;
  return at;
}

// Needs the bytes in order, dropped ones included, because earlier bytes decide. In Ami Pro text
// a<<b becomes a<b: the first < opens a tag, the second ends it and is kept. With <x>b only b
// remains.
bool DocumentCodeSkipper::Drop(std::uint8_t byte) {
  const bool afterLineBreak = before_[0] == 13 && before_[1] == 10;
  before_[0] = before_[1];
  before_[1] = byte;
  if (!amiPro_) {
    if (byte == 19) inCode_ = true;
    // Taken between the two tests so that the marks 19 and 21 are dropped along with what they
    // enclose.
    const bool drop = inCode_;
    if (byte == 21) inCode_ = false;
    return drop;
  }
  if (inStyle_) {
    if (byte == '@') inStyle_ = false;
    return true;
  }
  if (inCode_) {
    // Only the byte right after the opening < can be a literal; a later < is dropped with the tag.
    const bool literal = tagOpened_ && byte == '<';
    if (literal || byte == ';' || byte == '>') inCode_ = false;
    tagOpened_ = false;
    return !literal;
  }
  if (byte == '@' && afterLineBreak) {
    inStyle_ = true;
    return true;
  }
  if (byte == '<') {
    inCode_ = true;
    tagOpened_ = true;
    return true;
  }
  return false;
}

std::string FilterDocumentText(std::string_view text, const DocumentTextLocation& location) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  if (location.kind == kWordPerfectText) {
    WordPerfectCodes codes(text, location.oldWordPerfect);
    std::size_t at = 0;
    for (int byte = codes.Next(at, location.paragraphByte); byte >= 0; byte = codes.Next(at, location.paragraphByte)) {
      if (!EmitByte(location, static_cast<std::uint8_t>(byte), out)) break;
    }
    return out;
  }
  const bool skipsCodes = location.kind == kAmiProText || location.kind == kWord2Text ||
                          location.kind == kWord6Text || location.kind == kWord97Text;
  DocumentCodeSkipper skipper(location.kind == kAmiProText);
  // Leans on the enum's numbers: kinds up to 5 are included, so renumbering changes which ones
  // have 11, 12 and 14 turned into paragraph ends.
  const bool mapsBreaks = location.kind <= kWordDosText || location.kind == kWorksText;
  for (const char c : text) {
    std::uint8_t byte = static_cast<std::uint8_t>(c);
    if (mapsBreaks && (byte == 11 || byte == 12 || byte == 14)) byte = location.paragraphByte;
    // Runs before EmitByte, so a byte 0 inside a dropped code does not end the text and a
    // paragraph byte there writes no line end.
    if (skipsCodes && skipper.Drop(byte)) continue;
    if (!EmitByte(location, byte, out)) break;
  }
  return out;
}

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unused bytes keep their codes.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::optional<char> Windows1252ByteOf(char16_t code) {
  if (code < 0x100) return static_cast<char>(code);
  // The table index is the distance from 0x80: 0x2026 sits at index 5 and gives 0x85.
  for (std::size_t i = 0; i < std::size(kHighControls); ++i) {
    if (kHighControls[i] == code) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

std::string DocumentTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    // Bytes from 0xA0 up equal their code points; the others index the table at 0 to 31.
    platform::AppendUtf8(out, byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
  }
  return out;
}

}  // namespace lanvik32
