#pragma once
// The disc questions asked of the disc writer server, one request each. A server that cannot be
// created answers like a machine without writers (its failure is reported once per request).
#include <string>
#include <vector>

#include "harrowg9/disc/disc_queries.h"

namespace harrowg9 {

class ServerDiscQueries final : public DiscQueries {
 public:
  int CountDiscRecorders() override;
  // Item n of the server's recorder list, which counts writers as every other request does.
  char GetRecorderDriveLetter(int recorderIndex) override;
  int GetDiscMediaClass(int recorderIndex) override;
  int IsRewritableDisc(int recorderIndex) override;
  std::uint64_t GetDiscFreeSpace(int recorderIndex, int wholeCapacity, int includeSessions) override;
  // Result 0 or 1 (a usable disc), -1 only for a letter that is no writer; the blank flag and
  // whether the last session was imported come back too.
  std::unique_ptr<BurnRequest> QueryDiscInDrive(char letter, int wholeCapacity, int includeSessions) override;
};

// The media class of the disc in writer n, as the server reports it.
int QueryMediaClassByIndex(int recorderIndex);
// The items of the server's recorder list, in its order; none when the server could not answer.
std::vector<std::string> ServerRecorderListItems();

}  // namespace harrowg9
