/*
 * Locates the piece table through a Word document's header, checks it, and joins the text runs it
 * lists into one Windows-1252 string. ReadWordCompound loads the streams for this and falls back
 * to the raw document stream when the table gives no text; the extern "C" functions wrap both
 * routes for callers that want global memory blocks. LastStreamSize is shared state:
 * ExtractWordPieceText takes the document's length from it, and a successful extraction overwrites
 * it with the text's length, so a second call on the same document needs it set again.
 */
#include "lanvik32/documents/word_pieces.h"

#include <cstdint>
#include <cstring>

#include "lanvik32/documents/compound_file.h"
#include "lanvik32/documents/document_bytes.h"
#include "lanvik32/documents/document_filter.h"

namespace lanvik32 {

namespace {

// Bits of the flag word at offset 10: this one marks a document whose text is in pieces, the next
// picks table1 over table0.
constexpr std::uint16_t kComplexFlag = 0x0004;
constexpr std::uint16_t kTable1Flag = 0x0200;
// Set in a Word 97 piece's offset when its characters take one byte each; the remaining bits are
// then twice the real offset.
constexpr std::uint32_t kCompressedPiece = 0x40000000;

// `table` is a view into the caller's bytes, which must outlive it; `offset` counts from the start
// of `table`, not of the document.
struct PieceTableAt {
  std::string_view table;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  bool shortLengths = false;  // Word 2.x: 16-bit lengths
  bool word97 = false;
};

std::optional<PieceTableAt> FindPieceTable(std::string_view document, std::optional<std::string_view> table0,
                                           std::optional<std::string_view> table1) {
  if (document.size() < 12) return std::nullopt;
  const std::uint8_t first = ByteAt(document, 0);
  const std::uint8_t second = ByteAt(document, 1);
  const std::uint16_t flags = Word16At(document, 10);
  // Word 97 files keep their text in pieces whether fast-saved or not; read from the header's
  // offsets instead, a UTF-16 text would end at its first zero byte.
  const bool word97 = first == 0xEC && second == 0xA5;
  if ((flags & kComplexFlag) == 0 && !word97) return std::nullopt;
  PieceTableAt at;
  if (first == 0xDC && second == 0xA5) {
    at.table = document;
    at.offset = Word32At(document, 352);
    at.length = Word32At(document, 356);
  } else if (first == 0xEC && second == 0xA5) {
    const std::optional<std::string_view> chosen = (flags & kTable1Flag) != 0 ? table1 : table0;
    // Without the chosen table stream, the offset is applied to the document itself.
    at.table = chosen ? *chosen : document;
    at.offset = Word32At(document, 418);
    at.length = Word32At(document, 422);
    at.word97 = true;
  } else if (first == 0xDB && second == 0xA5) {
    at.table = document;
    at.offset = Word32At(document, 286);
    at.length = Word16At(document, 290);
    at.shortLengths = true;
  } else {
    return std::nullopt;
  }
  // The offset is tested first, so the subtraction can't wrap below zero.
  if (at.length == 0 || at.offset >= at.table.size() || at.length > at.table.size() - at.offset) return std::nullopt;
  return at;
}

}  // namespace

std::optional<std::string> ExtractWordPieces(std::string_view document, std::optional<std::string_view> table0,
                                             std::optional<std::string_view> table1) {
  const std::optional<PieceTableAt> at = FindPieceTable(document, table0, table1);
  if (!at) return std::nullopt;
  // Only the bytes the header gives to the table are read.
  const std::string_view table = at->table.substr(at->offset, at->length);
  // Blocks marked 1 precede the table, each with a 16-bit length: 01 05 00 and five more bytes
  // move `pos` on by 8. The table itself is marked 2.
  std::size_t pos = 0;
  while (pos < table.size() && ByteAt(table, pos) == 1) {
    if (pos + 3 > table.size()) return std::nullopt;
    pos += 3 + Word16At(table, pos + 1);
  }
  if (pos >= table.size() || ByteAt(table, pos) != 2) return std::nullopt;
  const std::size_t lengthBytes = at->shortLengths ? 2 : 4;
  if (pos + 1 + lengthBytes > table.size()) return std::nullopt;
  const std::uint32_t pieceTableLength = at->shortLengths ? Word16At(table, pos + 1) : Word32At(table, pos + 1);
  pos += 1 + lengthBytes;
  if (pieceTableLength < 4 || pieceTableLength > table.size() - pos) return std::nullopt;
  // n pieces take n + 1 positions of 4 bytes and n descriptors of 8, so 12n + 4 bytes: a 40-byte
  // table holds 3 pieces, its descriptors starting 16 bytes in.
  const std::size_t pieces = (pieceTableLength - 4) / 12;
  const std::size_t positions = pos;
  const std::size_t descriptors = pos + (pieces + 1) * 4;

  std::string text;
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    // Positions count characters, and one piece's end is the next one's beginning.
    const std::uint32_t begin = Word32At(table, positions + piece * 4);
    const std::uint32_t end = Word32At(table, positions + (piece + 1) * 4);
    if (end < begin) return std::nullopt;
    const std::uint32_t count = end - begin;
    std::uint32_t offset = Word32At(table, descriptors + piece * 8 + 2);
    const bool eightBit = !at->word97 || (offset & kCompressedPiece) != 0;
    // 0x40000800 becomes 0x400: the flag is cleared, then the offset halved.
    if (at->word97 && eightBit) offset = (offset & ~kCompressedPiece) / 2;
    // Doubled in 64 bits, since a damaged count near 4G would wrap in 32 and pass the check below.
    const std::uint64_t bytes = eightBit ? count : std::uint64_t{count} * 2;
    if (offset > document.size() || bytes > document.size() - offset) return std::nullopt;
    if (eightBit) {
      text.append(document.substr(offset, count));
      continue;
    }
    for (std::uint32_t unit = 0; unit < count; ++unit) {
      const std::uint16_t code = Word16At(document, offset + unit * 2);
      if (const std::optional<char> byte = Windows1252ByteOf(code)) text += *byte;
    }
  }
  LastStreamSize = static_cast<std::uint32_t>(text.size());
  return text;
}

