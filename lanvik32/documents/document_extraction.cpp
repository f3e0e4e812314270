/*
 * Finds the bytes that hold a document's text, cuts out and filters the text, and delivers it as
 * UTF-8 in a global block or a text file. ReadDocumentData chooses the source and records in
 * `mode` how the bytes came; ExtractDocumentText passes that mode on when it locates the text.
 * GetDOC detects the type itself and fills the window's preview state, whereas
 * ExtractDocumentToTextFile needs CurrentTypeCode to be set beforehand and leaves the path it
 * wrote in CurrentFilePath.
 */
#include "lanvik32/documents/document_extraction.h"

#include <cstring>

#include "common/preview_state_window.h"
#include "lanvik32/documents/compound_file.h"
#include "lanvik32/documents/document_bytes.h"
#include "lanvik32/documents/document_types.h"
#include "lanvik32/documents/word_pieces.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/atomic_file.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/base/path_map.h"
#include "platform/base/temp_names.h"

namespace lanvik32 {

namespace {

constexpr std::uint8_t kComplexByteFlag = 0x04;
constexpr std::string_view kAmiProTextMarker = "[edoc]";
constexpr platform::UINT kErrorWritingFile = 486;

// Cuts a longer path to kViewerPathSize - 1 bytes and always terminates it, so the target must
// have room for kViewerPathSize bytes.
void CopyPath(char* target, std::string_view path) {
  const std::size_t length = std::min(path.size(), kViewerPathSize - 1);
  std::memcpy(target, path.data(), length);
  target[length] = '\0';
}

}  // namespace

std::optional<std::uint64_t> AmiProTextStart(std::string_view data) {
  const std::size_t at = data.find(kAmiProTextMarker);
  if (at == std::string_view::npos) return std::nullopt;
  // The text starts behind the six characters of the marker: found at 100, it gives 106.
  return at + kAmiProTextMarker.size();
}

std::optional<DocumentData> ReadDocumentData(std::string_view path, int typeCode) {
  DocumentData data;
  if (typeCode == kWordDocument) {
    // A Word file that yields no compound text isn't refused; it falls through to being read as a
    // plain file below.
    if (std::optional<WordCompoundText> compound = ReadWordCompound(path)) {
      data.bytes = std::move(compound->text);
      data.mode = compound->converted ? DocumentDataMode::kConverted : DocumentDataMode::kPlain;
      return data;
    }
  } else if (typeCode == kWordPerfectDocument || typeCode == kWorksDocument) {
    const int kind = typeCode == kWorksDocument ? kWorksTextStream : kWordPerfectStream;
    if (std::optional<std::string> stream = FindStorageStream(path, kind)) {
      data.bytes = std::move(*stream);
      data.mode = typeCode == kWorksDocument ? DocumentDataMode::kWorksStream : DocumentDataMode::kPlain;
      return data;
    }
  }
  // Reached by types without a stream of their own and by files in which no stream was found; an
  // empty file counts as unreadable.
  if (!platform::ReadWholeFile(path, data.bytes) || data.bytes.empty()) return std::nullopt;
  // FindStorageStream sets this itself; for a file read directly it has to be set here.
  LastStreamSize = static_cast<std::uint32_t>(data.bytes.size());
  // Bit 0x04 of byte 10 marks a complex Word file, whose text is scattered over pieces: 0x0C has
  // the bit, 0x08 doesn't. If the pieces can't be put together, the raw bytes and the plain mode
  // stay.
  if (typeCode == kWordDocument && IsWordMagic(data.bytes) && (ByteAt(data.bytes, 10) & kComplexByteFlag) != 0) {
    if (std::optional<std::string> text = ExtractWordPieces(data.bytes, std::nullopt, std::nullopt)) {
      data.bytes = std::move(*text);
      data.mode = DocumentDataMode::kConverted;
    }
  }
  return data;
}

std::optional<DocumentText> ExtractDocumentText(const DocumentData& data) {
  const std::optional<DocumentTextLocation> location =
      LocateDocumentText(data.bytes, data.bytes.size(), data.mode, AmiProTextStart(data.bytes));
  if (!location) return std::nullopt;
  // substr shortens a length that runs past the end but throws for a start beyond it, so the
  // location must begin within the data.
  const std::string_view text = std::string_view(data.bytes).substr(location->start, location->length);
  return DocumentText{DocumentTextToUtf8(FilterDocumentText(text, *location)), *location};
}

}  // namespace lanvik32

