/*
 * Turns a text or string id into a request for the current prompter: WizardMessage loads the
 * string and hands over to WizardMessageText, which adds owner, title and unattended answer.
 */
#include "harrowg9/wizards/wizard_messages.h"

#include "common/resource_strings.h"
#include "controls/my_sheet.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

int WizardMessageText(const CMyPage& page, const std::string& text, platform::UINT type) {
  platform::MessageBoxRequest request;
  request.owner = page.GetSheet() ? page.GetSheet()->ParentWindow() : 0;
  request.text = text;
  request.caption = LoadResString(kApplicationTitle);
  request.type = type;
  // The mask drops icon and default-button bits, so MB_YESNO combined with an icon still gets No.
  switch (type & platform::MB_TYPEMASK) {
    case platform::MB_YESNO:
    case platform::MB_YESNOCANCEL:
      request.unattendedAnswer = platform::IDNO;
      break;
    case platform::MB_OKCANCEL:
      request.unattendedAnswer = platform::IDCANCEL;
      break;
    default:
      break;
  }
  return platform::CurrentPrompter()->MessageBox(request);
}

int WizardMessage(const CMyPage& page, platform::UINT stringId, platform::UINT type) {
  return WizardMessageText(page, LoadResString(stringId), type);
}

// Backslash and colon pass, as full Windows paths need them.
bool HasInvalidNameCharacter(std::string_view text) { return text.find_first_of("/*?\"<>|") != std::string_view::npos; }

}  // namespace harrowg9
