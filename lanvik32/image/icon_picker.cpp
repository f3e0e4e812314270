#include "lanvik32/image/icon_picker.h"

namespace lanvik32 {

namespace {
IconPicker* installed = nullptr;
}

void SetIconPicker(IconPicker* picker) { installed = picker; }
IconPicker* CurrentIconPicker() { return installed; }

}  // namespace lanvik32
