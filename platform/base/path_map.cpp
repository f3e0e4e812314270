#include "platform/base/path_map.h"

#include "platform/base/drive_table.h"
#include "platform/base/last_error.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// U+F000 + code, in UTF-8, stands for a character a Windows-form name cannot hold. U+F000 itself
// is the escape: put before such a private-use character that stands literally in a POSIX name
// (and before a literal U+F000), so that every name maps back to itself.
constexpr unsigned char kPrivateUseLead = 0xEF;
constexpr unsigned char kEscapeCode = 0;

// The bytes a Windows-form name cannot hold: looked up for every byte of every name found.
constexpr std::array<bool, 256> kCannotHold = [] {
  std::array<bool, 256> table{};
  for (int c = 1; c < 0x20; ++c) table[c] = true;
  for (const char c : std::string_view("\\:*?\"<>|")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

bool WindowsNameCannotHold(unsigned char c) { return kCannotHold[c]; }

// Whether any byte of `name` is one `wanted` picks.
template <typename Wanted>
bool HoldsAny(std::string_view name, Wanted wanted) {
  return std::any_of(name.begin(), name.end(), [&](char c) { return wanted(static_cast<unsigned char>(c)); });
}

bool HoldsPrivateUseLead(std::string_view name) {
  return name.find(static_cast<char>(kPrivateUseLead)) != std::string_view::npos;
}

// The private-use characters a POSIX name holds only escaped.
bool NeedsEscape(unsigned code) { return code == kEscapeCode || WindowsNameCannotHold(static_cast<unsigned char>(code)); }

// The code of the private-use character U+F000 + code (code below 0x80) that begins at `at`, or
// -1 when none does. Each is three bytes long.
int PrivateUseCode(std::string_view text, std::size_t at) {
  if (at + 2 >= text.size() || static_cast<unsigned char>(text[at]) != kPrivateUseLead) return -1;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  const auto third = static_cast<unsigned char>(text[at + 2]);
  if ((second & 0xFE) != 0x80 || (third & 0xC0) != 0x80) return -1;
  return static_cast<int>(((second & 0x3F) << 6) | (third & 0x3F));
}

void AppendPrivateUse(std::string& out, unsigned code) {
  out += static_cast<char>(kPrivateUseLead);
  out += static_cast<char>(0x80 | (code >> 6));
  out += static_cast<char>(0x80 | (code & 0x3F));
}

// A piece of a Windows-form name: a character that stands for itself (`literal`, an escaped one
// without its escape), or a private-use character that `standsFor` a character.
struct NamePiece {
  std::string_view raw;  // as it stands in the name
  std::string_view literal;
  char standsFor = 0;
};

template <typename Take>
void ForEachPiece(std::string_view name, Take take) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const int code = PrivateUseCode(name, i);
    if (code == kEscapeCode) {
      const int escaped = PrivateUseCode(name, i + 3);
      if (escaped >= 0 && NeedsEscape(static_cast<unsigned>(escaped))) {
        take(NamePiece{name.substr(i, 6), name.substr(i + 3, 3)});
        i += 5;
        continue;
      }
    } else if (code > 0 && WindowsNameCannotHold(static_cast<unsigned char>(code))) {
      take(NamePiece{name.substr(i, 3), {}, static_cast<char>(code)});
      i += 2;
      continue;
    }
    take(NamePiece{name.substr(i, 1), name.substr(i, 1)});
  }
}

// Appends a Windows-form name with the real characters its stand-ins stand for; the
// `archiveForm` keeps the stand-in of a backslash and the escapes. The common name that holds no
// stand-in is appended as it is.
void AppendWithRealCharacters(std::string& out, std::string_view windowsName, bool archiveForm) {
  if (!HoldsPrivateUseLead(windowsName)) {
    out += windowsName;
    return;
  }
  out.reserve(out.size() + windowsName.size());
  ForEachPiece(windowsName, [&](const NamePiece& piece) {
    if (piece.standsFor != 0 && !(archiveForm && piece.standsFor == '\\')) {
      out += piece.standsFor;
    } else {
      out += archiveForm ? piece.raw : piece.literal;
    }
  });
}

// The names of a path; a `posix` one splits at '/' only, as a POSIX name may hold '\'.
std::vector<std::string_view> Components(std::string_view path, bool posix = false) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !(posix ? path[end] == '/' : IsSeparator(path[end]))) ++end;
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The part of a path below its drive or share root, resolved as Windows resolves it: "."
// dropped, ".." takes the previous component away but never goes above the root. Every path a
// file call takes comes through here, so it is built in one pass, without lists of its names.
std::string BelowRoot(const std::string& root, std::string_view rest) {
  std::string out = root;
  out.reserve(root.size() + rest.size() + 1);
  std::size_t kept = 0;
  for (std::size_t start = 0; start < rest.size();) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view part = rest.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (kept == 0) continue;
      // The kept names follow the root, each after a '/'; no name holds one.
      const std::size_t slash = out.rfind('/');
      out.resize(slash == std::string::npos || slash < root.size() ? root.size() : slash);
      --kept;
      continue;
    }
    if (out.empty() || out.back() != '/') out += '/';
    AppendWithRealCharacters(out, part, false);
    ++kept;
  }
  if (kept > 0 && IsSeparator(rest.back())) out += '/';
  return out;
}

