#pragma once
// What the backup run asks of the machine's disc writers: how many there are, the drive letter
// of each, the kind of disc each holds and its free bytes. The answers come from the current
// back end: the program installs the one that asks the disc writer server or our own kit per
// call; the stand-in without recorders answers until then, and tests install fakes.
#include <cstdint>
#include <memory>

#include "records/burn_request.h"

namespace harrowg9 {

// The kind of disc in a recorder.
enum DiscMediaClass : int {
  kNoUsableMedium = 0,
  kMediumCd = 1,
  kMediumDvd = 2,
  kMediumDvdDoubleLayer = 3,
  kMediumHdDvd = 4,
  kMediumBluRay = 5,
};

// Recorders are counted from 0 among the drives that can write.
class DiscQueries {
 public:
  virtual ~DiscQueries() = default;
  virtual int CountDiscRecorders() = 0;
  // ' ' when the recorder has no letter or does not exist.
  virtual char GetRecorderDriveLetter(int recorderIndex) = 0;
  virtual int GetDiscMediaClass(int recorderIndex) = 0;
  // 1 when the disc in the recorder can be erased and written again (by default never).
  virtual int IsRewritableDisc(int) { return 0; }
  // Bytes that fit, the reserve for the disc's bookkeeping taken off. `wholeCapacity`: count
  // the whole capacity of a rewritable disc; `includeSessions`: the previous session is imported.
  virtual std::uint64_t GetDiscFreeSpace(int recorderIndex, int wholeCapacity, int includeSessions) = 0;
  // The state of the disc in the drive with that letter, in a request's disc-state answers:
  // result -1 for no writer there, freeBytes without any reserve taken off (by default: no writer).
  virtual std::unique_ptr<BurnRequest> QueryDiscInDrive(char letter, int wholeCapacity, int includeSessions);
};

// The back end of a machine without disc writers.
class NoRecorderDiscQueries final : public DiscQueries {
 public:
  int CountDiscRecorders() override { return 0; }
  char GetRecorderDriveLetter(int) override { return ' '; }
  int GetDiscMediaClass(int) override { return kNoUsableMedium; }
  std::uint64_t GetDiscFreeSpace(int, int, int) override { return 0; }
};

// The current back end, never null; the caller's reference keeps it alive across a replacement.
std::shared_ptr<DiscQueries> CurrentDiscQueries();
// Makes a back end current and returns the one it replaces; null restores the stand-in.
std::shared_ptr<DiscQueries> SetCurrentDiscQueries(std::shared_ptr<DiscQueries> queries);

// The questions through the current back end.
int CountDiscRecorders();
int HasDiscRecorder();
char GetRecorderDriveLetter(int recorderIndex);
int GetDiscMediaClass(int recorderIndex);
int IsRewritableDisc(int recorderIndex);
std::uint64_t GetDiscFreeSpace(int recorderIndex, int wholeCapacity, int includeSessions);
std::unique_ptr<BurnRequest> QueryDiscInDrive(char letter, int wholeCapacity, int includeSessions);

}  // namespace harrowg9
