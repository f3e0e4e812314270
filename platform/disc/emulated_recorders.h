#pragma once
// Emulated recorders, for tests and trial runs: drives declared under the state root whose media
// are files. A recorder gets a CD/DVD drive letter in the drive table, which shows its medium's
// files after every change; media are files in the layout xorriso reads, each with a record of
// what a drive would report about it beside it. Tests insert, remove and swap them.
#include "platform/base/win_types.h"
#include "platform/disc/disc_result.h"
#include "platform/disc/recorder_info.h"

#include <string>
#include <vector>

namespace platform {

struct EmulatedRecorder {
  char letter = 0;  // 0: the first free letter from D:
  bool withoutLetter = false;  // a drive the system gave no letter
  std::string vendor = "HARROWG";
  std::string product = "EMULATED WRITER";
  std::string revision = "1.00";
  ScsiAddress address{};
  // MMC profiles as the drive lists them; the default writes CDs and DVDs.
  std::vector<WORD> profiles{0x08, 0x09, 0x0A, 0x10, 0x11, 0x12, 0x14, 0x1A, 0x1B, 0x2B};
  std::vector<DWORD> writeSpeedsKb{11080, 5540, 2770};  // fastest first
  DWORD maxReadSpeedKb = 22160;
  bool burnProof = true;
};

// Declares a recorder and its empty drive letter; gives its unique id.
DiscResult DeclareEmulatedRecorder(const EmulatedRecorder& recorder, std::string* uniqueId);
DiscResult RemoveEmulatedRecorder(const std::string& uniqueId);

struct EmulatedMedium {
  UINT type = 0;               // a PhysicalMediaType
  DWORD capacitySectors = 0;   // 0: the nominal capacity of the type
  bool writeProtected = false;
};

// Makes a media file a medium of that kind: a missing file becomes a blank medium, an existing
// one keeps its bytes (an image made elsewhere, or a damaged medium). POSIX path.
DiscResult DeclareEmulatedMedium(const std::string& mediaFile, const EmulatedMedium& medium);
// Puts a medium into the tray of a recorder (taking out any other) and closes the tray.
DiscResult InsertEmulatedMedium(const std::string& uniqueId, const std::string& mediaFile);
// Takes the medium out; the tray stays closed and the drive empty.
DiscResult RemoveEmulatedMedium(const std::string& uniqueId);

}  // namespace platform
