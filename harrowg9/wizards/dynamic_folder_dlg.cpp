/*
 * Holds the choice of a special folder token, leaving the window to one runner shared by all
 * instances of the dialog. DoModal calls that runner, and OnOK refuses an empty choice.
 */
#include "harrowg9/wizards/dynamic_folder_dlg.h"

#include <utility>

#include "common/resource_strings.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kSelectFolderText = 44107;

CDynamicFolderDlg::Runner& DynamicFolderRunner() {
  // Built on first use, so a runner can be installed during static initialisation of another
  // source file.
  static CDynamicFolderDlg::Runner runner;
  return runner;
}

}  // namespace

const std::vector<std::string>& CDynamicFolderDlg::Tokens() {
  // The first entry is spelled exactly like kSystemStateToken of the sources page, and the two
  // must stay equal to be recognised as the same item.
  static const std::vector<std::string> tokens = {
      "<SYSTEMSTATE>",       "<COMMON_DESKTOPDIRECTORY>", "<COMMON_STARTMENU>", "<COMMON_STARTUP>",
      "<RECENT>",            "<COMMON_SENDTO>",           "<DESKTOPDIRECTORY>", "<STARTMENU>",
      "<STARTUP>",           "<PROGRAM_FILES>",           "<COMMON_FILES>",     "<DOCUMENTS>",
      "<COMMON_DOCUMENTS>",  "<FAVORITES>",               "<COMMON_FAVORITES>", "<PICTURES>",
      "<MUSIC>",             "<VIDEO>",                   "<COMMON_PICTURES>",  "<COMMON_MUSIC>",
      "<COMMON_VIDEO>",      "<SYSTEM>",                  "<WINDOWS>",          "<LOCAL_OUTLOOK_EXPRESS>",
      "<OUTLOOK_EXPRESS>",   "<LOCAL_WINDOWS_MAIL>",      "<WINDOWS_MAIL>",     "<CONTACTS>",
      "<LOCAL_OUTLOOK>",     "<OUTLOOK>",                 "<FONTS>",            "<APPDATA>",
      "<COMMON_APPDATA>",
  };
  return tokens;
}

int CDynamicFolderDlg::DoModal() {
  // Works on a copy, so replacing the runner while the dialog is open does not destroy the
  // function being executed.
  const Runner runner = DynamicFolderRunner();
  return runner ? runner(*this) : -1;
}

bool CDynamicFolderDlg::OnOK() {
  if (!m_strFolder.empty()) return true;
  platform::MessageBox(parent_, LoadResString(kSelectFolderText), LoadResString(kApplicationTitle),
                       platform::MB_OK | platform::MB_ICONERROR);
  return false;
}

CDynamicFolderDlg::Runner CDynamicFolderDlg::SetRunner(Runner runner) {
  // The caller can keep the returned runner and install it again later; an empty one puts DoModal
  // back to answering -1.
  return std::exchange(DynamicFolderRunner(), std::move(runner));
}

}  // namespace harrowg9
