#pragma once
// The preview pane as the main frame's preview hosting drives it: the tab, the frame's one view
// and its tool bars and status bar. The GUI front end gives the pane's windows; tests give a
// recording stand-in.
#include <memory>
#include <string>

#include "controls/toolbar_layouts.h"
#include "harrowg9/preview/hex_document.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// The views the preview frame holds, one at a time.
enum class PreviewViewClass { None, General, Sheet, Hex };

class PreviewWindows {
 public:
  virtual ~PreviewWindows() = default;
  // The "Preview Window" tab to the front.
  virtual void SelectPreviewTab() = 0;
  // The frame's view replaced by a new one of the class; false leaves the frame without a view.
  virtual bool ReplaceView(PreviewViewClass view) = 0;
  virtual PreviewViewClass CurrentView() const = 0;
  // The current general or sheet view opens the file with its type code; false when it cannot
  // show it.
  virtual bool OpenFile(const std::string& path, int typeCode) = 0;
  // The type code the current view's record keeps; 0 without one.
  virtual int ShownTypeCode() const = 0;
  // The hex view shows the document (kept by the caller while shown).
  virtual void ShowHexDocument(const CHarrowgleamDoc& document) = 0;
  // One tool bar band shown, the others hidden.
  virtual void ShowToolBar(PreviewToolbar band) = 0;
  // The frame laid out again to its client size and its view shown.
  virtual void RelayoutFrame() = 0;
  // The keyboard focus back to the file list.
  virtual void FocusFileList() = 0;
  // The status icon goes, the frame and the add-on viewer's window are hidden.
  virtual void HidePreview() = 0;
  virtual void ShowStatusBar(bool shown) = 0;
  // The main frame's own tool bar shown or not, and the frame laid out again.
  virtual void ShowProgramToolBar(bool shown) = 0;
  // The routed commands of the shown view (font size, find).
  virtual bool ViewCommandEnabled(platform::UINT id) const = 0;
  virtual void RunViewCommand(platform::UINT id) = 0;
};

}  // namespace harrowg9
