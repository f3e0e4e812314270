#pragma once
// A private folder for one fuzz process: the input becomes an archive file there, and members
// are extracted below it and removed after each run.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace harrowg9::fuzz {

inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const char* root = std::getenv("HARROWGLEAM_ROOT");
    std::filesystem::path base = root != nullptr ? root : std::filesystem::temp_directory_path();
    base /= "fuzz-scratch-" + std::to_string(::getpid());
    std::filesystem::create_directories(base);
    return base.string();
  }();
  return folder;
}

inline std::string WriteArchive(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFolder() + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                              static_cast<std::streamsize>(size));
  return path;
}

inline std::string FreshTarget() {
  const std::string target = ScratchFolder() + "/out";
  std::filesystem::remove_all(target);
  return target;
}

}  // namespace harrowg9::fuzz
