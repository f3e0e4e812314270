/*
 * Draws the tool bar's pictures in code and puts the buttons on the frame. ToolBarCommands sets
 * the order for both steps: picture n of the strip belongs to command n, so a new command needs
 * its place in that list and a case in DrawPicture. Each button has its command's menu id, so the
 * frame's menu and update handlers serve it as well.
 */
#include "hgmsche/core/gui/scheduler_tool_bar.h"

#include <wx/dcmemory.h>
#include <wx/toolbar.h>

#include "common/resource_strings.h"
#include "hgmsche/core/gui/schedule_menus.h"
#include "hgmsche/core/scheduler_messages.h"

namespace hgmsche {

namespace {

constexpr int kImageSize = 16;
constexpr int kToolBarId = 0xE800;
// The key colour of the mask: a picture that used it would get holes there.
const wxColour kTransparent(255, 0, 255);

// A menu caption as a button's tip: no mnemonic, no trailing dots.
wxString TipOf(int command) {
  // The command id is also the id of its caption string. A caption "&Add..." would give the tip
  // "Add".
  wxString text = wxString::FromUTF8(LoadResString(static_cast<platform::UINT>(command)));
  text.Replace("&", "");
  if (text.EndsWith("...")) text.RemoveLast(3);
  return text;
}

// Coordinates are relative to one 16-pixel cell, because the caller moves the origin. A command
// without a case leaves its cell transparent.
void DrawPicture(wxDC& dc, int command) {
  const wxPen ink(wxColour(40, 40, 40), 1);
  dc.SetPen(ink);
  dc.SetBrush(*wxWHITE_BRUSH);
  switch (command) {
    case ID_SCHED_CUT:
      dc.DrawLine(4, 1, 11, 10);
      dc.DrawLine(11, 1, 4, 10);
      dc.DrawCircle(4, 12, 2);
      dc.DrawCircle(11, 12, 2);
      break;
    case ID_SCHED_COPY:
      dc.DrawRectangle(1, 1, 9, 11);
      dc.DrawRectangle(6, 4, 9, 11);
      break;
    case ID_SCHED_PASTE:
      dc.SetBrush(wxBrush(wxColour(190, 150, 90)));
      dc.DrawRectangle(2, 2, 12, 13);
      dc.SetBrush(*wxWHITE_BRUSH);
      dc.DrawRectangle(5, 5, 9, 10);
      dc.DrawRectangle(5, 1, 6, 3);
      break;
    case ID_SCHED_ADD:
      dc.SetPen(wxPen(wxColour(30, 130, 50), 3));
      dc.DrawLine(8, 2, 8, 14);
      dc.DrawLine(2, 8, 14, 8);
      break;
    case ID_SCHED_REMOVE:
      dc.SetPen(wxPen(wxColour(190, 30, 30), 3));
      dc.DrawLine(3, 3, 13, 13);
      dc.DrawLine(13, 3, 3, 13);
      break;
    case ID_SCHED_PROPERTIES:
      dc.DrawRectangle(2, 1, 12, 14);
      for (int y = 4; y <= 11; y += 3) dc.DrawLine(4, y, 12, y);
      break;
    case ID_SCHED_RESUME: {
      dc.SetBrush(wxBrush(wxColour(60, 170, 80)));
      const wxPoint triangle[] = {{4, 2}, {13, 8}, {4, 14}};
      dc.DrawPolygon(3, triangle);
      break;
    }
    case ID_SCHED_PAUSE:
      dc.SetBrush(wxBrush(wxColour(90, 90, 200)));
      dc.DrawRectangle(3, 2, 4, 12);
      dc.DrawRectangle(9, 2, 4, 12);
      break;
    case ID_SCHED_HELP_CONTENTS:
      dc.SetBrush(wxBrush(wxColour(240, 200, 60)));
      dc.DrawCircle(8, 8, 7);
      dc.SetFont(wxFontInfo(8).Bold());
      dc.DrawLabel("?", wxRect(0, 0, kImageSize, kImageSize), wxALIGN_CENTER);
      break;
  }
}

}  // namespace

const std::vector<int>& ToolBarCommands() {
  static const std::vector<int> commands{ID_SCHED_CUT,        ID_SCHED_COPY,   ID_SCHED_PASTE,
                                         ID_SCHED_ADD,        ID_SCHED_REMOVE, ID_SCHED_PROPERTIES,
                                         ID_SCHED_RESUME,     ID_SCHED_PAUSE,  ID_SCHED_HELP_CONTENTS};
  return commands;
}

wxBitmap MakeToolBarStrip() {
  const std::vector<int>& commands = ToolBarCommands();
  // Nine commands make a strip of 144 by 16 pixels.
  wxBitmap strip(kImageSize * static_cast<int>(commands.size()), kImageSize, 24);
  wxMemoryDC dc(strip);
  dc.SetBackground(wxBrush(kTransparent));
  dc.Clear();
  for (std::size_t index = 0; index < commands.size(); ++index) {
    // For index 3 the origin is x 48, so a point drawn at x 8 lands on 56.
    dc.SetDeviceOrigin(static_cast<int>(index) * kImageSize, 0);
    DrawPicture(dc, commands[index]);
  }
  // The bitmap must be released from the context before others read it.
  dc.SelectObject(wxNullBitmap);
  return strip;
}

void CreateSchedulerToolBar(wxFrame& frame) {
  wxToolBar* toolBar = frame.CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL, MenuId(kToolBarId));
  toolBar->SetToolBitmapSize(wxSize(kImageSize, kImageSize));
  const wxBitmap strip = MakeToolBarStrip();
  const std::vector<int>& commands = ToolBarCommands();
  for (std::size_t index = 0; index < commands.size(); ++index) {
    wxBitmap image = strip.GetSubBitmap(wxRect(static_cast<int>(index) * kImageSize, 0, kImageSize, kImageSize));
    // The bitmap takes ownership of the mask.
    image.SetMask(new wxMask(image, kTransparent));
    // Gaps part the clipboard, the editing, the scheduler and the help buttons.
    if (index == 3 || index == 6 || index == 8) toolBar->AddSeparator();
    toolBar->AddTool(MenuId(commands[index]), TipOf(commands[index]), image, TipOf(commands[index]));
  }
  // Needed after the last tool is added; wx lays out the bar only then.
  toolBar->Realize();
}

}  // namespace hgmsche
