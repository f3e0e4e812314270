/*
 * Works out, without showing a dialog, which buttons a request displays and what confirming it
 * untouched would answer. The common-button mask is expanded into ids in display order, and these
 * are appended behind the request's own buttons. The default is then looked up in that combined
 * list. Neither function keeps state between calls.
 */
#include "platform/ui/task_dialog.h"

#include <algorithm>

#include "platform/ui/message_box.h"

namespace platform {

std::vector<int> TaskDialogCommonButtonIds(DWORD commonButtons) {
  static constexpr struct {
    DWORD flag;
    int id;
  } kOrder[] = {{TDCBF_OK_BUTTON, IDOK},         {TDCBF_YES_BUTTON, IDYES},
                {TDCBF_NO_BUTTON, IDNO},         {TDCBF_CANCEL_BUTTON, IDCANCEL},
                {TDCBF_RETRY_BUTTON, IDRETRY},   {TDCBF_CLOSE_BUTTON, IDCLOSE}};
  std::vector<int> ids;
  // The table's order decides, not the order in which the caller combined the flags; bits without
  // an entry add nothing.
  for (const auto& entry : kOrder)
    if (commonButtons & entry.flag) ids.push_back(entry.id);
  return ids;
}

TaskDialogResult TaskDialogDefaultResult(const TaskDialogRequest& request) {
  std::vector<int> shown;
  for (const TaskDialogButton& button : request.buttons) shown.push_back(button.id);
  const std::vector<int> common = TaskDialogCommonButtonIds(request.commonButtons);
  shown.insert(shown.end(), common.begin(), common.end());
  // Keeps shown.front() valid below when the request names no buttons at all.
  if (shown.empty()) shown.push_back(IDOK);

  TaskDialogResult result;
  const bool defaultShown = request.defaultButton != 0 &&
                            std::find(shown.begin(), shown.end(), request.defaultButton) != shown.end();
  result.button = defaultShown ? request.defaultButton : shown.front();

  if (!request.radioButtons.empty()) {
    const auto& radios = request.radioButtons;
    const bool defaultRadioShown =
        std::any_of(radios.begin(), radios.end(),
                    [&](const TaskDialogButton& radio) { return radio.id == request.defaultRadioButton; });
    // When neither branch applies, radioButton keeps its initial 0, meaning no choice.
    if (request.defaultRadioButton != 0 && defaultRadioShown)
      result.radioButton = request.defaultRadioButton;
    else if (!(request.flags & TDF_NO_DEFAULT_RADIO_BUTTON))
      result.radioButton = radios.front().id;
  }
  result.verificationChecked = (request.flags & TDF_VERIFICATION_FLAG_CHECKED) != 0;
  return result;
}

}  // namespace platform
