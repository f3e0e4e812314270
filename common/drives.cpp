/*
 * Answers questions about drives by turning a path or letter into a root such as "C:\" and asking
 * the platform for its type, bus, space or label. The path checks start from DrivePathLetter, and
 * a fixed disk is also asked for its bus, because a USB disk can be reported as fixed.
 * ChooseDefaultBackupDrive leaves the USB letters it met in a list shared under a mutex;
 * UsbFixedDriveLetters only reads that list, so it is empty until a choice has been made.
 */
#include "common/drives.h"

#include <cctype>
#include <mutex>
#include <strings.h>

#include "platform/base/drive_table.h"
#include "platform/base/volumes.h"

namespace {

std::mutex usbListMutex;
std::string usbFixedDrives;

// The upper-case letter of a drive path ("X:" alone or followed by "\"), 0 for other forms.
char DrivePathLetter(std::string_view path) {
  // The casts keep bytes above 127 from reaching isalpha and toupper as negative values, which is
  // undefined.
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) return 0;
  // "C:notes" is relative to the drive's current folder and gives 0 here.
  if (path.size() > 2 && path[2] != '\\') return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

std::string RootOf(char letter) { return std::string(1, letter) + ":\\"; }

platform::UINT DriveTypeOfPath(std::string_view path) {
  const char letter = DrivePathLetter(path);
  // Without a letter the platform is not asked, and DRIVE_NO_ROOT_DIR makes each of the kind
  // checks below answer false.
  return letter == 0 ? platform::DRIVE_NO_ROOT_DIR : platform::GetDriveType(RootOf(letter));
}

}  // namespace

bool IsRemovableDrivePath(std::string_view path) { return DriveTypeOfPath(path) == platform::DRIVE_REMOVABLE; }

bool IsCdDrivePath(std::string_view path) { return DriveTypeOfPath(path) == platform::DRIVE_CDROM; }

bool IsFixedOrNetworkDrivePath(std::string_view path) {
  const platform::UINT type = DriveTypeOfPath(path);
  return type == platform::DRIVE_FIXED || type == platform::DRIVE_REMOTE;
}

bool IsRemovableOrUsbDrivePath(std::string_view path) {
  const platform::UINT type = DriveTypeOfPath(path);
  // DRIVE_FIXED implies that the path had a letter, so IsUsbDrive is not handed 0 here.
  return type == platform::DRIVE_REMOVABLE || (type == platform::DRIVE_FIXED && IsUsbDrive(DrivePathLetter(path)));
}

platform::UINT GetDriveTypeUsbAware(std::string_view root) {
  const platform::UINT type = platform::GetDriveType(root);
  if (type == platform::DRIVE_FIXED && !root.empty() && IsUsbDrive(root[0])) return platform::DRIVE_REMOVABLE;
  return type;
}

bool IsUsbDrive(char letter) {
  return platform::GetDriveBusType(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) ==
         platform::BusTypeUsb;
}

bool IsUncServerOrShare(std::string_view path) {
  if (!path.starts_with("\\\\")) return false;
  std::size_t separators = 0;
  for (char c : path.substr(2))
    if (c == '\\') ++separators;
  // "\\srv\data" has one further separator and passes; "\\srv\data\x" has two and does not.
  return separators <= 1;
}

PathDriveKind ClassifyPathDrive(std::string_view path) {
  PathDriveKind kind;
  // This test must come first: a "\\" path has no colon in second place and would leave below with
  // no flag set.
  if (IsUncServerOrShare(path)) {
    kind.network = true;
    return kind;
  }
  if (path.size() < 2 || path[1] != ':') return kind;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  switch (platform::GetDriveType(RootOf(letter))) {
    case platform::DRIVE_REMOVABLE: kind.removable = true; break;
    // The conditional picks one of the two fields as the target of the assignment, so exactly one
    // flag is set.
    case platform::DRIVE_FIXED: (IsUsbDrive(letter) ? kind.usb : kind.fixed) = true; break;
    case platform::DRIVE_CDROM: kind.cd = true; break;
    case platform::DRIVE_REMOTE: kind.network = true; break;
    default: break;
  }
  return kind;
}

