/*
 * Pairs the template id of an option page with the function that builds its window and passes the
 * pairs one after another to OptionPageWindows::Register. The table is local to the function, so
 * adding a page here means adding its row.
 */
#include "harrowg9/dialogs/gui/option_page_windows.h"

#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

void InstallOptionPageWindows() {
  // The factories take the page by its base class, so the compiler cannot notice an id set beside
  // the wrong one.
  const struct {
    platform::UINT templateId;
    OptionPageWindows::Factory factory;
  } factories[] = {
      {10, MakeCompressPageWindow},
      {12, MakeCompressFilterPageWindow},
      {30376, MakeDateFilterPageWindow},
      {30355, MakeAdvancedPageWindow},
      {30356, MakeFolderPageWindow},
      {30000, MakeOverwritePageWindow},
      {30347, MakeRemovableMediaPageWindow},
      {30358, MakeLogPageWindow},
      {30400, MakeNotificationPageWindow},
      {30342, MakeCdPageWindow},
      {30350, MakeFtpLoginPageWindow},
      {30351, MakeFirewallPageWindow},
      {30352, MakeTransferPageWindow},
      {30353, MakeConnectionPageWindow},
      {30354, MakeOnlinePageWindow},
      {30366, MakeRestorePageWindow},
      {26, MakeExtractPageWindow},
      {27, MakeSetupPageWindow},
      {28, MakePreviewPageWindow},
  };
  for (const auto& entry : factories) OptionPageWindows::Register(entry.templateId, entry.factory);
}

}  // namespace harrowg9
