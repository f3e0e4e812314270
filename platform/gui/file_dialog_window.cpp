/*
 * Runs a modal wx file dialog from a request written in the Windows manner. The request's flags
 * become the dialog's style, its filter a wx wildcard and its folder a POSIX path; after OK the
 * chosen paths and the filter number go back the other way. The result is written only when the
 * user confirms.
 */
#include "platform/gui/file_dialog_window.h"

#include <wx/filedlg.h>

#include <algorithm>

#include "platform/base/path_map.h"
#include "platform/gui/window_binding.h"

namespace platform {

namespace {

long StyleOf(const FileDialogRequest& request) {
  // An open dialog drops the overwrite prompt, and a save dialog drops must-exist and multiple
  // selection, whatever the flags say.
  long style = request.save ? wxFD_SAVE : wxFD_OPEN;
  if (request.save && (request.flags & OFN_OVERWRITEPROMPT)) style |= wxFD_OVERWRITE_PROMPT;
  if (!request.save && (request.flags & OFN_FILEMUSTEXIST)) style |= wxFD_FILE_MUST_EXIST;
  if (!request.save && (request.flags & OFN_ALLOWMULTISELECT)) style |= wxFD_MULTIPLE;
  return style;
}

}  // namespace

std::string WxWildcard(std::string_view filter) {
  std::string wildcard;
  for (const FileFilter& entry : ParseFileFilter(filter)) {
    std::string patterns;
    for (const std::string& pattern : entry.patterns) patterns += (patterns.empty() ? "" : ";") + pattern;
    wildcard += (wildcard.empty() ? "" : "|") + entry.description + "|" + patterns;
  }
  return wildcard;
}

bool ShowFileDialog(const FileDialogRequest& request, FileDialogResult& result) {
  const std::string wildcard = WxWildcard(request.filter);
  const std::string initialFolder = request.initialFolder.empty() ? std::string() : ToPosixPath(request.initialFolder);
  wxFileDialog dialog(WindowFromHandle(request.owner), wxString::FromUTF8(request.title),
                      wxString::FromUTF8(initialFolder), wxString::FromUTF8(request.fileName),
                      wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wxString::FromUTF8(wildcard),
                      StyleOf(request));
  // The request counts filters from 1 and wx from 0: 3 becomes 2, and 0 or less picks the first.
  if (!wildcard.empty()) dialog.SetFilterIndex(std::max(request.filterIndex, 1) - 1);
  if (dialog.ShowModal() != wxID_OK) return false;

  wxArrayString chosen;
  if (request.flags & OFN_ALLOWMULTISELECT) {
    dialog.GetPaths(chosen);
  } else {
    chosen.Add(dialog.GetPath());
  }
  result.paths.clear();
  for (const wxString& path : chosen) {
    std::string posix = path.utf8_string();
    // The extension is settled on the POSIX path, before it goes back to Windows form.
    if (request.save) posix = WithDefaultExtension(posix, request.defaultExtension);
    result.paths.push_back(ToWindowsPath(posix));
  }
  result.filterIndex = dialog.GetFilterIndex() + 1;
  return !result.paths.empty();
}

}  // namespace platform
