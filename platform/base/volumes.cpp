/*
 * Answers Windows-style drive and volume queries on a POSIX system by finding the matching drive
 * table entry and then asking the file system behind it. Calls that take a root go through
 * DriveOfRoot; the one that takes any path goes through DriveOfPath, which reduces the path to its
 * root and hands it on. A failed lookup sets the last error there, so callers just return when no
 * entry comes back. Calls that need a medium check Ready before they use the entry's root. Virtual
 * drives answer from their table entry where it holds the value, real ones from statvfs and the
 * mount records.
 */
#include "platform/base/volumes.h"

#include "platform/base/last_error.h"
#include "platform/base/mounted_media.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The cast matters for bytes above 0x7F: passing a negative char to std::isalpha is undefined.
bool IsLetterColon(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// The "\\server\share" a UNC path begins with (empty when it has no share component), and
// where that root ends in the path.
struct ShareSplit {
  std::string root;
  std::size_t end = 0;
};

ShareSplit SplitShareRoot(std::string_view path) {
  std::string server, share;
  // Both callers have checked for the two leading separators skipped here. "\\srv\data\x" gives
  // the root "\\srv\data" and end 10, the index of the separator after the share; '/' and repeated
  // separators come out as single backslashes.
  std::size_t i = 2;
  while (i < path.size() && !IsSeparator(path[i])) server += path[i++];
  while (i < path.size() && IsSeparator(path[i])) ++i;
  while (i < path.size() && !IsSeparator(path[i])) share += path[i++];
  if (server.empty() || share.empty()) return {};
  return {"\\\\" + server + "\\" + share, i};
}

bool OnlySeparators(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsSeparator);
}

// The entry a drive or share root names; sets the last error when there is none.
std::optional<DriveEntry> DriveOfRoot(std::string_view root) {
  if (root.starts_with("\\\\?\\")) root.remove_prefix(4);
  std::optional<DriveEntry> entry;
  // Takes "C:", "C:\" and "C:/", but not "C:\dir", which is longer than three characters and ends
  // as ERROR_INVALID_NAME.
  if (IsLetterColon(root) && root.size() <= 3 && OnlySeparators(root.substr(2))) {
    entry = FindDrive(root[0]);
    if (!entry || !entry->present) {
      SetLastError(ERROR_INVALID_DRIVE);
      return std::nullopt;
    }
    return entry;
  }
  if (root.size() > 2 && IsSeparator(root[0]) && IsSeparator(root[1])) {
    const ShareSplit share = SplitShareRoot(root);
    // Text after the share other than separators leaves the entry empty, so "\\srv\data\sub" fails
    // as a root with ERROR_BAD_NETPATH even if the share exists.
    if (!share.root.empty() && OnlySeparators(root.substr(share.end))) entry = FindShare(share.root);
    if (!entry || !entry->present) {
      SetLastError(ERROR_BAD_NETPATH);
      return std::nullopt;
    }
    return entry;
  }
  SetLastError(ERROR_INVALID_NAME);
  return std::nullopt;
}

// The entry of the drive or share a path lies on.
std::optional<DriveEntry> DriveOfPath(std::string_view path) {
  // Drops the eight prefix characters and puts two backslashes back: "\\?\UNC\srv\data" is looked
  // up as "\\srv\data".
  if (path.starts_with("\\\\?\\UNC\\")) return DriveOfPath("\\\\" + std::string(path.substr(8)));
  if (path.starts_with("\\\\?\\")) path.remove_prefix(4);
  if (IsLetterColon(path)) return DriveOfRoot(path.substr(0, 2));
  // With no share component the split root is empty, which DriveOfRoot rejects with
  // ERROR_INVALID_NAME.
  if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return DriveOfRoot(SplitShareRoot(path).root);
  // A single leading separator names no drive, so the path is taken to lie on C:.
  if (!path.empty() && IsSeparator(path[0])) return DriveOfRoot("C:");
  // A relative path lies where the current directory does, so that directory is looked up in its
  // place.
  std::error_code error;
  const std::string here = ToWindowsPath(std::filesystem::current_path(error).string());
  return DriveOfPath(here);
}

