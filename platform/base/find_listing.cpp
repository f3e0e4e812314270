/*
 * Turns an open folder into the entries a search gives, in two steps. Listing reads every name,
 * sorts the whole folder and only then applies the pattern, moving the strings into the result
 * rather than copying them. Looking then fills in each entry's status relative to the folder's
 * descriptor, so the caller must keep that open until it returns.
 */
#include "platform/base/find_listing.h"

#include "platform/base/find_pattern.h"
#include "platform/base/find_short_name.h"
#include "platform/base/path_map.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

int AsciiUpper(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Bytes above 127 pass unchanged and come back as 128 to 255, so UTF-8 names sort after ASCII
  // ones even where char is signed.
  return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
}

// Name order without regard to case, as Windows lists a folder; ties by the exact text.
bool NameBefore(const std::string& a, const std::string& b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < shorter; ++i) {
    const int upperA = AsciiUpper(a[i]);
    const int upperB = AsciiUpper(b[i]);
    if (upperA != upperB) return upperA < upperB;
  }
  // A name that is a prefix of the other comes first; "AB" and "ab" tie above, and the exact text
  // puts "AB" first.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

std::vector<FoundEntry> ListFoundEntries(DIR* listing, bool withDots, std::string_view namePattern,
                                         FINDEX_INFO_LEVELS level) {
  struct Found {
    std::string windowsName;
    std::string posixName;
    bool subfolder;
  };
  std::vector<Found> found;
  while (const dirent* item = readdir(listing)) {
    const std::string_view name = item->d_name;
    // A file system that reports no type leaves the subfolder mark false here; LookAtFoundEntries
    // sets it from the status.
    if (name != "." && name != "..") found.push_back({ToWindowsName(name), std::string(name), item->d_type == DT_DIR});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return NameBefore(a.windowsName, b.windowsName); });
  // The sorted names move on into the entries; short names are made only at the level that shows them.
  std::vector<std::string> names;
  names.reserve(found.size());
  for (Found& item : found) names.push_back(std::move(item.windowsName));
  // Made from the whole folder before the pattern filters it, so the input is the same whatever
  // the pattern.
  std::vector<std::string> shortNames = level == FindExInfoBasic ? std::vector<std::string>() : AssignShortNames(names);

  std::vector<FoundEntry> entries;
  entries.reserve(found.size() + 2);
  if (withDots) {
    for (const char* dots : {".", ".."}) {
      if (!MatchesFindPattern(dots, namePattern)) continue;
      FoundEntry& entry = entries.emplace_back();
      entry.name = dots;
      entry.windowsName = dots;
    }
  }
  // One index serves names, found and shortNames, so none may be filtered or reordered alone.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!MatchesFindPattern(names[i], namePattern)) continue;
    FoundEntry& entry = entries.emplace_back();
    entry.name = std::move(found[i].posixName);
    entry.windowsName = std::move(names[i]);
    if (!shortNames.empty()) entry.shortName = std::move(shortNames[i]);
    entry.subfolder = found[i].subfolder;
  }
  return entries;
}

bool LookAtFoundEntries(int folderFd, std::vector<FoundEntry>& entries, DWORD flags, const std::atomic<bool>* stop) {
  const bool dotsUnlooked = (flags & FIND_FIRST_EX_DOTS_UNLOOKED) != 0;
  const bool readableAhead = (flags & FIND_FIRST_EX_READABLE_AHEAD) != 0;
  for (FoundEntry& entry : entries) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    // Set for vanished entries too: FillNext then skips them by `exists` instead of asking a
    // descriptor that may be closed.
    entry.lookedAhead = true;
    const bool dots = entry.name == "." || entry.name == "..";
    if (dotsUnlooked && dots) {
      entry.exists = true;
      continue;
    }
    entry.exists = QueryFileStatusAt(folderFd, entry.name, entry.status);
    entry.subfolder = entry.exists && entry.status.IsFolder() && !entry.status.isLink && !dots;
    // The effective ids, as open(2) checks them.
    if (readableAhead && entry.exists && !entry.status.IsFolder())
      entry.readError = faccessat(folderFd, entry.name.c_str(), R_OK, AT_EACCESS) == 0 ? 0 : errno;
  }
  return true;
}

}  // namespace platform
