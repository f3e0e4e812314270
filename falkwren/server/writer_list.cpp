/*
 * Keeps the writers among the opened recorders and builds a display line for each.
 */
#include "falkwren/server/writer_list.h"

#include "falkwren/server/recorder_selection.h"

namespace falkwren {

ListedWriters ListWriters() {
  ListedWriters listed;
  listed.started = ForEachOpenedRecorder(
      [&](std::unique_ptr<CDiscRecorderDevice>& device) {
        // Moving the device out keeps it open after the walk.
        if (HasWritableProfile(*device)) listed.devices.push_back(std::move(device));
        return true;
      },
      &listed.errorText);
  // Built from the kept devices in order, so items and devices share their indexes.
  for (const auto& device : listed.devices)
    listed.items.push_back(device->VolumePathText() + " [" + device->GetProductId() + "]");
  return listed;
}

}  // namespace falkwren
