#include "platform/base/path_map.h"

#include "platform/base/drive_table.h"
#include "platform/base/last_error.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The part of a path below its drive or share root, resolved as Windows resolves it: "."
// dropped, ".." takes the previous component away but never goes above the root.
std::string BelowRoot(const std::string& root, std::string_view rest) {
  std::vector<std::string_view> kept;
  for (const std::string_view part : Components(rest)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out = root;
  for (const std::string_view part : kept) {
    if (out.empty() || out.back() != '/') out += '/';
    out += part;
  }
  if (!kept.empty() && IsSeparator(rest.back())) out += '/';
  return out;
}

std::string WithSlashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string UncToPosix(const std::vector<DriveEntry>& table, std::string_view path) {
  const std::vector<std::string_view> parts = Components(path);
  if (parts.size() < 2) {
    SetLastError(ERROR_BAD_NETPATH);
    return {};
  }
  const std::string shareRoot = "\\\\" + std::string(parts[0]) + "\\" + std::string(parts[1]);
  const std::optional<DriveEntry> share = FindShare(table, shareRoot);
  if (!share || !share->present || share->root.empty()) {
    SetLastError(ERROR_BAD_NETPATH);
    return {};
  }
  // Skip the server and share names to find what lies below the share root.
  const std::size_t server = path.find_first_not_of("\\/");
  const std::size_t shareStart = path.find_first_not_of("\\/", path.find_first_of("\\/", server));
  const std::size_t below = std::min(path.find_first_of("\\/", shareStart), path.size());
  return BelowRoot(share->root, path.substr(below));
}

std::string DriveToPosix(const std::vector<DriveEntry>& table, char letter, std::string_view rest) {
  const std::optional<DriveEntry> drive = FindDrive(table, letter);
  if (!drive || !drive->present) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  if (drive->root.empty()) {
    SetLastError(ERROR_NOT_READY);
    return {};
  }
  return BelowRoot(drive->root, rest);
}

bool RootHolds(const std::string& root, std::string_view path) {
  if (root == "/") return true;
  return path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/');
}

std::string MapToPosix(const std::vector<DriveEntry>& table, std::string_view path) {
  if (path.starts_with("\\\\?\\UNC\\")) {
    path.remove_prefix(8);
    return UncToPosix(table, path);
  }
  if (path.starts_with("\\\\?\\")) path.remove_prefix(4);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return UncToPosix(table, path);
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
    return DriveToPosix(table, path[0], path.substr(2));
  // Rooted without a letter: the root of the current drive, which is C: here.
  if (IsSeparator(path[0])) return DriveToPosix(table, 'C', path);
  return WithSlashes(path);
}

}  // namespace

std::string ToPosixPath(std::string_view path) { return MapToPosix(ReadDriveTable(), path); }

PathMapper::PathMapper() : table_(ReadDriveTable()) {}

PathMapper::~PathMapper() = default;

std::string PathMapper::ToPosixPath(std::string_view path) const { return MapToPosix(table_, path); }

std::string ToWindowsPath(std::string_view posixPath) {
  if (posixPath.empty() || posixPath[0] != '/') {
    std::string out(posixPath);
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
  }
  // "/mnt/e/../x" is not on the drive at /mnt/e, whatever its text begins with.
  const std::string normal = std::filesystem::path(posixPath).lexically_normal().string();
  posixPath = normal;
  std::optional<DriveEntry> best;
  for (DriveEntry& entry : ReadDriveTable()) {
    if (!entry.present || entry.root.empty() || !RootHolds(entry.root, posixPath)) continue;
    const bool longer = !best || entry.root.size() > best->root.size();
    const bool sameButLettered = best && entry.root.size() == best->root.size() && entry.letter &&
                                 !best->letter;
    if (longer || sameButLettered) best = std::move(entry);
  }
  std::string out = best && best->letter ? std::string{best->letter, ':'}
                    : best               ? best->share
                                         : std::string("C:");
  const std::string_view rest =
      best && best->root != "/" ? posixPath.substr(best->root.size()) : posixPath;
  const std::vector<std::string_view> parts = Components(rest);
  for (const std::string_view part : parts) out.append("\\").append(part);
  if (parts.empty() || rest.back() == '/') out += '\\';
  return out;
}

}  // namespace platform
