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

std::shared_ptr<DiscQueries> CurrentDiscQueries() {
  std::lock_guard lock(currentMutex);
  return Current();
}

std::shared_ptr<DiscQueries> SetCurrentDiscQueries(std::shared_ptr<DiscQueries> queries) {
  std::lock_guard lock(currentMutex);
  std::shared_ptr<DiscQueries> previous = std::move(Current());
  Current() = queries ? std::move(queries) : std::make_shared<NoRecorderDiscQueries>();
  return previous;
}

int CountDiscRecorders() { return CurrentDiscQueries()->CountDiscRecorders(); }

int HasDiscRecorder() { return CountDiscRecorders() > 0 ? 1 : 0; }

char GetRecorderDriveLetter(int recorderIndex) { return CurrentDiscQueries()->GetRecorderDriveLetter(recorderIndex); }

int GetDiscMediaClass(int recorderIndex) { return CurrentDiscQueries()->GetDiscMediaClass(recorderIndex); }

std::uint64_t GetDiscFreeSpace(int recorderIndex, int wholeCapacity, int method) {
  return CurrentDiscQueries()->GetDiscFreeSpace(recorderIndex, wholeCapacity, method);
}

}  // namespace harrowg9
