#pragma once
// The program's help and its maker's web pages. The help is one HTML page, "hgm.html", beside
// the installed programs; each topic is an anchor named after its context number. Pages open in
// the desktop's browser through the shell launcher.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

// The help page: in the installed folder ("Installed Path"), else beside the running program.
std::string HelpFilePath();

// "Help Contents": the help page from its top; a missing page is told to the user.
void OpenHelpContents(platform::HWND owner);

// The topic of a page or dialog: the help page at the anchor of the id's low 16 bits.
void ShowContextHelp(platform::UINT helpId);

// A topic of the program's readme (0 the welcome page, 1 the order information), which the help
// page holds at the anchor "readme-<topic>"; a missing page is told to the user.
void OpenReadmeTopic(platform::HWND owner, int topic);

// The address a web-link command opens ("" for any other command): the support, home, sign-on
// and update pages; the update page carries the product prefix, version, build and language.
std::string WebLinkAddress(platform::UINT command);

// Opens the command's page; false when it is no web link or nothing could be started.
bool OpenWebLink(platform::UINT command);

}  // namespace harrowg9
