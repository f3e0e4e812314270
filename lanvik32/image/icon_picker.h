#pragma once
// The two choices of the icon functions: which icon group of a program ("EXTRACTICON") and which
// image of a set ("EXTRACTIMAGE"). The window binding installs dialogs; tests install a scripted
// picker; without one the first group and the first image are taken.
#include <string>
#include <vector>

#include "lanvik32/image/icon_file.h"

namespace lanvik32 {

class IconPicker {
 public:
  virtual ~IconPicker() = default;
  // The index of the group taken with Extract, or -1 for Cancel. `labels` holds one entry per
  // group ("Icon [%d]" or "Icon [%s]"); `groups` the sets they hold, for the picture shown.
  virtual int ChooseIconGroup(const std::vector<std::string>& labels, const std::vector<const IconFile*>& groups) = 0;
  // The index of the image taken with OK, or -1 for Cancel. Asked only for sets of two or more.
  virtual int ChooseIconImage(const std::vector<std::string>& labels, const IconFile& set) = 0;
};

// The image a picker shows for a set at `size` pixels: the closest in size, and of those the one
// with the most colours; -1 for an empty set.
int BestIconImage(const IconFile& set, int size);

// The picker in use (null: the first of each); the caller keeps it alive while installed.
void SetIconPicker(IconPicker* picker);
IconPicker* CurrentIconPicker();

}  // namespace lanvik32
