/*
 * Keeps the current back end in one shared pointer and sends the free functions' questions through
 * it. The mutex covers only reading and replacing the pointer, not the question itself, so a slow
 * drive does not block a replacement.
 */
#include "harrowg9/disc/disc_queries.h"

#include <mutex>

namespace harrowg9 {

namespace {

std::mutex currentMutex;

std::shared_ptr<DiscQueries>& Current() {
  static std::shared_ptr<DiscQueries> current = std::make_shared<NoRecorderDiscQueries>();
  return current;
}

}  // namespace

// The default answer is a fresh request with result -1, so a back end that does not override this
// reports no writer.
std::unique_ptr<BurnRequest> DiscQueries::QueryDiscInDrive(char, int, int) {
  auto request = std::make_unique<BurnRequest>();
  request->result = -1;
  return request;
}

std::shared_ptr<DiscQueries> CurrentDiscQueries() {
  std::lock_guard lock(currentMutex);
  return Current();
}

// The move leaves the pointer null until the next statement; both happen under one lock, so no
// caller sees the null.
std::shared_ptr<DiscQueries> SetCurrentDiscQueries(std::shared_ptr<DiscQueries> queries) {
  std::lock_guard lock(currentMutex);
  std::shared_ptr<DiscQueries> previous = std::move(Current());
  Current() = queries ? std::move(queries) : std::make_shared<NoRecorderDiscQueries>();
  return previous;
}

int CountDiscRecorders() { return CurrentDiscQueries()->CountDiscRecorders(); }

// Any positive count becomes 1, so 3 recorders also give 1.
int HasDiscRecorder() { return CountDiscRecorders() > 0 ? 1 : 0; }

char GetRecorderDriveLetter(int recorderIndex) { return CurrentDiscQueries()->GetRecorderDriveLetter(recorderIndex); }

int GetDiscMediaClass(int recorderIndex) { return CurrentDiscQueries()->GetDiscMediaClass(recorderIndex); }

int IsRewritableDisc(int recorderIndex) { return CurrentDiscQueries()->IsRewritableDisc(recorderIndex); }

std::uint64_t GetDiscFreeSpace(int recorderIndex, int wholeCapacity, int includeSessions) {
  return CurrentDiscQueries()->GetDiscFreeSpace(recorderIndex, wholeCapacity, includeSessions);
}

std::unique_ptr<BurnRequest> QueryDiscInDrive(char letter, int wholeCapacity, int includeSessions) {
  return CurrentDiscQueries()->QueryDiscInDrive(letter, wholeCapacity, includeSessions);
}

}  // namespace harrowg9
