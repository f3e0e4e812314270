/*
 * Walks an absolute path one component at a time, as the kernel would resolve it, and judges the
 * owner and mode of each with lstat. JudgePath keeps the names still to walk on a stack and puts a
 * link's target there in place of the link, so the folders a link leads through are judged too.
 * The first component that fails ends the walk, with the reason in `why`. IsPrivateFolder checks
 * the folder itself, then hands its whole path to JudgePath.
 */
#include "platform/base/path_trust.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Links followed on one path before it counts as a loop, as the kernel counts them.
constexpr int kMaxLinks = 40;

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

PathTrust Judge(const std::string& shown, const struct stat& info, bool last, std::span<const uid_t> owners,
                std::string& why) {
  if (std::find(owners.begin(), owners.end(), info.st_uid) == owners.end()) {
    why = shown + " belongs to uid " + std::to_string(info.st_uid);
    return PathTrust::kUntrusted;
  }
  // A link's own mode bits are usually 0777 and grant nothing, so only its owner counts here; the
  // target is judged as the walk goes on.
  if (S_ISLNK(info.st_mode) || (info.st_mode & (S_IWGRP | S_IWOTH)) == 0) return PathTrust::kTrusted;
  // Mode 1777 passes for /tmp in "/tmp/x", but not when /tmp is itself the path asked about.
  if (!last && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) return PathTrust::kTrusted;
  why = shown + " may be written by others than uid " + std::to_string(info.st_uid);
  return PathTrust::kUntrusted;
}

}  // namespace

PathTrust JudgePath(const std::string& posixPath, std::span<const uid_t> owners, std::string& why) {
  if (posixPath.empty() || posixPath.front() != '/') {
    why = "\"" + posixPath + "\" is not an absolute path";
    return PathTrust::kUntrusted;
  }
  struct stat info {};
  if (lstat("/", &info) != 0) {
    why = "/ cannot be looked at";
    return PathTrust::kUntrusted;
  }
  if (const PathTrust root = Judge("/", info, false, owners, why); root != PathTrust::kTrusted) return root;

  // Components still to walk, the next one last; a link's target is pushed in its place.
  std::vector<std::string> pending = Components(posixPath);
  // For "/a/b" the stack becomes b, a, so pop_back yields a first.
  std::reverse(pending.begin(), pending.end());
  std::string current;  // the walked part, without its trailing slash ("" is "/")
  int links = 0;
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      // `current` never holds a link, so cutting its last name gives the real parent; at "/" it
      // stays empty.
      current = Parent(current);  // already judged on the way down
      continue;
    }
    const std::string next = current + "/" + name;
    if (lstat(next.c_str(), &info) != 0) {
      const bool missing = errno == ENOENT || errno == ENOTDIR;
      why = next + (missing ? " does not exist" : " cannot be looked at");
      return missing ? PathTrust::kMissing : PathTrust::kUntrusted;
    }
    if (const PathTrust verdict = Judge(next, info, pending.empty(), owners, why); verdict != PathTrust::kTrusted)
      return verdict;
    if (!S_ISLNK(info.st_mode)) {
      current = next;
      continue;
    }
    if (++links > kMaxLinks) {
      why = posixPath + " has too many links";
      return PathTrust::kUntrusted;
    }
    // Some file systems, such as /proc, report size 0 for a link, hence the fallback.
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
    const ssize_t length = readlink(next.c_str(), target.data(), target.size());
    if (length <= 0) {
      why = next + " cannot be read";
      return PathTrust::kUntrusted;
    }
    target.resize(static_cast<std::size_t>(length));
    // A relative target goes on from the folder holding the link: "../b" found in /a leads to /b.
    if (target.front() == '/') current.clear();
    std::vector<std::string> parts = Components(target);
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
  }
  return PathTrust::kTrusted;
}

bool IsPrivateFolder(const std::string& posixPath, uid_t owner, std::string& why) {
  struct stat info {};
  // lstat does not follow a final link, so a link to a folder is refused.
  if (lstat(posixPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    why = posixPath + " is not a folder";
    return false;
  }
  if (info.st_uid != owner) {
    why = posixPath + " belongs to uid " + std::to_string(info.st_uid) + ", not to uid " + std::to_string(owner);
    return false;
  }
  const uid_t owners[] = {0, owner};
  return JudgePath(posixPath, owners, why) == PathTrust::kTrusted;
}

}  // namespace platform