extern "C" platform::HGLOBAL GetDOC(platform::HWND window, const char* path) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr || path == nullptr) return nullptr;
  int type = 0;
  if (SniffDocumentType(path, &type) == 0) return nullptr;
  // Stored before the document is read, so the window keeps the detected type even when a later
  // step returns null.
  state->TypeCode = static_cast<std::uint16_t>(type);
  const std::optional<lanvik32::DocumentData> data = lanvik32::ReadDocumentData(path, type);
  if (!data) return nullptr;
  // The size of the raw data for now; it is replaced by the length of the filtered text once the
  // block exists.
  state->TextLength = static_cast<std::uint32_t>(data->bytes.size());
  const std::optional<lanvik32::DocumentText> text = lanvik32::ExtractDocumentText(*data);
  if (!text) return nullptr;
  // One byte more than the text takes in the terminating zero: "abc" copies four bytes, while
  // TextLength becomes 3.
  platform::HGLOBAL block = lanvik32::GlobalBlockOf(std::string_view(text->text.c_str(), text->text.size() + 1));
  if (block == nullptr) return nullptr;
  // The preview state and the caller get the same handle, so the block may be freed only once.
  state->TextBuffer = block;
  state->TextLength = static_cast<std::uint32_t>(text->text.size());
  state->ParagraphChar = text->location.paragraphByte;
  state->DocumentKind = static_cast<std::uint16_t>(text->location.kind);
  state->OldWordPerfect = text->location.oldWordPerfect ? 1 : 0;
  return block;
}

extern "C" int ExtractDocumentToTextFile(char* pathBuffer, const char* target) {
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  if (block == nullptr || pathBuffer == nullptr) return 0;
  // Emptied first, so after any later failure the path is empty and can't be taken for a new file.
  block->CurrentFilePath[0] = '\0';
  // The document is read whole, so no temporary copy of its stream is made and the caller's
  // path buffer keeps the document's path.
  const std::optional<lanvik32::DocumentData> data = lanvik32::ReadDocumentData(pathBuffer, block->CurrentTypeCode);
  if (!data) return 0;
  const std::optional<lanvik32::DocumentText> text = lanvik32::ExtractDocumentText(*data);
  // An empty text makes no file, and leaves a target that exists as it was.
  if (!text || text->text.empty()) return 0;
  std::string output;
  if (target != nullptr) {
    output = target;
  } else {
    lanvik32::CopyPath(block->OutputFilePath, platform::GetTempPath());
    // With 0 as the unique number, GetTempFileName creates the file as well as naming it.
    // OutputFilePath only lends its buffer for the temporary folder.
    if (platform::GetTempFileName(block->OutputFilePath, "tmp", 0, output) == 0) return 0;
  }
  const std::string posix = platform::ToPosixPath(output);
  if (posix.empty() || platform::WriteFileAtomically(posix, text->text) == 0) {
    lanvik32::ShowViewerError(lanvik32::kErrorWritingFile);
    // Only the temporary file made above is deleted; a target named by the caller is left alone.
    if (target == nullptr) platform::DeleteFile(output);
    return 0;
  }
  // The path is published only after the write has succeeded, which lets a caller find and later
  // delete a temporary file.
  lanvik32::CopyPath(block->CurrentFilePath, output);
  return 1;
}
