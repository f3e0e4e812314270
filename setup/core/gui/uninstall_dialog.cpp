/*
 * Builds the modal uninstall dialog and runs the removal on a second thread while the dialog's
 * event loop goes on. The worker changes no control itself: status texts and the final result go
 * through CallAfter, which queues them for the main thread. The thread object doubles as the
 * state, since being joinable means that a removal was started.
 */
#include "setup/core/gui/uninstall_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <thread>

#include "platform/base/display_path.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace setup {
namespace {

struct StaticText {
  int id;
  const char* text;
  platform::DialogRect rect;
};

// Rectangles are left, top, width and height in the units of the 302 by 163 client area: 7 + 288 =
// 295 leaves a margin of 7 on the right.
constexpr StaticText kTexts[] = {
    {1002, "Harrowgleam will be uninstalled from the following folder:", {7, 7, 288, 9}},
    {1005, "The Harrowgleam Uninstall will:", {7, 38, 288, 9}},
    {1006, "*  Remove Harrowgleam Program files and folders.", {14, 50, 281, 9}},
    {1014, "*  Remove Harrowgleam from the Desktop.", {14, 61, 281, 9}},
    {1015, "*  Remove Harrowgleam from the Registry.", {14, 72, 281, 9}},
    {-1, "*  Remove Harrowgleam from the Start Menu.", {14, 83, 281, 9}},
    {1016, "*  Remove Scheduler.", {14, 94, 281, 9}},
};

}  // namespace

int RunUninstallDialog(const RemovalOptions& options) {
  wxDialog dialog(nullptr, platform::WxIdFromDesigned(kUninstallDialogId), kUninstallCaption);
  platform::SetDesignedClientSize(dialog, 302, 163);
  // The dialog owns its child controls and deletes them, so nothing here frees them.
  for (const StaticText& text : kTexts)
    platform::PlaceControl(dialog, *new wxStaticText(&dialog, platform::WxIdFromDesigned(text.id), text.text), text.rect);
  auto* folder = new wxTextCtrl(&dialog, platform::WxIdFromDesigned(kFolderEditId),
                                wxString::FromUTF8(platform::ToDisplayPath(options.installFolder)), wxDefaultPosition,
                                wxDefaultSize, wxTE_READONLY);
  platform::PlaceControl(dialog, *folder, {7, 19, 288, 13});
  platform::PlaceControl(dialog, *new wxStaticLine(&dialog, wxID_ANY), {7, 110, 288, 1});
  auto* status = new wxStaticText(&dialog, platform::WxIdFromDesigned(kStatusLineId), "");
  platform::PlaceControl(dialog, *status, {7, 116, 288, 9});
  auto* uninstall = new wxButton(&dialog, platform::WxIdFromDesigned(platform::IDOK), "&UnInstall");
  auto* cancel = new wxButton(&dialog, platform::WxIdFromDesigned(platform::IDCANCEL), "&Cancel");
  platform::PlaceControl(dialog, *uninstall, {180, 140, 55, 15});
  platform::PlaceControl(dialog, *cancel, {240, 140, 55, 15});
  // Escape now acts as a click on Cancel and takes the same path through the button handler.
  dialog.SetEscapeId(cancel->GetId());
  dialog.SetAffirmativeId(uninstall->GetId());
  uninstall->SetDefault();
  uninstall->SetFocus();

  std::thread removal;
  // After the first start removal stays joinable until the join below, so a second IDOK event
  // falls through to Skip. Assigning to a joinable std::thread would terminate the process.
  dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
    const int id = platform::DesignedIdFromWx(event.GetId());
    if (id == platform::IDCANCEL) {
      dialog.EndModal(platform::IDCANCEL);
    } else if (id == platform::IDOK && !removal.joinable()) {
      // The removal waits for programs to quit: it runs beside the dialog, which keeps drawing.
      uninstall->Disable();
      // The IDCANCEL branch doesn't look at the thread, so the disabled button is what keeps a
      // click from ending the dialog during the removal.
      cancel->Disable();
      removal = std::thread([&dialog, status, options] {
        const RemovalResult result = RunRemoval(options, [&dialog, status](const std::string& text) {
          // The text is captured by value because this runs later, when the callback's argument
          // may be gone.
          dialog.CallAfter([status, text] { status->SetLabel(wxString::FromUTF8(text)); });
        });
        dialog.CallAfter([&dialog, result] {
          // An empty message shows no box. A failed item or a refusal changes only the icon: the
          // dialog still ends with IDOK, so callers can't read failure from the return value.
          if (!result.message.empty())
            platform::MessageBox(0, result.message, kUninstallCaption,
                                 result.failed.empty() && !result.refused ? platform::MB_OK | platform::MB_ICONINFORMATION
                                                                          : platform::MB_OK | platform::MB_ICONEXCLAMATION);
          dialog.EndModal(platform::IDOK);
        });
      });
    } else {
      event.Skip();
    }
  });
  // Closing the window while the removal runs would leave it half done.
  dialog.Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    if (removal.joinable()) event.Veto(); else dialog.EndModal(platform::IDCANCEL);
  });
  const int answer = dialog.ShowModal();
  // Destroying a joinable std::thread terminates the process, and the worker refers to dialog, so
  // it must finish before either goes out of scope.
  if (removal.joinable()) removal.join();
  return answer == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
}

}  // namespace setup
