#pragma once
// Streams of compound files (structured storage): the walk over a storage's elements in
// directory order, depth first, that finds a stream by name and reads it whole. The Excel
// reader asks for the workbook stream through it, the document readers for the Word, Works and
// WordPerfect streams.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/global_memory.h"

namespace lanvik32 {

enum CompoundStreamKind : int {
  kWorkbookStream = 0,      // "Book" or "Workbook"
  kWordDocumentStream = 1,  // "WordDocument"
  kWorksTextStream = 2,     // "MN0"
  kWordPerfectStream = 3,   // "PerfectOffice_MAIN"
  kWordTable0Stream = 4,    // "0Table"
  kWordTable1Stream = 5,    // "1Table"
};

// Byte count of the last stream read, or of the last text converted from a Word piece table.
extern std::uint32_t LastStreamSize;

// True when the file is a compound file its reader accepts.
bool IsCompoundFile(std::string_view path);

// The element paths of the storage in walk order ("Name", "Storage/Name"); storages end in "/".
// Empty when the file is no readable compound file.
std::vector<std::string> ListStorageElements(std::string_view path);

// FindStorageStream + ReadStreamToGlobal: the bytes of the first stream named as the kind asks,
// or nothing when there is none, it is empty, or it can't be read whole (a damaged sector chain
// included). Sets LastStreamSize.
std::optional<std::string> FindStorageStream(std::string_view path, int kind);

}  // namespace lanvik32

extern "C" {
// A zero-filled moveable block with the stream's bytes, or null; LastStreamSize holds its size.
platform::HGLOBAL ReadCompoundDocumentText(const char16_t* path, int kind);
}
