// The child of the process tests. Modes:
//   errors BYTES CODE   writes BYTES bytes to its error output, then exits with CODE
//   echo                writes "cwd=<folder>\n", then copies its input to its output
//   command-line        writes GetCommandLine() to its output
//   read-input          reads its input until it ends
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "platform/process/command_line.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "errors" && argc == 4) {
    const long bytes = std::atol(argv[2]);
    for (long i = 0; i < bytes; ++i) std::fputc('a' + static_cast<int>(i % 26), stderr);
    return std::atoi(argv[3]);
  }
  if (mode == "echo") {
    char folder[4096];
    std::cout << "cwd=" << (getcwd(folder, sizeof folder) ? folder : "?") << '\n';
    std::cout << std::cin.rdbuf();
    return 0;
  }
  if (mode == "command-line") {
    std::cout << platform::GetCommandLine();
    return 0;
  }
  if (mode == "read-input") {
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    return 0;
  }
  return 64;
}