std::optional<WordCompoundText> ReadWordCompound(std::string_view path) {
  std::optional<std::string> document = FindStorageStream(path, kWordDocumentStream);
  // Kept because the table reads below go through the same shared size; without a conversion,
  // callers need the document's own.
  const std::uint32_t documentSize = LastStreamSize;
  const std::optional<std::string> table0 = FindStorageStream(path, kWordTable0Stream);
  const std::optional<std::string> table1 = FindStorageStream(path, kWordTable1Stream);
  LastStreamSize = documentSize;
  if (!document) return std::nullopt;
  // The views point into the optionals above, which therefore have to stay alive during the
  // extraction.
  const auto view = [](const std::optional<std::string>& bytes) {
    return bytes ? std::optional<std::string_view>(*bytes) : std::nullopt;
  };
  if (std::optional<std::string> text = ExtractWordPieces(*document, view(table0), view(table1))) {
    return WordCompoundText{std::move(*text), true};
  }
  return WordCompoundText{std::move(*document), false};
}

}  // namespace lanvik32

extern "C" platform::HGLOBAL ExtractWordPieceText(const char* document, const char* table0, unsigned size0,
                                                  const char* table1, unsigned size1) {
  if (document == nullptr) return nullptr;
  // The document's size is that of the last stream read.
  const std::string_view bytes(document, lanvik32::LastStreamSize);
  const auto view = [](const char* data, unsigned size) {
    return data != nullptr ? std::optional<std::string_view>(std::string_view(data, size)) : std::nullopt;
  };
  const std::optional<std::string> text = lanvik32::ExtractWordPieces(bytes, view(table0, size0), view(table1, size1));
  return text ? lanvik32::GlobalBlockOf(*text) : nullptr;
}

extern "C" platform::HGLOBAL ReadWordCompoundText(const char* path, int* converted) {
  if (path == nullptr) return nullptr;
  std::optional<lanvik32::WordCompoundText> text = lanvik32::ReadWordCompound(path);
  if (!text) return nullptr;
  // Written only on success and never cleared, so the caller sets it to 0 beforehand.
  if (converted != nullptr && text->converted) *converted = 1;
  return lanvik32::GlobalBlockOf(text->text);
}
