/*
 * Registers the callback that asks for an entry's code in a dialog on the main thread. The button
 * and the code are copied out whichever button ended it, so the caller must check the button
 * first.
 */
#include "harrowg9/views/gui/entry_code_question.h"

#include "harrowg9/engine/gui/extract_decrypt_dialog.h"
#include "harrowg9/views/listed_entry_extract.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {

void InstallEntryCodeQuestion() {
  SetEntryCodeQuestion([](const std::string& prompt, platform::HWND owner, EntryCodeAnswer& answer) {
    return platform::RunOnMainThreadServing([&] {
      CExtractDecrypt dialog(platform::WindowFromHandle(owner));
      dialog.m_strPrompt = prompt;
      dialog.CentreOnScreen();
      answer.button = dialog.ShowModal();
      answer.code = dialog.m_strCode;
    });
  });
}

}  // namespace harrowg9
