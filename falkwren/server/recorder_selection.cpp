/*
 * Finds recorders through one shared walk that opens them in turn and hands each to a visitor. The
 * visitor returns true to go on and false to stop, and takes ownership by moving from the pointer
 * it is given. A device that is not moved out is closed over to its destructor before the next one
 * is opened.
 */
#include "falkwren/server/recorder_selection.h"

#include <algorithm>

namespace falkwren {

bool IsInWritableProfileSet(platform::WORD profile) { return platform::IsWriterProfile(profile); }

bool HasWritableProfile(const CDiscRecorderDevice& device) {
  const auto& profiles = device.SupportedProfiles();
  return std::any_of(profiles.begin(), profiles.end(), IsInWritableProfileSet);
}

bool ForEachOpenedRecorder(const std::function<bool(std::unique_ptr<CDiscRecorderDevice>&)>& visit,
                           std::string* errorText) {
  CDiscRecorderEnum recorders;
  if (!recorders.Initialize()) {
    if (errorText) *errorText = recorders.GetErrorMessage();
    return false;
  }
  const long count = recorders.GetRecorderCount();
  for (long position = 0; position < count; ++position) {
    const std::string uniqueId = recorders.GetRecorderUniqueId(position);
    // An empty id alone does not skip the position; it must come with an error text.
    if (uniqueId.empty() && !recorders.GetErrorMessage().empty()) continue;
    auto device = std::make_unique<CDiscRecorderDevice>();
    if (!device->Initialize(uniqueId)) continue;
    if (!visit(device)) break;
  }
  return true;
}

std::unique_ptr<CDiscRecorderDevice> SelectWriterByIndex(int index) {
  if (index < 0) return nullptr;
  std::unique_ptr<CDiscRecorderDevice> selected;
  int writers = 0;
  ForEachOpenedRecorder([&](std::unique_ptr<CDiscRecorderDevice>& device) {
    if (!HasWritableProfile(*device)) return true;
    // Only writers advance the count. For index 1 the first writer compares 0 and is passed over,
    // the second compares 1 and is taken.
    if (writers++ != index) return true;
    selected = std::move(device);
    return false;
  });
  return selected;
}

std::unique_ptr<CDiscRecorderDevice> SelectRecorderByLetter(char letter) {
  std::unique_ptr<CDiscRecorderDevice> selected;
  ForEachOpenedRecorder([&](std::unique_ptr<CDiscRecorderDevice>& device) {
    // An empty path text yields the terminating NUL here, which matches no real letter.
    if (device->VolumePathText().c_str()[0] != letter) return true;
    selected = std::move(device);
    return false;
  });
  return selected;
}

int CountWriters() {
  int writers = 0;
  ForEachOpenedRecorder([&](std::unique_ptr<CDiscRecorderDevice>& device) {
    if (HasWritableProfile(*device)) ++writers;
    return true;
  });
  return writers;
}

}  // namespace falkwren
