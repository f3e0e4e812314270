// Feeds arbitrary bytes as a compound file: the element walk, every stream kind by name, and
// the Word text of its streams. Seeds: the compound fixtures (Word 97, Works, WordPerfect and
// one with a looping sector chain).
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/documents/compound_file.h"
#include "lanvik32/documents/word_pieces.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".doc");
  if (!input) return 0;
  lanvik32::ListStorageElements(input.Path());
  for (int kind = lanvik32::kWorkbookStream; kind <= lanvik32::kWordTable1Stream; ++kind) {
    lanvik32::FindStorageStream(input.Path(), kind);
  }
  lanvik32::ReadWordCompound(input.Path());
  return 0;
}

// The compound-file library leaks the directory entries it had made when a damaged directory
// stops it halfway (its own assertion fails); every glib allocation here is that library's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0\nleak:libgsf\n"; }
