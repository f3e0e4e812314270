#pragma once
// The disc questions answered by our own disc-mastering kit. Writer n is the n-th kit device that
// can write; finding it leaves it selected. Every call holds the kit's lock.
#include <string>

#include "harrowg9/disc/disc_queries.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class KitDiscQueries final : public DiscQueries {
 public:
  int CountDiscRecorders() override;
  // The first character after the first "," of the writer's device name.
  char GetRecorderDriveLetter(int recorderIndex) override;
  int GetDiscMediaClass(int recorderIndex) override;
  int IsRewritableDisc(int recorderIndex) override;
  // The free blocks (a rewritable disc's whole capacity when asked) less 28 MiB on a disc with a
  // closed session, 50 MiB on one without; `includeSessions` changes nothing here.
  std::uint64_t GetDiscFreeSpace(int recorderIndex, int wholeCapacity, int includeSessions) override;
  // Result: the media class, or -1 for no writer there and for a writer without a ready disc;
  // sessionImported is 1 for every writer found, blankDisc always 0.
  std::unique_ptr<BurnRequest> QueryDiscInDrive(char letter, int wholeCapacity, int includeSessions) override;
};

// Selects writer n and gives its device index; -1 when there is none.
int SelectKitWriter(int recorderIndex);
// "X:" of a device name: the text after its first ",", up to and including its first ":";
// empty when either is missing or empty.
std::string KitDriveText(const std::string& name);
// The media class of the selected device's disc: given only when the device writes that kind.
int KitMediaClass();
// The same without asking what the device writes.
int KitMediaClassOfCode();
// Selects the writer whose drive letter is this one (either case).
platform::BOOL SelectRecorderByDriveLetter(char letter);
// Reads the disc of the writer with that letter anew (after its tray closed).
void RefreshDiscInDrive(char letter);
// Selects the first device whose name is this one, without regard to case.
void SelectKitDeviceByName(const std::string& name);

}  // namespace harrowg9
