/*
 * Runs the shared list dialog for the two icon choices. Each entry hands Choose its texts and a
 * function that turns a list index into a picture, and Choose builds and runs the dialog through
 * RunOnMainThread. The pictures point into the caller's icon files, which must stay unchanged
 * until the choice returns.
 */
#include "lanvik32/gui/icon_picker_dialogs.h"

#include "lanvik32/gui/icon_list_dialog.h"
#include "lanvik32/image/library_state.h"
#include "platform/draw/icons.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"

namespace lanvik32 {

namespace {

wxWindow* OwnerWindow() {
  const ViewerSettingsBlock* block = SettingsBlock();
  return block != nullptr ? platform::WindowFromHandle(block->OwnerWindow) : nullptr;
}

int Choose(const wxString& title, const wxString& affirmative, const std::vector<std::string>& labels,
           const IconListDialog::PictureOf& pictureOf) {
  // Written inside the main-thread call through a reference, and returned as soon as that call is
  // over.
  int chosen = -1;
  platform::RunOnMainThread([&] {
    IconListDialog dialog(OwnerWindow(), title, affirmative, labels, pictureOf);
    chosen = dialog.Choose();
  });
  return chosen;
}

}  // namespace

int IconPickerDialogs::ChooseIconGroup(const std::vector<std::string>& labels,
                                       const std::vector<const IconFile*>& groups) {
  return Choose("Extract Icon", "Extract", labels, [&](int choice) {
    const IconFile& group = *groups.at(choice);
    // A negative index means no image fits; the empty picture then leaves the area blank, though
    // the group can still be chosen.
    const int best = BestIconImage(group, platform::kDefaultIconSize);
    return best < 0 ? IconPicture{} : IconPicture{&group.images[best], platform::kDefaultIconSize};
  });
}

int IconPickerDialogs::ChooseIconImage(const std::vector<std::string>& labels, const IconFile& set) {
  return Choose("Select Image", "OK", labels, [&](int choice) { return IconPicture{&set.images.at(choice), 0}; });
}

}  // namespace lanvik32