// Present, with a medium (an optical drive may be empty).
bool Ready(const DriveEntry& entry) {
  if (!entry.root.empty()) return true;
  SetLastError(ERROR_NOT_READY);
  return false;
}

// Names not listed, such as "ext4", pass through unchanged; CaseInsensitiveFileSystem does not
// know them, so such volumes are flagged case sensitive.
std::string WindowsFileSystemName(const std::string& linuxName) {
  if (linuxName == "iso9660") return "CDFS";
  if (linuxName == "udf") return "UDF";
  if (linuxName == "vfat" || linuxName == "msdos") return "FAT32";
  if (linuxName == "exfat") return "exFAT";
  if (linuxName == "ntfs" || linuxName == "ntfs3" || linuxName == "fuseblk") return "NTFS";
  return linuxName;
}

std::string VirtualFileSystemName(UINT type) {
  if (type == DRIVE_CDROM) return "CDFS";
  if (type == DRIVE_REMOVABLE) return "FAT32";
  return "NTFS";
}

bool CaseInsensitiveFileSystem(const std::string& name) {
  return name == "FAT32" || name == "exFAT" || name == "NTFS" || name == "CDFS" || name == "UDF";
}

// Folds the upper half of the id into the lower, so both affect the serial: 0x0000000100000002
// gives 1 ^ 2 = 3.
DWORD FoldedSerial(const struct statvfs& stats) {
  const unsigned long long id = stats.f_fsid;
  return static_cast<DWORD>(id ^ (id >> 32));
}

bool RunEject(const std::string& target, bool eject) {
  std::vector<std::string> words{"eject"};
  if (!eject) words.push_back("-t");
  words.push_back(target);
  std::vector<char*> argv;
  // The pointers refer into the strings of words, so words must not change or go away before the
  // spawn. The list has to end in a null pointer.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp returns the error number itself, so errno is not consulted here.
  if (const int error = posix_spawnp(&child, "eject", nullptr, nullptr, argv.data(), environ)) {
    SetLastErrorFromErrno(error);
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended; waiting again also keeps it from
  // staying a zombie.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  SetLastError(ERROR_NOT_READY);
  return false;
}

}  // namespace

DWORD GetLogicalDrives() {
  DWORD mask = 0;
  // Entries without a letter have no bit. 'C' sets 1 << 2 = 4.
  for (const DriveEntry& entry : ReadDriveTable())
    if (entry.letter && entry.present) mask |= 1u << (entry.letter - 'A');
  return mask;
}

std::vector<std::string> GetLogicalDriveStrings() {
  std::vector<std::string> roots;
  const DWORD mask = GetLogicalDrives();
  // Walking the bits upwards gives letter order whatever the table's order: mask 20 (4 + 16)
  // yields "C:\" and "E:\".
  for (int i = 0; i < 26; ++i)
    if (mask & (1u << i)) roots.push_back(std::string{static_cast<char>('A' + i), ':', '\\'});
  return roots;
}

// Ready is not asked, so an optical drive without a disc still reports its type.
UINT GetDriveType(std::string_view rootPath) {
  const std::optional<DriveEntry> entry = DriveOfRoot(rootPath);
  return entry ? entry->type : DRIVE_NO_ROOT_DIR;
}

