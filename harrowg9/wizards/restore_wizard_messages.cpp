/*
 * Shows the restore wizard's message boxes: a string-table text is loaded and passed to the
 * variant for plain text, which adds the application's title; a page finds its owner window
 * through its sheet.
 */
#include "harrowg9/wizards/restore_wizard_messages.h"

#include "common/resource_strings.h"
#include "controls/my_sheet.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

int ShowWizardText(platform::HWND owner, const std::string& text, platform::UINT type) {
  return platform::MessageBox(owner, text, LoadResString(kApplicationTitle), type);
}

int ShowWizardMessage(platform::HWND owner, platform::UINT textId, platform::UINT type) {
  return ShowWizardText(owner, LoadResString(textId), type);
}

}  // namespace harrowg9

namespace harrowg9 {

platform::HWND PageOwner(const CMyPage& page) { return page.GetSheet() ? page.GetSheet()->ParentWindow() : 0; }

}  // namespace harrowg9
