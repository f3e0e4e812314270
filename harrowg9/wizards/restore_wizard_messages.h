#pragma once
// The restore wizard's message boxes: a string-table text under the program's title.
#include <string>

#include "platform/base/win_types.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

int ShowWizardMessage(platform::HWND owner, platform::UINT textId, platform::UINT type);
int ShowWizardText(platform::HWND owner, const std::string& text, platform::UINT type);

}  // namespace harrowg9

namespace harrowg9 {

class CMyPage;
// The window that owns a page's message boxes: its sheet's parent (0 outside a sheet).
platform::HWND PageOwner(const CMyPage& page);

}  // namespace harrowg9