BOOL GetVolumeInformation(std::string_view rootPath, VolumeInformation* info) {
  const std::optional<DriveEntry> entry = DriveOfRoot(rootPath);
  if (!entry || !Ready(*entry)) return FALSE;
  struct statvfs stats {};
  if (statvfs(entry->root.c_str(), &stats) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // Filled apart from *info, so a failing call leaves the caller's record untouched.
  VolumeInformation answer;
  answer.label = entry->label;
  if (entry->isVirtual) {
    answer.serial = entry->serial;
    answer.maxComponentLength = 255;
    answer.fileSystemName = VirtualFileSystemName(entry->type);
  } else {
    answer.serial = FoldedSerial(stats);
    answer.maxComponentLength = static_cast<DWORD>(stats.f_namemax);
    const std::optional<MountRecord> mount = MountHolding(entry->root);
    answer.fileSystemName = WindowsFileSystemName(mount ? mount->fsType : std::string());
  }
  answer.flags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
  if (!CaseInsensitiveFileSystem(answer.fileSystemName)) answer.flags |= FILE_CASE_SENSITIVE_SEARCH;
  // A disc counts as read-only even when the folder behind a virtual one is writable.
  if (entry->type == DRIVE_CDROM || (stats.f_flag & ST_RDONLY)) answer.flags |= FILE_READ_ONLY_VOLUME;
  if (info) *info = std::move(answer);
  return TRUE;
}

BOOL SetVolumeLabel(std::string_view rootPath, std::string_view label) {
  const std::optional<DriveEntry> entry = DriveOfRoot(rootPath);
  if (!entry || !Ready(*entry)) return FALSE;
  // The change is made through UpdateDrive, which finds the entry by letter, so a share cannot be
  // labelled either.
  if (!entry->isVirtual || !entry->letter) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return UpdateDrive(entry->letter, [&](DriveEntry& drive) { drive.label = label; });
}

BOOL GetDiskFreeSpaceEx(std::string_view path, ULONGLONG* freeBytesAvailableToCaller,
                        ULONGLONG* totalBytes, ULONGLONG* totalFreeBytes) {
  const std::optional<DriveEntry> entry = DriveOfPath(path);
  if (!entry || !Ready(*entry)) return FALSE;
  const std::string posix = ToPosixPath(path);
  if (posix.empty()) return FALSE;
  struct statvfs stats {};
  // Asks about the path itself, not the entry's root, so a missing folder on an existing drive
  // fails with ERROR_PATH_NOT_FOUND.
  if (statvfs(posix.c_str(), &stats) != 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  // statvfs counts blocks in units of f_frsize: 1000 blocks of 4096 bytes are 4,096,000 bytes.
  // f_bavail leaves out blocks reserved for privileged users, f_bfree includes them.
  const ULONGLONG unit = stats.f_frsize;
  ULONGLONG available = stats.f_bavail * unit;
  ULONGLONG total = stats.f_blocks * unit;
  ULONGLONG totalFree = stats.f_bfree * unit;
  // A declared figure comes first, even for a disc. The total is raised where needed so that free
  // space never exceeds it: 50 GB declared on a 20 GB volume reports 50 GB for both.
  if (entry->freeBytes) {
    available = totalFree = *entry->freeBytes;
    total = std::max(total, available);
  } else if (entry->isVirtual && entry->type == DRIVE_CDROM) {
    // A disc has no room left, whatever the folder behind it has.
    available = totalFree = 0;
  }
  if (freeBytesAvailableToCaller) *freeBytesAvailableToCaller = available;
  if (totalBytes) *totalBytes = total;
  if (totalFreeBytes) *totalFreeBytes = totalFree;
  return TRUE;
}

DWORD GetDriveBusType(char letter) {
  const std::optional<DriveEntry> entry = DriveOfRoot(std::string{letter, ':'});
  if (!entry) return BusTypeUnknown;
  // The table's answer stands for virtual drives and known buses; without a root there is no mount
  // to look up.
  if (entry->isVirtual || entry->bus != BusTypeUnknown || entry->root.empty()) return entry->bus;
  const std::optional<MountRecord> mount = MountHolding(entry->root);
  return mount ? BusTypeOfDevice(mount->major, mount->minor) : BusTypeUnknown;
}

// Ready is not asked here, since an empty drive must still be able to open or close its tray.
BOOL EjectDriveMedia(char letter, bool eject) {
  const std::optional<DriveEntry> entry = DriveOfRoot(std::string{letter, ':'});
  if (!entry) return FALSE;
  if (entry->type != DRIVE_REMOVABLE && entry->type != DRIVE_CDROM) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (entry->isVirtual) {
    return UpdateDrive(entry->letter, [&](DriveEntry& drive) {
      ++(eject ? drive.ejectRequests : drive.loadRequests);
    });
  }
  // Tests and trial runs never move a real tray.
  if (IsUnderTestRoot()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A key such as "dev:sr0" becomes "/dev/sr0"; with other keys `eject` gets the mounted root
  // instead.
  const std::string device =
      entry->mediumKey.starts_with("dev:") ? "/dev/" + entry->mediumKey.substr(4) : entry->root;
  return RunEject(device, eject) ? TRUE : FALSE;
}

}  // namespace platform
