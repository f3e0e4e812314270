/*
 * Asks the user what to do about a taken task name and turns the answer into one of the import's
 * result codes. Anything other than a clear choice of replacing or keeping both ends as a cancel.
 */
#include "harrowg9/taskimport/import_conflict.h"

#include "common/resource_strings.h"
#include "controls/task_dialog_client.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kTitleText = 41833;
constexpr platform::UINT kInstructionText = 43984;
constexpr platform::UINT kContentText = 43985;
constexpr platform::UINT kReplaceText = 43986;
constexpr platform::UINT kKeepBothText = 43987;
// Own button numbers, kept apart from the standard ones such as IDCANCEL, so the answer can be
// told by number alone.
constexpr int kReplaceButton = 100;
constexpr int kKeepBothButton = 101;

}  // namespace

int AskImportConflict(const std::string& proposedName) {
  CXTaskDialogMFCClient dialog;
  dialog.SetWindowTitle(LoadResString(kTitleText));
  dialog.SetMainInstruction(LoadResString(kInstructionText), 0);
  dialog.SetContent(LoadResString(kContentText));
  dialog.SetButtons({{kReplaceButton, LoadResString(kReplaceText)},
                     {kKeepBothButton, FormatResourceString(kKeepBothText, proposedName.c_str())}},
                    0);
  dialog.SetDefaultButton(platform::IDOK);
  dialog.SetCommonButtons(platform::TDCBF_CANCEL_BUTTON);
  dialog.ModifyFlags(0, platform::TDF_USE_COMMAND_LINKS | platform::TDF_ALLOW_DIALOG_CANCELLATION |
                            platform::TDF_POSITION_RELATIVE_TO_WINDOW);
  // Nobody to answer: the import does not go on.
  platform::TaskDialogResult cancelled;
  cancelled.button = platform::IDCANCEL;
  dialog.SetUnattendedAnswer(cancelled);
  // A dialog that could not be shown counts as a cancel, so no task is replaced without an answer.
  if (dialog.DoModalNative() != platform::S_OK) return kImportCancel;
  switch (dialog.GetButtonClicked()) {
    case kReplaceButton: return kImportReplace;
    case kKeepBothButton: return kImportKeepBoth;
    // The Cancel button, and closing the dialog, arrive here.
    default: return kImportCancel;
  }
}

}  // namespace harrowg9
