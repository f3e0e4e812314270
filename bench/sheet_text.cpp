// A 1-2-3, Symphony or Works sheet's text from the command line, for timing against peers:
//   hg_sheet_text <sheet>   the fixed-column text of every visible sheet on standard output
#include <cstdio>

#include "lanvik32/lanvik32.h"
#include "platform/base/global_memory.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hg_sheet_text <sheet>\n");
    return 2;
  }
  if (LANVIK32Init(nullptr) == nullptr) return 2;
  const platform::HGLOBAL text = Get123FileText(argv[1]);
  if (text == nullptr) return 2;
  const auto* bytes = static_cast<const char*>(platform::GlobalLock(text));
  std::fputs(bytes, stdout);
  platform::GlobalUnlock(text);
  platform::GlobalFree(text);
  return 0;
}
