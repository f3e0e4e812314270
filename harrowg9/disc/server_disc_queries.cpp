/*
 * Answers the disc questions by sending the disc writer server one request each and reading the
 * reply out of the same request object. Each question builds a fresh BurnRequest through Query or
 * QueryRecorder, adds its own inputs and runs it with RunDiscWriterRequest; when that returns
 * zero, the caller gets a value that means no writer or no disc. Nothing is kept between calls, so
 * a recorder index is only a position in the list the server holds at that moment. The two list
 * readers also take over the global memory handle that comes back, and free it.
 */
#include "harrowg9/disc/server_disc_queries.h"

#include <string_view>

#include "harrowg9/disc/disc_back_end.h"
#include "platform/base/global_memory.h"

namespace harrowg9 {

namespace {

// A query request: no prompts, nothing reserved, no progress window.
std::unique_ptr<BurnRequest> Query(BurnOperation operation) {
  auto request = std::make_unique<BurnRequest>();
  request->operation = operation;
  request->noPrompts = 1;
  return request;
}

std::unique_ptr<BurnRequest> QueryRecorder(BurnOperation operation, int recorderIndex) {
  std::unique_ptr<BurnRequest> request = Query(operation);
  request->recorderIndex = recorderIndex;
  return request;
}

// Item n of "item|item|...|", or empty.
std::string_view ListItem(std::string_view list, int index) {
  // For "C|D|" and index 1 the first pass drops "C|" and the second returns "D"; index 2 finds the
  // list used up and gives empty. A last item without its bar is still returned, and a negative
  // index matches nothing.
  for (int item = 0; !list.empty(); ++item) {
    const std::size_t bar = list.find('|');
    if (item == index) return list.substr(0, bar);
    if (bar == std::string_view::npos) break;
    list.remove_prefix(bar + 1);
  }
  return {};
}

}  // namespace

int QueryMediaClassByIndex(int recorderIndex) {
  std::unique_ptr<BurnRequest> request = QueryRecorder(kBurnMediaClassByRecorder, recorderIndex);
  return RunDiscWriterRequest(request.get()) ? request->result : kNoUsableMedium;
}

int ServerDiscQueries::CountDiscRecorders() {
  std::unique_ptr<BurnRequest> request = Query(kBurnWriterCount);
  return RunDiscWriterRequest(request.get()) ? request->entryCount : 0;
}

char ServerDiscQueries::GetRecorderDriveLetter(int recorderIndex) {
  std::unique_ptr<BurnRequest> request = Query(kBurnRecorderList);
  if (!RunDiscWriterRequest(request.get()) || request->recorderList == nullptr) return ' ';
  char letter = ' ';
  if (const auto* text = static_cast<const char*>(platform::GlobalLock(request->recorderList))) {
    // The item is a view into the locked block, so the letter has to be copied out before the
    // unlock.
    const std::string_view item = ListItem(text, recorderIndex);
    if (recorderIndex >= 0 && !item.empty()) letter = item.front();
    platform::GlobalUnlock(request->recorderList);
  }
  platform::GlobalFree(request->recorderList);
  return letter;
}

std::vector<std::string> ServerRecorderListItems() {
  std::unique_ptr<BurnRequest> request = Query(kBurnRecorderList);
  if (!RunDiscWriterRequest(request.get()) || request->recorderList == nullptr) return {};
  std::vector<std::string> items;
  if (const auto* text = static_cast<const char*>(platform::GlobalLock(request->recorderList))) {
    for (int index = 0;; ++index) {
      const std::string_view item = ListItem(text, index);
      // The first empty item ends the list, so nothing behind an empty entry would be returned.
      if (item.empty()) break;
      items.emplace_back(item);
    }
    platform::GlobalUnlock(request->recorderList);
  }
  platform::GlobalFree(request->recorderList);
  return items;
}

int ServerDiscQueries::GetDiscMediaClass(int recorderIndex) { return QueryMediaClassByIndex(recorderIndex); }

int ServerDiscQueries::IsRewritableDisc(int recorderIndex) {
  std::unique_ptr<BurnRequest> request = QueryRecorder(kBurnRewritableByRecorder, recorderIndex);
  return RunDiscWriterRequest(request.get()) ? request->result : 0;
}

std::uint64_t ServerDiscQueries::GetDiscFreeSpace(int recorderIndex, int wholeCapacity, int includeSessions) {
  std::unique_ptr<BurnRequest> request = QueryRecorder(kBurnFreeBytes, recorderIndex);
  request->eraseOrWholeCapacity = wholeCapacity;
  request->includeSessions = includeSessions;
  // A negative count would turn into a huge unsigned number in the cast below, so it counts as no
  // space.
  if (!RunDiscWriterRequest(request.get()) || request->freeBytes < 0) return 0;
  return static_cast<std::uint64_t>(request->freeBytes);
}

std::unique_ptr<BurnRequest> ServerDiscQueries::QueryDiscInDrive(char letter, int wholeCapacity, int includeSessions) {
  std::unique_ptr<BurnRequest> request = Query(kBurnDiscState);
  request->driveText[0] = letter;
  request->eraseOrWholeCapacity = wholeCapacity;
  request->includeSessions = includeSessions;
  // Set beforehand so that a request the server never answers still reads as "no writer"; the
  // call's own return value can then be ignored.
  request->result = -1;
  RunDiscWriterRequest(request.get());
  return request;
}

}  // namespace harrowg9