std::string WithSlashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return ToPosixName(out);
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
  // Looked up in place: every path a file call takes comes through here.
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const auto found =
      std::find_if(table.begin(), table.end(), [letter](const DriveEntry& entry) { return entry.letter == letter; });
  const DriveEntry* drive = found == table.end() ? nullptr : &*found;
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

// A path on the system drive, whose root is "/" in every table (it is never stored nor changed).
bool OnSystemDrive(std::string_view path) {
  if (path.starts_with("\\\\?\\")) {
    if (path.starts_with("\\\\?\\UNC\\")) return false;
    path.remove_prefix(4);
  }
  if (path.size() >= 2 && path[1] == ':') return path[0] == 'C' || path[0] == 'c';
  return !path.empty() && IsSeparator(path[0]) && (path.size() == 1 || !IsSeparator(path[1]));
}

const std::vector<DriveEntry>& SystemDriveOnly() {
  static const std::vector<DriveEntry> table{DriveEntry{.letter = 'C', .root = "/", .type = DRIVE_FIXED}};
  return table;
}

// A path with neither a drive nor a root (a member's or a file's name): mapped name by name only.
bool IsRelative(std::string_view path) {
  return !path.empty() && !IsSeparator(path[0]) && !(path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::string ToPosixPath(std::string_view path) {
  // Most paths lie on the system drive or are relative: they are mapped without reading the
  // table, which costs a system call each time it is looked at.
  if (OnSystemDrive(path) || IsRelative(path)) return MapToPosix(SystemDriveOnly(), path);
  std::string posixPath;
  ReadDriveTableInPlace([&](const std::vector<DriveEntry>& table) { posixPath = MapToPosix(table, path); });
  return posixPath;
}

PathMapper::PathMapper() : table_(ReadDriveTable()) {}

PathMapper::~PathMapper() = default;

std::string PathMapper::ToPosixPath(std::string_view path) const { return MapToPosix(table_, path); }

std::string ToWindowsName(std::string_view posixName) {
  if (!HoldsAny(posixName, [](unsigned char c) { return kCannotHold[c] || c == kPrivateUseLead; })) {
    return std::string(posixName);
  }
  std::string out;
  out.reserve(posixName.size());
  for (std::size_t i = 0; i < posixName.size(); ++i) {
    const int code = PrivateUseCode(posixName, i);
    if (code >= 0 && NeedsEscape(static_cast<unsigned>(code))) {
      AppendPrivateUse(out, kEscapeCode);
      out.append(posixName.substr(i, 3));
      i += 2;
    } else if (WindowsNameCannotHold(static_cast<unsigned char>(posixName[i]))) {
      AppendPrivateUse(out, static_cast<unsigned char>(posixName[i]));
    } else {
      out += posixName[i];
    }
  }
  return out;
}

std::string ToPosixName(std::string_view windowsName) {
  std::string out;
  AppendWithRealCharacters(out, windowsName, false);
  return out;
}

std::string ToArchiveName(std::string_view windowsName) {
  std::string out;
  AppendArchiveName(out, windowsName);
  return out;
}

void AppendArchiveName(std::string& out, std::string_view windowsName) {
  AppendWithRealCharacters(out, windowsName, true);
}

bool ArchiveNameNeedsStandIns(std::string_view archiveName) {
  return HoldsAny(archiveName, [](unsigned char c) { return kCannotHold[c] && c != '\\'; });
}

std::string FromArchiveName(std::string_view archiveName) {
  std::string out;
  out.reserve(archiveName.size());
  for (const char c : archiveName) {
    const auto code = static_cast<unsigned char>(c);
    if (c != '\\' && WindowsNameCannotHold(code)) {
      AppendPrivateUse(out, code);
    } else {
      out += c;
    }
  }
  return out;
}

std::string ToWindowsPath(std::string_view posixPath) {
  if (posixPath.empty() || posixPath[0] != '/') {
    std::string out;
    std::size_t start = 0;
    for (std::size_t slash = posixPath.find('/'); slash != std::string_view::npos; slash = posixPath.find('/', start)) {
      out += ToWindowsName(posixPath.substr(start, slash - start));
      out += '\\';
      start = slash + 1;
    }
    return out + ToWindowsName(posixPath.substr(start));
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
  const std::vector<std::string_view> parts = Components(rest, true);
  for (const std::string_view part : parts) out.append("\\").append(ToWindowsName(part));
  if (parts.empty() || rest.back() == '/') out += '\\';
  return out;
}

}  // namespace platform
