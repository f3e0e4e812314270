/*
 * Opens the local help page and the web pages through the shell launcher. The help functions share
 * one path lookup and check that the file exists before launching; those that jump to a topic
 * first turn the path into a file address, because an anchor needs one. Web commands are mapped to
 * an address first, and an empty address means there is nothing to open.
 */
#include "harrowg9/shell/help_and_web_links.h"

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "platform/base/display_path.h"
#include "platform/base/path_map.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_execute.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr char kHelpFileName[] = "hgm.html";
// Page names are appended directly, so the closing slash must stay.
constexpr char kSiteAddress[] = "https://www.harrowgleam.example/";
constexpr char kSignOnAddress[] = "https://backup.harrowgleam.example/signon";
constexpr char kProductPrefix[] = "hgm";
constexpr char kLanguage[] = "eng";
constexpr platform::UINT kBuildText = 43401;
constexpr platform::UINT kVersionText = 43403;

// A local path as the path part of a file address: bytes outside the unreserved set and "/"
// are percent-encoded, so blanks and "#" in folder names stay part of the path.
std::string FileAddressOf(const std::string& posixPath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address = "file://";
  // The bytes are read as unsigned: a negative char would make the shift below index outside kHex.
  for (const unsigned char c : posixPath) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      address += static_cast<char>(c);
    } else {
      // One byte becomes two hex digits, high half first: a blank (0x20) gives "%20" and "#"
      // (0x23) gives "%23".
      address += '%';
      address += kHex[c >> 4];
      address += kHex[c & 0xF];
    }
  }
  return address;
}

// Also reached when the page exists but could not be launched, hence "Cannot open" rather than
// "not found".
void ReportMissingHelp(platform::HWND owner, const std::string& path) {
  const std::string text = "Cannot open the help " + path;
  WriteProgramLog(text);
  platform::MessageBox(owner, text, LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

}  // namespace

std::string HelpFilePath() {
  const std::string folder = !InstalledPath.empty() ? InstalledPath : platform::ToWindowsPath(platform::RunningProgramFolder());
  return JoinPath(folder, kHelpFileName);
}

void OpenHelpContents(platform::HWND owner) {
  const std::string path = HelpFilePath();
  if (GetPathKind(path) == PATH_FILE && platform::ShellExecute(owner, "open", path)) return;
  ReportMissingHelp(owner, path);
}

void OpenReadmeTopic(platform::HWND owner, int topic) {
  const std::string path = HelpFilePath();
  // The anchor is added after encoding, since its "#" would otherwise become "%23". Topic 1 ends
  // the address with "hgm.html#readme-1".
  if (GetPathKind(path) == PATH_FILE &&
      platform::ShellExecute(owner, "open", FileAddressOf(platform::ToPosixPath(path)) + "#readme-" + std::to_string(topic)))
    return;
  ReportMissingHelp(owner, path);
}

void ShowContextHelp(platform::UINT helpId) {
  const std::string path = HelpFilePath();
  // Unlike the other two openers, a missing page is only logged here, with no message box.
  if (GetPathKind(path) != PATH_FILE) {
    WriteProgramLog("No help page at " + platform::ToDisplayPath(path));
    return;
  }
  // The mask drops the high bits: 0x20065 becomes 0x65, giving the anchor "#101".
  platform::ShellExecute(0, "open", FileAddressOf(platform::ToPosixPath(path)) + "#" + std::to_string(helpId & 0xFFFF));
}

std::string WebLinkAddress(platform::UINT command) {
  switch (command) {
    case ID_SUPPORT_PAGE: return std::string(kSiteAddress) + "support";
    case ID_HOME_PAGE: return kSiteAddress;
    case ID_SIGN_ON: return kSignOnAddress;
    case ID_CHECK_UPDATE:
      return std::string(kSiteAddress) + "update?app=" + kProductPrefix + "&ver=" + LoadResString(kVersionText) +
             "&build=" + LoadResString(kBuildText) + "&lang=" + kLanguage;
    default: return {};
  }
}

bool OpenWebLink(platform::UINT command) {
  const std::string address = WebLinkAddress(command);
  // The empty check comes first, so a command that is no web link never reaches the launcher.
  return !address.empty() && platform::ShellExecute(0, "open", address) != platform::FALSE;
}

}  // namespace harrowg9
