#include "hgmsche/core/gui/cal_edit.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace hgmsche {

namespace {

// The height the text takes wrapped at the width, words kept whole where they fit a line.
int WrappedHeight(wxDC& dc, const wxString& text, int width) {
  int lines = 1;
  int lineWidth = 0;
  const int space = dc.GetTextExtent(" ").x;
  wxString word;
  const auto place = [&] {
    if (word.empty()) return;
    const int wordWidth = dc.GetTextExtent(word).x;
    if (lineWidth > 0 && lineWidth + space + wordWidth > width) {
      ++lines;
      lineWidth = 0;
    }
    lineWidth += (lineWidth > 0 ? space : 0) + wordWidth;
    lines += lineWidth / std::max(1, width);
    lineWidth %= std::max(1, width);
    word.clear();
  };
  for (const wxUniChar c : text) {
    if (c == ' ') {
      place();
    } else {
      word += c;
    }
  }
  place();
  return lines * dc.GetCharHeight();
}

// The box's font, made smaller (down to 7 points) until the text fits the box; a text that does
// not fit even then scrolls.
wxFont FittingFont(wxTextCtrl& box, const wxString& text) {
  constexpr int kSmallestPoints = 7;
  // Measured bold, the wider face, with room for the box's margins.
  wxFont font = box.GetFont();
  const wxSize room = box.GetClientSize() - wxSize(8, 4);
  wxClientDC dc(&box);
  for (; font.GetPointSize() > kSmallestPoints; font.SetPointSize(font.GetPointSize() - 1)) {
    dc.SetFont(font.Bold());
    if (WrappedHeight(dc, text, room.x) <= room.y) break;
  }
  return font;
}

}  // namespace

CCalEdit::CCalEdit(wxWindow* parent, const wxRect& place)
    : wxTextCtrl(parent, wxID_ANY, wxString(), place.GetPosition(), place.GetSize(),
                 wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxBORDER_NONE) {
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  SetForegroundColour(*wxBLACK);
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
    event.Skip();
    ScrollLines(event.GetWheelRotation() < 0 ? 1 : -1);
  });
}

void CCalEdit::SetRtfText(const std::vector<PromptRun>& runs) {
  Clear();
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  const wxFont plain = FittingFont(*this, wxString::FromUTF8(PlainPromptText(runs)));
  SetFont(plain);
  for (const PromptRun& run : runs) {
    SetDefaultStyle(wxTextAttr(*wxBLACK, wxNullColour, run.bold ? plain.Bold() : plain));
    AppendText(wxString::FromUTF8(run.text));
  }
  ShowPosition(0);
}

}  // namespace hgmsche
