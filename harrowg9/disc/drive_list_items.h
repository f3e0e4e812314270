#pragma once
// The drive lists of the disc dialogs: the server's recorder list or the names
// of the kit's writers, whichever back end is current. Item n is writer n on
// either.
#include <string>
#include <vector>

namespace harrowg9 {

std::vector<std::string> DiscDriveListItems();
// The kit's devices that can write, by name, in the kit's order.
std::vector<std::string> KitWriterNames();

// The drive letter an item names: the server's item begins with it, a kit
// device name has it after its first ","; 0 when the item gives none.
char DriveLetterOfListItem(const std::string& item, bool serverItem);
// 0 for A:, counted from the lower-cased letter; -1 when the item gives no
// letter.
int DriveNumberOfListItem(const std::string& item, bool serverItem);

}  // namespace harrowg9
