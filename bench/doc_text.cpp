// The viewer's document text and file search from the command line, for timing against peers:
//   hg_doc_text text <document>     the extracted text on standard output
//   hg_doc_text match <term> <file> "1" or "0": whether the file holds the term (exact engine)
#include <cstdio>
#include <cstring>
#include <string>

#include "lanvik32/documents/document_extraction.h"
#include "lanvik32/documents/document_types.h"
#include "lanvik32/documents/text_find.h"
#include "lanvik32/lanvik32.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "text") == 0) {
    int type = 0;
    if (SniffDocumentType(argv[2], &type) == 0) return 2;
    const std::optional<lanvik32::DocumentData> data = lanvik32::ReadDocumentData(argv[2], type);
    if (!data) return 2;
    const std::optional<lanvik32::DocumentText> text = lanvik32::ExtractDocumentText(*data);
    if (!text) return 2;
    std::fwrite(text->text.data(), 1, text->text.size(), stdout);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "match") == 0) {
    ViewerSettingsBlock* block = LANVIK32Init(nullptr);
    if (block == nullptr) return 2;
    std::strncpy(block->FindText, argv[2], sizeof(block->FindText) - 1);
    block->FindMatchCase = 1;
    if (InitFind() == 0) return 2;
    std::printf("%d\n", IsMatch(argv[3], 0, nullptr));
    DestroyFindBuffer();
    return 0;
  }
  std::fprintf(stderr, "usage: hg_doc_text text <document> | match <term> <file>\n");
  return 2;
}
