#pragma once
// The back end the program makes current: each question goes to the disc writer server or to
// our own kit by the back-end rule at the moment it is asked, so a change of the choice holds
// from the next question on.
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/disc/kit_disc_queries.h"
#include "harrowg9/disc/server_disc_queries.h"

namespace harrowg9 {

class DiscFrontEndQueries final : public DiscQueries {
 public:
  int CountDiscRecorders() override { return Current().CountDiscRecorders(); }
  char GetRecorderDriveLetter(int recorderIndex) override { return Current().GetRecorderDriveLetter(recorderIndex); }
  int GetDiscMediaClass(int recorderIndex) override { return Current().GetDiscMediaClass(recorderIndex); }
  int IsRewritableDisc(int recorderIndex) override { return Current().IsRewritableDisc(recorderIndex); }
  std::uint64_t GetDiscFreeSpace(int recorderIndex, int wholeCapacity, int includeSessions) override {
    return Current().GetDiscFreeSpace(recorderIndex, wholeCapacity, includeSessions);
  }
  std::unique_ptr<BurnRequest> QueryDiscInDrive(char letter, int wholeCapacity, int includeSessions) override {
    return Current().QueryDiscInDrive(letter, wholeCapacity, includeSessions);
  }

 private:
  DiscQueries& Current();

  ServerDiscQueries server_;
  KitDiscQueries kit_;
};

}  // namespace harrowg9
