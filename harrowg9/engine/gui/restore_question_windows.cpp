/*
 * Wraps the two restore dialogs as callbacks, each building its dialog on the main thread and
 * writing the modal result into the caller's answer. The callback's own return value comes from
 * RunOnMainThreadServing and is separate from that answer.
 */
#include "harrowg9/engine/gui/restore_question_windows.h"

#include "harrowg9/engine/gui/extract_decrypt_dialog.h"
#include "harrowg9/engine/gui/overwrite_confirm_dialog.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {

RestoreQuestions MakeRestoreQuestionWindows() {
  RestoreQuestions questions;
  questions.overwrite = [](const OverwriteQuestion& question, int& answer) {
    return platform::RunOnMainThreadServing([&] {
      COvrConfirmDlg dialog(question.existingPath, question.entry, platform::WindowFromHandle(question.owner));
      dialog.CentreOnScreen();
      answer = dialog.ShowModal();
    });
  };
  questions.code = [](const CodeQuestion& question, CodeAnswer& answer) {
    return platform::RunOnMainThreadServing([&] {
      CExtractDecrypt dialog(platform::WindowFromHandle(question.owner));
      dialog.m_strPrompt = question.prompt;
      dialog.CentreOnScreen();
      answer.button = dialog.ShowModal();
      // Copied whichever button was pressed; after a skip it is still the untouched initial
      // string.
      answer.code = dialog.m_strCode;
    });
  };
  return questions;
}

}  // namespace harrowg9
