#pragma once
// Stored-file paths that name no regular file: a FIFO (opening it for reading would block) and
// a link to /dev/zero (reading it never ends).
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct NotRegularFile {
  const char* kind;
  std::function<bool(const std::string& path)> make;
};

inline std::vector<NotRegularFile> NotRegularFiles() {
  return {
      {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
      {"link to /dev/zero",
       [](const std::string& path) {
         std::error_code error;
         std::filesystem::create_symlink("/dev/zero", path, error);
         return !error;
       }},
  };
}

}  // namespace platform
