#pragma once
// The drives a backup is written to: their kind (fixed, USB disk, removable, CD/DVD, network),
// free space, labels, the default backup drive, and ejecting or loading their media. Letters
// are 'A'..'Z'; ' ' is "no drive".
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

inline constexpr char kNoDrive = ' ';

// "X:" alone or followed by "\" and more, on a drive of that kind; false for any other form.
bool IsRemovableDrivePath(std::string_view path);
bool IsCdDrivePath(std::string_view path);
bool IsFixedOrNetworkDrivePath(std::string_view path);
// On a removable drive or on a fixed disk attached through USB.
bool IsRemovableOrUsbDrivePath(std::string_view path);

// DRIVE_* of a root, a fixed disk on the USB bus reported as removable.
platform::UINT GetDriveTypeUsbAware(std::string_view root);
bool IsUsbDrive(char letter);
// "\\server" or "\\server\share": at most one more "\" after the leading two.
bool IsUncServerOrShare(std::string_view path);

struct PathDriveKind {
  bool fixed = false;
  bool usb = false;
  bool removable = false;
  bool cd = false;
  bool network = false;
};
// At most one flag: a server or share root is network; otherwise by the type of the path's
// drive letter (a fixed disk on USB is usb). A deeper network path sets none.
PathDriveKind ClassifyPathDrive(std::string_view path);

// What the archive engine's callbacks need to know of the archive's place.
struct ZipCallbackContext {
  platform::HWND owner = 0;  // the window that owns the engine's questions; 0 for none
  bool archiveOnCd = false;
  char archiveDrive = 0;  // only when on CD
};
std::unique_ptr<ZipCallbackContext> NewZipCallbackContext(platform::HWND owner, std::string_view archivePath);

// Bytes available to the caller on the drive; 0 on failure.
platform::ULONGLONG GetDriveFreeSpace(char letter);
// The fixed disk on USB with the most free space, else the fixed disk with the most; 'A' when
// there is neither. The first of equals wins.
char ChooseDefaultBackupDrive();
// The letters of the fixed USB disks the last ChooseDefaultBackupDrive found.
std::string UsbFixedDriveLetters();
// 'A' + the index of the lowest set bit; ' ' for no bit.
char DriveLetterFromMask(platform::DWORD mask);

// The letter of a volume named by its root ("X:", "X:\", "\\?\X:\"); ' ' when none.
char DriveLetterFromDevicePath(std::string_view path);
// The drive whose label is the text, or whose label's part before its last blank is ("HGM"
// finds "HGM 3"); case-insensitive. ' ' when none.
char FindDriveByVolumeLabel(std::string_view label);
// Empty when the drive has none or does not exist.
std::string GetDriveVolumeLabel(char letter);

// Ejects (eject) or loads the medium. Nonzero only when the drive took the request.
int EjectOrLoadMedia(char letter, bool eject);
// The drive's door: open or closed. TRUE when the drive took the request.
platform::BOOL SetCdDoorByMci(bool open, char letter);
