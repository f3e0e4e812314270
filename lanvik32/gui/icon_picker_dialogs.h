#pragma once
// The icon pickers on a display: choosing a program's icon group (each shown by its image that
// best fits the default icon size, at that size) and choosing one image of a set (shown at its
// own size). Owned by the settings block's owner window; main thread.
#include <string>
#include <vector>

#include "lanvik32/image/icon_picker.h"

namespace lanvik32 {

class IconPickerDialogs : public IconPicker {
 public:
  int ChooseIconGroup(const std::vector<std::string>& labels, const std::vector<const IconFile*>& groups) override;
  int ChooseIconImage(const std::vector<std::string>& labels, const IconFile& set) override;
};

}  // namespace lanvik32
