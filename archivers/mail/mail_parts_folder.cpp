/*
 * Keeps collected pieces in one folder per identifier below the private temporary folder, so that
 * they last from one pass to the next. PreparePartsFolder returns that folder with a trailing
 * backslash, ready for a file name to be appended, or an empty string when it cannot be had. The
 * functions for collected files turn such paths into POSIX form before touching the file system.
 * Reading and writing report failure in their result, while removal is silent.
 */
#include "archivers/mail/mail_parts_folder.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/atomic_file.h"
#include "platform/base/file_operations.h"
#include "platform/base/path_map.h"
#include "platform/base/regular_file_open.h"
#include "platform/base/temp_names.h"

namespace harrowg9 {
namespace {

constexpr std::size_t kMaxKeptCharacters = 40;

// Dots, slashes and backslashes are not kept, so an identifier can neither name a parent folder
// nor add a level.
bool IsKept(unsigned char c) {
  return std::isalnum(c) != 0 || std::string_view("-_^$~!#%&{}'()@`").find(static_cast<char>(c)) != std::string_view::npos;
}

// The unsigned product is meant to wrap at 32 bits. The result is part of folder names that
// outlive a pass, so changing it would lose sight of the pieces already collected.
std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// Sets whose last piece came long ago are never completed; without this their folders would
// pile up below the temporary folder.
void RemoveAbandonedSets(const std::string& partsFolder) {
  namespace fs = std::filesystem;
  const fs::file_time_type oldest = fs::file_time_type::clock::now() - std::chrono::days(kAbandonedSetDays);
  std::error_code error;
  for (fs::directory_iterator set(partsFolder, error), end; !error && set != end; set.increment(error)) {
    std::error_code ignored;
    // is_directory follows links, so links are excluded separately.
    if (set->is_directory(ignored) && !set->is_symlink(ignored) && set->last_write_time(ignored) < oldest)
      fs::remove_all(set->path(), ignored);
  }
}

}  // namespace

std::string PartsFolderName(std::string_view identifier) {
  std::string name;
  for (const char c : identifier)
    if (IsKept(static_cast<unsigned char>(c)) && name.size() < kMaxKeptCharacters) name += c;
  char hash[16];
  // The hash covers the whole identifier and tells apart those whose kept characters agree: `a/b`
  // and `ab` both start as `ab`. It also keeps the name from being empty. At most 40 + 9 = 49
  // characters result.
  std::snprintf(hash, sizeof hash, "-%08x", static_cast<unsigned>(Fnv1a(identifier)));
  return name + hash;
}

std::string PreparePartsFolder(std::string_view identifier) {
  const std::string temp = platform::GetPrivateTempPath();
  if (temp.empty()) return {};
  // Pieces wait between passes, so the folders keep their names: only where nobody else could
  // have made them (or a link in their place) first.
  const std::string partsFolder = temp + "parts\\";
  if (!platform::EnsurePrivateDirectory(partsFolder)) return {};
  // Old sets go before the wanted folder is made, so an identifier whose own set is past the age
  // starts again with an empty folder.
  RemoveAbandonedSets(platform::ToPosixPath(partsFolder));
  const std::string folder = partsFolder + PartsFolderName(identifier) + "\\";
  if (!platform::EnsurePrivateDirectory(folder)) return {};
  return folder;
}

std::optional<std::string> ReadCollectedFile(const std::string& path) {
  std::ifstream in = platform::OpenRegularFileStream(platform::ToPosixPath(path));
  if (!in.is_open()) return std::nullopt;
  std::ostringstream text;
  // An empty file gives an empty string, which differs from the missing value returned when
  // opening fails.
  text << in.rdbuf();
  return text.str();
}

bool WriteCollectedFile(const std::string& path, const std::string& text) {
  const std::string posixPath = platform::ToPosixPath(path);
  // A path that maps to nothing counts as a failed write.
  return !posixPath.empty() && platform::WriteSecretFileAtomically(posixPath, text);
}

void RemoveCollectedSet(const std::string& folder) {
  // Passing an error code keeps remove_all from throwing on file system errors, and a folder
  // already gone is no error.
  std::error_code ignored;
  std::filesystem::remove_all(platform::ToPosixPath(folder), ignored);
}

void RemoveCollectedFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(platform::ToPosixPath(path), ignored);
}

bool CollectedFileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(platform::ToPosixPath(path), ignored);
}

}  // namespace harrowg9
