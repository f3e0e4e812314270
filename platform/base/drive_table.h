#pragma once
// The drive table: the drive letters and network share roots that exist, and the POSIX folder
// behind each. C: is "/"; mounted removable, optical and network media get further letters that
// stay theirs while they are away; tests declare virtual drives over folders. The table is the
// text file "drives" under MachineStateDir(), so every process of one state root sees the same.
#include "platform/base/win_types.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Drive types as GetDriveType answers them.
enum : UINT {
  DRIVE_UNKNOWN = 0,
  DRIVE_NO_ROOT_DIR = 1,
  DRIVE_REMOVABLE = 2,
  DRIVE_FIXED = 3,
  DRIVE_REMOTE = 4,
  DRIVE_CDROM = 5,
  DRIVE_RAMDISK = 6,
};

// The bus a drive hangs on, numbered as a storage device query answers it.
enum : DWORD {
  BusTypeUnknown = 0,
  BusTypeAta = 3,
  BusTypeUsb = 7,
  BusTypeSata = 11,
  BusTypeSd = 12,
  BusTypeVirtual = 14,
  BusTypeNvme = 17,
};

struct DriveEntry {
  char letter = 0;    // 'A'..'Z'; 0 for a share reached only through its UNC root
  std::string share{};  // "\\server\share" of a network drive or share, else empty
  std::string root{};   // POSIX folder; empty while an optical drive holds no disc
  UINT type = DRIVE_FIXED;
  std::string label{};
  DWORD serial = 0;
  std::optional<ULONGLONG> freeBytes{};  // answered instead of the folder's real free space
  DWORD bus = BusTypeUnknown;
  bool isVirtual = false;
  bool present = true;    // false: a real medium that is away; its letter stays reserved
  std::string mediumKey{};  // identifies a real medium across mounts
  unsigned ejectRequests = 0;  // tray requests recorded for virtual drives
  unsigned loadRequests = 0;
};

// The table now, real media refreshed first when the mounts changed (never under a test root).
std::vector<DriveEntry> ReadDriveTable();
// The same table lent to `read` under its lock, uncopied, for look-ups made per path; `read`
// must not call back into the table.
void ReadDriveTableInPlace(const std::function<void(const std::vector<DriveEntry>&)>& read);
// The entry of a letter, or of a UNC root "\\server\share" (case-insensitive); present or not.
std::optional<DriveEntry> FindDrive(char letter);
std::optional<DriveEntry> FindShare(std::string_view uncRoot);
// The same in a table read before.
std::optional<DriveEntry> FindDrive(const std::vector<DriveEntry>& table, char letter);
std::optional<DriveEntry> FindShare(const std::vector<DriveEntry>& table, std::string_view uncRoot);

// A folder declared as a drive, for tests and trial runs.
struct VirtualDrive {
  std::string folder{};  // an existing POSIX folder; empty for a CD/DVD drive holding no disc
  UINT type = DRIVE_FIXED;
  std::string label{};
  DWORD serial = 0;
  std::optional<ULONGLONG> freeBytes{};
  std::optional<DWORD> bus{};  // default: USB for removable drives, ATA for fixed and CD drives
};

// Declares a drive at `letter` (0: the first free letter from D:); returns the letter, or 0 with
// the last error set (ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND, ERROR_INVALID_DRIVE).
char DeclareVirtualDrive(const VirtualDrive& drive, char letter = 0);
// Declares a network share root "\\server\share" (type remote) over a folder.
BOOL DeclareVirtualShare(std::string_view uncRoot, const VirtualDrive& drive);
BOOL RemoveVirtualDrive(char letter);
BOOL RemoveVirtualShare(std::string_view uncRoot);

// Changes the entry of a present drive under the table's lock and stores the table;
// ERROR_INVALID_DRIVE when there is none.
BOOL UpdateDrive(char letter, const std::function<void(DriveEntry&)>& change);

// Gives letters to scanned media: known media keep theirs, new ones take the first free letter
// from D:, entries of media no longer mounted stay reserved. Returns true when the table changed.
struct MountedMedium;
bool AssignMediaLetters(std::vector<DriveEntry>& table, const std::vector<MountedMedium>& media);

}  // namespace platform
