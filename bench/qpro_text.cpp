// The text of every page of a Quattro Pro notebook on standard output, for timing against
// peers: hg_qpro_text <notebook>
#include <cstdio>

#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/qpro_exports.h"

int main(int argc, char** argv) {
  if (argc != 2 || LANVIK32Init(nullptr) == nullptr) {
    std::fprintf(stderr, "usage: hg_qpro_text <notebook>\n");
    return 2;
  }
  const platform::HGLOBAL text = GetQPFileText(argv[1]);
  if (text == nullptr) return 1;
  std::fputs(static_cast<const char*>(platform::GlobalLock(text)), stdout);
  platform::GlobalUnlock(text);
  platform::GlobalFree(text);
  return 0;
}
