/*
 * Builds the lists the disc dialogs show and reads the drive back out of an item's text. The
 * caller must say which back end the item came from, as the letter stands in a different place in
 * each.
 */
#include "harrowg9/disc/drive_list_items.h"

#include <cctype>
#include <mutex>

#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/kit_disc_queries.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "harrowg9/disc/server_disc_queries.h"

namespace harrowg9 {

// The lock spans the whole loop because CanWrite asks about the device selected just before.
// Devices that cannot be selected or cannot write are left out, so with a reader as device 0 and a
// writer as device 1, item 0 is device 1.
std::vector<std::string> KitWriterNames() {
  std::lock_guard<std::recursive_mutex> lock(KitLock());
  CMCDBurner& kit = Kit();
  std::vector<std::string> names;
  const int count = kit.GetDeviceCount();
  for (int device = 0; device < count; ++device) {
    if (kit.SelectDevice(device) && kit.CanWrite()) names.push_back(kit.GetDeviceName(device));
  }
  return names;
}

std::vector<std::string> DiscDriveListItems() {
  return UsesDiscWriterServer() ? ServerRecorderListItems() : KitWriterNames();
}

char DriveLetterOfListItem(const std::string& item, bool serverItem) {
  const std::string drive = serverItem ? item.substr(0, 1) : KitDriveText(item);
  // A device the system gave no letter is named with a blank in its place.
  return !drive.empty() && std::isalpha(static_cast<unsigned char>(drive.front())) ? drive.front() : 0;
}

// "D" gives 'd' - 'a' = 3.
int DriveNumberOfListItem(const std::string& item, bool serverItem) {
  const char letter = DriveLetterOfListItem(item, serverItem);
  return letter ? std::tolower(static_cast<unsigned char>(letter)) - 'a' : -1;
}

}  // namespace harrowg9
