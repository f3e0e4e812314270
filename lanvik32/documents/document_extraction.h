#pragma once
// The text of a word-processor document: the bytes that hold it (a compound file's stream, a
// converted piece table or the file), located and filtered, as UTF-8.
#include <optional>
#include <string>
#include <string_view>

#include "lanvik32/documents/document_filter.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

namespace lanvik32 {

struct DocumentText {
  std::string text;  // UTF-8, paragraphs ending in CR LF
  DocumentTextLocation location;
};

// The data that holds a document's text, by its type code, and how it came.
struct DocumentData {
  std::string bytes;
  DocumentDataMode mode = DocumentDataMode::kPlain;
};
std::optional<DocumentData> ReadDocumentData(std::string_view path, int typeCode);

// PrepareDocumentText + FilterDocumentText over the document's data; nothing when its text
// can't be located.
std::optional<DocumentText> ExtractDocumentText(const DocumentData& data);

// Where the text behind an Ami Pro [edoc] marker starts, if there is one.
std::optional<std::uint64_t> AmiProTextStart(std::string_view data);

}  // namespace lanvik32

extern "C" {
// The filtered text of the document shown in the preview window, as a moveable block ending
// in a zero (TextLength bytes before it); null when it has none.
platform::HGLOBAL GetDOC(platform::HWND window, const char* path);
// The text of the document of type CurrentTypeCode as a text file, at `target` or else a new
// temporary file; its path is left in CurrentFilePath. 1 when a non-empty file was written.
int ExtractDocumentToTextFile(char* pathBuffer, const char* target);
}
