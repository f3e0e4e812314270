// Feeds arbitrary bytes as a document file: sniffed, its text located, converted through a
// piece table where it has one, and filtered; then searched the way Find prepares documents.
// The first byte picks the extension, which decides compound files. Seeds: the fixtures of
// tools/documents/make_document_fixtures.py.
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/documents/document_extraction.h"
#include "lanvik32/documents/document_types.h"
#include "lanvik32/documents/search_preparation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || !FuzzLibraryStarted()) return 0;
  static const char* const kExtensions[] = {".doc", ".wps", ".wpd", ".sam", ".wri"};
  const FuzzInputFile input(data + 1, size - 1, kExtensions[data[0] % 5]);
  if (!input) return 0;
  int type = 0;
  if (SniffDocumentType(input.Path(), &type) != 0) {
    if (const std::optional<lanvik32::DocumentData> document = lanvik32::ReadDocumentData(input.Path(), type)) {
      lanvik32::ExtractDocumentText(*document);
    }
  }
  for (const int code : {0, 301, 302, 303, 304, 305, 557}) lanvik32::PrepareDocumentSearch(input.Path(), code);
  return 0;
}

// The compound-file library leaks the directory entries it had made when a damaged directory
// stops it halfway (its own assertion fails); every glib allocation here is that library's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0\nleak:libgsf\n"; }
