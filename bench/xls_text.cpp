// The Excel workbook's text from the command line, for timing against a peer:
//   hg_xls_text <workbook>   the text of every visible worksheet on standard output
#include <cstdio>
#include <string>

#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/excel_exports.h"
#include "platform/base/global_memory.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hg_xls_text <workbook>\n");
    return 2;
  }
  if (LANVIK32Init(nullptr) == nullptr) return 2;
  platform::HGLOBAL text = GetXLSFileText(argv[1]);
  if (text == nullptr) return 1;
  const char* bytes = static_cast<const char*>(platform::GlobalLock(text));
  std::fputs(bytes, stdout);
  platform::GlobalUnlock(text);
  platform::GlobalFree(text);
  return 0;
}