std::unique_ptr<ZipCallbackContext> NewZipCallbackContext(platform::HWND owner, std::string_view archivePath) {
  auto context = std::make_unique<ZipCallbackContext>();
  context->owner = owner;
  context->archiveOnCd = IsCdDrivePath(archivePath);
  if (context->archiveOnCd) context->archiveDrive = DrivePathLetter(archivePath);
  return context;
}

platform::ULONGLONG GetDriveFreeSpace(char letter) {
  platform::ULONGLONG available = 0;
  // A failed query and a full drive both give 0, so callers cannot tell them apart.
  if (!platform::GetDiskFreeSpaceEx(RootOf(letter), &available, nullptr, nullptr)) return 0;
  return available;
}

char ChooseDefaultBackupDrive() {
  std::string usbDrives;
  char bestUsb = 0;
  char bestFixed = 0;
  platform::ULONGLONG bestUsbFree = 0;
  platform::ULONGLONG bestFixedFree = 0;
  for (const std::string& root : platform::GetLogicalDriveStrings()) {
    if (platform::GetDriveType(root) != platform::DRIVE_FIXED) continue;
    const char letter = root[0];
    const platform::ULONGLONG free = GetDriveFreeSpace(letter);
    if (IsUsbDrive(letter)) {
      usbDrives += letter;
      // The test for 0 lets the first USB disk in even with no free space, and the strict
      // comparison keeps the earlier of equals: D: with 50, E: with 80 and F: with 80 bytes free
      // give E.
      if (bestUsb == 0 || free > bestUsbFree) {
        bestUsb = letter;
        bestUsbFree = free;
      }
    } else if (bestFixed == 0 || free > bestFixedFree) {
      bestFixed = letter;
      bestFixedFree = free;
    }
  }
  {
    // The letters are gathered in a local text first, so the lock covers just the assignment and
    // not the slow drive queries.
    std::lock_guard lock(usbListMutex);
    usbFixedDrives = usbDrives;
  }
  if (bestUsb != 0) return bestUsb;
  return bestFixed != 0 ? bestFixed : 'A';
}

std::string UsbFixedDriveLetters() {
  std::lock_guard lock(usbListMutex);
  return usbFixedDrives;
}

char DriveLetterFromMask(platform::DWORD mask) {
  // Mask 0x14 has bits 2 and 4 set; the lower one gives 'C'. Bits from 26 up are ignored.
  for (int index = 0; index < 26; ++index)
    if (mask & (1u << index)) return static_cast<char>('A' + index);
  return kNoDrive;
}

char DriveLetterFromDevicePath(std::string_view path) {
  if (path.starts_with("\\\\?\\")) path.remove_prefix(4);
  const char letter = DrivePathLetter(path);
  // More than three characters means something follows the root, so "C:\data" is no volume name.
  if (letter == 0 || (path.size() > 3)) return kNoDrive;
  const auto drive = platform::FindDrive(letter);
  return drive && drive->present ? letter : kNoDrive;
}

char FindDriveByVolumeLabel(std::string_view label) {
  for (const std::string& root : platform::GetLogicalDriveStrings()) {
    platform::VolumeInformation info;
    if (!platform::GetVolumeInformation(root, &info) || info.label.empty()) continue;
    std::string_view compared = info.label;
    // A label such as "HGM SET 3" is compared as "HGM SET", because just the part after the last
    // blank is cut off.
    const std::size_t blank = compared.rfind(' ');
    if (blank != std::string_view::npos) compared = compared.substr(0, blank);
    if (compared.size() == label.size() && strncasecmp(compared.data(), label.data(), label.size()) == 0)
      return DriveLetterFromDevicePath(root);
  }
  return kNoDrive;
}

std::string GetDriveVolumeLabel(char letter) {
  platform::VolumeInformation info;
  if (!platform::GetVolumeInformation(RootOf(letter), &info)) return {};
  return info.label;
}

int EjectOrLoadMedia(char letter, bool eject) { return SetCdDoorByMci(eject, letter) ? 1 : 0; }

platform::BOOL SetCdDoorByMci(bool open, char letter) {
  return platform::EjectDriveMedia(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))), open);
}
