#pragma once
// The main frame's preview hosting: which view shows a file (a sheet view for the spreadsheet
// codes, the general view for the rest) with the hex dump every file falls back to, the tool bar
// that fits the file's type code, the size limit, and the preview options and commands the
// frame routes to the shown view. The windows are reached through PreviewWindows.
#include <cstdint>
#include <memory>
#include <string>

#include "harrowg9/preview/hex_document.h"
#include "harrowg9/preview/preview_windows.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// The tool bar a type code shows; false for a code that shows none.
bool PreviewToolBarForType(int typeCode, PreviewToolbar& band);
// A path into a fixed field of the viewer settings block, cut to fit and NUL-terminated.
void CopyViewerPath(char* field, std::size_t size, const std::string& path);
// Whether a file of this size is above the limit (the whole 64-bit size compared).
bool IsAbovePreviewLimit(std::uint64_t size, bool limitOn, long long limitBytes);

class PreviewHosting {
 public:
  PreviewHosting() = default;
  PreviewHosting(const PreviewHosting&) = delete;
  PreviewHosting& operator=(const PreviewHosting&) = delete;

  // The pane's windows once they exist; null: none (nothing is shown).
  void SetWindows(PreviewWindows* windows) { windows_ = windows; }
  PreviewWindows* Windows() const { return windows_; }

  // Shows the file: hexFlag set as a hex dump, else by its type code with the hex fallback.
  void PreviewFile(const std::string& path, int typeCode, bool hexFlag);
  // The file as a hex dump; false when it cannot be opened for reading.
  bool OpenPreviewAsHex(const std::string& path);
  // The tool bar of the type code the current view keeps.
  void RelayoutPreviewChild();
  void ClosePreviewWindows();
  // Shows the file the viewer settings block names again with its type code, or closes the
  // preview when the file is gone (ID_PREVIEW_SET_FILE).
  void Refresh();
  // The file list's call: the file's type code found, then shown as Refresh shows it.
  void SetPreviewFile(const std::string& path);

  const std::string& CurrentPreviewPath() const { return currentPath_; }
  const CHarrowgleamDoc* CurrentDocument() const { return document_.get(); }

  // The preview commands of the frame's command table; false for an id they do not hold.
  static bool IsPreviewCommand(platform::UINT id);
  bool IsCommandEnabled(platform::UINT id) const;
  bool IsCommandChecked(platform::UINT id) const;
  void OnCommand(platform::UINT id);

 private:
  PreviewWindows* windows_ = nullptr;
  std::unique_ptr<CHarrowgleamDoc> document_;
  std::string currentPath_;
};

}  // namespace harrowg9
