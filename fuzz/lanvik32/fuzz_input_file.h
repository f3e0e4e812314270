#pragma once
// The fuzz input as a file the readers open by path: one per process under HARROWGLEAM_ROOT,
// with the library started once.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lanvik32/lanvik32.h"

// The path holding `data`, or empty when it could not be written or the library not started.
inline std::string FuzzInputFile(const char* suffix, const std::uint8_t* data, std::size_t size) {
  static const bool started = LANVIK32Init(nullptr) != nullptr;
  const char* root = std::getenv("HARROWGLEAM_ROOT");
  const std::string path =
      std::string(root != nullptr ? root : "/tmp") + "/fuzz_input." + std::to_string(getpid()) + suffix;
  std::FILE* file = started ? std::fopen(path.c_str(), "wb") : nullptr;
  if (file == nullptr) return {};
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  return path;
}
