#pragma once
// The print preview window: a row of commands (Print..., Next Page, Prev Page, Two Page / One
// Page, Zoom In, Zoom Out, Close) with the page description, over the sheets of the pages shown
// on a grey ground. Keys: Page Down / Page Up move through the pages, + and - zoom, the arrows,
// Home and End scroll a zoomed page, Escape closes, the buttons' letters with Alt.
#include <wx/bitmap.h>
#include <wx/dialog.h>

#include <map>

#include "harrowg9/printing/print_preview.h"

class wxButton;
class wxStaticText;
class wxScrolledWindow;

namespace harrowg9 {

class PrintPreviewDialog : public wxDialog {
 public:
  PrintPreviewDialog(wxWindow* parent, PrintPreview& preview);

  // How the window ended: Print chosen, or closed.
  PrintPreviewEnd Ending() const { return ending_; }

 private:
  // The commands and the page description after a change of page, pages shown or zoom.
  void Follow();
  // The scrolled area to the sheets' size, redrawn.
  void FitSheets();
  void OnKey(wxKeyEvent& event);
  void PaintSheets();
  wxSize SheetSize() const;
  const wxBitmap& Sheet(unsigned page, wxSize size);

  PrintPreview& preview_;
  PrintPreviewEnd ending_ = PrintPreviewEnd::Closed;
  wxButton* next_ = nullptr;
  wxButton* previous_ = nullptr;
  wxButton* twoPages_ = nullptr;
  wxButton* onePage_ = nullptr;
  wxButton* zoomIn_ = nullptr;
  wxButton* zoomOut_ = nullptr;
  wxStaticText* description_ = nullptr;
  wxScrolledWindow* canvas_ = nullptr;
  wxSize cachedSize_;
  std::map<unsigned, wxBitmap> sheets_;  // at cachedSize_
};

}  // namespace harrowg9
