#pragma once
// The page frame of the options sheet as a window: button face, the caption bar when shown, and
// the message when no page is shown. The pages are its children. Main thread.
#include <wx/panel.h>

#include "controls/page_frame.h"

namespace harrowg9 {

class PageFrameWindow : public wxPanel, public CPropPageFrameDefault {
 public:
  PageFrameWindow(wxWindow* parent, int id);

 protected:
  void InvalidateArea(const platform::RECT& area) override;
  platform::RECT ClientRect() const override;

 private:
  void OnPaint(wxPaintEvent& event);
  void PaintCaption(wxDC& dc, const platform::RECT& area);
  void PaintMessage(wxDC& dc, const platform::RECT& area);
};

}  // namespace harrowg9
