// Feeds arbitrary bytes to the Quattro Pro loader as a file. A notebook it accepts is sized page
// by page and walked for its text (every page, one page with a selected cell, and in find mode);
// the text goes nowhere, so a page of 65536 wide rows costs time but no memory.
// The corpus seeds are the notebooks of tools/make_qpro_notebooks.py.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/qpro_reader.h"
#include "lanvik32/sheets/qpro_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    const char* root = std::getenv("HARROWGLEAM_ROOT");
    return std::string(root != nullptr ? root : "/tmp") + "/qpro_notebook_fuzz." + std::to_string(getpid()) + ".wb1";
  }();
  static const bool started = LANVIK32Init(nullptr) != nullptr;
  if (!started) return 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  const lanvik32::QpNotebook notebook(path.c_str());
  if (notebook.Kind() == 0) return 0;
  const std::string_view image = notebook.Image();
  const int pages = lanvik32::CountQpPages(image);
  const int firstPage = lanvik32::QpFirstPageNumber(image);
  for (int page = 0; page < pages; ++page) {
    const std::size_t begin = lanvik32::FindQpPage(image, 0, page, firstPage);
    if (begin != lanvik32::kQpNoRecord) lanvik32::ComputeQpPageExtent(image, begin);
  }
  std::size_t written = 0;
  const auto discard = [&written](std::string_view text) {
    written += text.size();
    return true;
  };
  lanvik32::WalkQpText(image, {}, discard);
  lanvik32::QpWalkRequest selection;
  selection.scope = lanvik32::QpWalkRequest::kOnePage;
  selection.selectionKind = 1;
  selection.column = 1;
  selection.row = 1;
  lanvik32::WalkQpText(image, selection, discard);
  lanvik32::QpWalkRequest find;
  find.scope = lanvik32::QpWalkRequest::kOnePage;
  find.match = [](const char* text, int, int) { return text[0] == 'z'; };
  lanvik32::WalkQpText(image, find, discard);
  return written == static_cast<std::size_t>(-1) ? 1 : 0;
}
