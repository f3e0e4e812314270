// The executable inspector's listing of a program or library on standard output, for timing
// against objdump: hg_exe_listing <file>
#include <cstdio>
#include <string>

#include "lanvik32/documents/exe_info.h"
#include "lanvik32/documents/exe_listing.h"
#include "platform/base/file_view.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hg_exe_listing <file>\n");
    return 2;
  }
  const platform::ReadOnlyFileView file(argv[1]);
  if (!file.opened()) return 2;
  lanvik32::ExeInfo info;
  if (lanvik32::ReadExeInfo(file.bytes(), info) != lanvik32::kExeRead) return 2;
  lanvik32::ListExecutable(info, file.bytes(), [](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  return 0;
}
