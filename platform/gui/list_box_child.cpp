/*
 * Serves a Windows-style list box with a wx list box, through a handler for each message. Every
 * line is kept twice: as it was given, for the count, length and text messages, and with its tabs
 * turned into spaces, for the control to show. While redraw is off the shown form waits in a
 * separate list and goes into the control in one step when redraw returns. The child follows its
 * parent's size.
 */
#include "platform/gui/list_box_child.h"

#include <wx/listbox.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/list_box_window.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace platform {

namespace {

constexpr int kDialogUnitsPerCharacter = 4;
constexpr int kDefaultTabCharacters = 8;
constexpr int kFontPoints = 10;

class ListBoxChild : public wxListBox {
 public:
  ListBoxChild(wxWindow* parent, int id)
      : wxListBox(parent, id, wxDefaultPosition, parent->GetClientSize(), 0, nullptr,
                  wxLB_SINGLE | wxLB_HSCROLL | wxLB_ALWAYS_SB) {
    SetFont(wxFont(wxFontInfo(kFontPoints).Family(wxFONTFAMILY_TELETYPE)));
    parent->Bind(wxEVT_SIZE, &ListBoxChild::OnParentSize, this);
  }
  // The parent can outlive the child, so its size events must stop coming here.
  ~ListBoxChild() override { GetParent()->Unbind(wxEVT_SIZE, &ListBoxChild::OnParentSize, this); }

  // Returns the new line's index, counting lines not yet shown; a null line is stored as an empty
  // one.
  LRESULT AddLine(const char* line) {
    lines_.emplace_back(line != nullptr ? line : "");
    const wxString shown = Shown(lines_.back());
    if (redrawOff_) {
      pending_.Add(shown);
    } else {
      Append(shown);
    }
    return static_cast<LRESULT>(lines_.size() - 1);
  }

  // Waiting lines go too, or they would appear when redraw comes back on.
  void Reset() {
    lines_.clear();
    pending_.Clear();
    Clear();
  }

  // Lines added while drawing is off go in at once when it comes back on.
  void SetRedraw(bool on) {
    // A repeated off or on does nothing, which keeps Freeze and Thaw in pairs.
    if (!on && !redrawOff_) {
      redrawOff_ = true;
      Freeze();
    } else if (on && redrawOff_) {
      redrawOff_ = false;
      // Added while still frozen, so the whole batch is painted once.
      if (!pending_.IsEmpty()) Append(pending_);
      pending_.Clear();
      Thaw();
      Refresh();
    }
  }

  // Replaces the stops for lines added from now on; those already laid out stay as they are. 32
  // dialog units make 8 characters. At least 1 is kept for each, as a zero step would keep Shown
  // looping for ever. No stops means the default of every 8 characters.
  void SetTabStops(int count, const int* stops) {
    tabStops_.clear();
    for (int i = 0; i < count && stops != nullptr; ++i) tabStops_.push_back(std::max(1, stops[i] / kDialogUnitsPerCharacter));
  }

  const std::vector<std::string>& Lines() const { return lines_; }
  // Only stored and handed back; it does not change the control's scrolling.
  LRESULT extent = 0;

 private:
  // The line with its tabs laid out: each stop is the distance from the one before; after the
  // last, the last distance repeats.
  wxString Shown(const std::string& line) const {
    wxString text = wxString::FromUTF8(line);
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8; such a line is read as
    // Latin-1 instead of showing blank.
    if (text.empty() && !line.empty()) text = wxString(line.c_str(), wxConvISO8859_1);
    wxString laidOut;
    for (const wxUniChar c : text) {
      if (c != '\t') {
        laidOut += c;
        continue;
      }
      // A tab fills up to the first stop beyond the current column, so it yields at least one
      // space. With the default, "ab" and a tab get 6 spaces to reach column 8, and a tab at
      // column 8 goes on to 16. With distances 4 and 10 the stops are 4, 14, 24 and so on.
      const std::size_t column = laidOut.length();
      std::size_t position = 0;
      std::size_t step = kDefaultTabCharacters;
      for (const int distance : tabStops_) {
        step = static_cast<std::size_t>(distance);
        position += step;
        if (position > column) break;
      }
      while (position <= column) position += step;
      laidOut.Append(wxUniChar(' '), position - column);
    }
    return laidOut;
  }

  void OnParentSize(wxSizeEvent& event) {
    SetSize(GetParent()->GetClientSize());
    // Lets the parent's other size handlers run as well.
    event.Skip();
  }

  // The lines as given, tabs included; its indexes are the ones the messages use.
  std::vector<std::string> lines_;
  wxArrayString pending_;
  std::vector<int> tabStops_;
  bool redrawOff_ = false;
};

void BindMessages(ListBoxChild* child) {
  SetWindowMessageHandler(child, LB_ADDSTRING, [child](WPARAM, LPARAM lParam) {
    return child->AddLine(reinterpret_cast<const char*>(lParam));
  });
  SetWindowMessageHandler(child, LB_RESETCONTENT, [child](WPARAM, LPARAM) -> LRESULT {
    child->Reset();
    return 0;
  });
  SetWindowMessageHandler(child, LB_GETCOUNT,
                          [child](WPARAM, LPARAM) { return static_cast<LRESULT>(child->Lines().size()); });
  // The length is in bytes and leaves out the closing zero, so a caller needs one byte more for
  // LB_GETTEXT.
  SetWindowMessageHandler(child, LB_GETTEXTLEN, [child](WPARAM wParam, LPARAM) -> LRESULT {
    return wParam < child->Lines().size() ? static_cast<LRESULT>(child->Lines()[wParam].size()) : LB_ERR;
  });
  SetWindowMessageHandler(child, LB_GETTEXT, [child](WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (wParam >= child->Lines().size() || lParam == 0) return LB_ERR;
    const std::string& line = child->Lines()[wParam];
    // The buffer's size is not passed, so the caller must have made room for the line and its
    // closing zero.
    std::memcpy(reinterpret_cast<char*>(lParam), line.c_str(), line.size() + 1);
    return static_cast<LRESULT>(line.size());
  });
  SetWindowMessageHandler(child, LB_SETTABSTOPS, [child](WPARAM wParam, LPARAM lParam) -> LRESULT {
    child->SetTabStops(static_cast<int>(wParam), reinterpret_cast<const int*>(lParam));
    return TRUE;
  });
  SetWindowMessageHandler(child, LB_SETHORIZONTALEXTENT, [child](WPARAM wParam, LPARAM) -> LRESULT {
    child->extent = static_cast<LRESULT>(wParam);
    return 0;
  });
  SetWindowMessageHandler(child, LB_GETHORIZONTALEXTENT, [child](WPARAM, LPARAM) { return child->extent; });
  SetWindowMessageHandler(child, LB_GETAVERAGECHARWIDTH,
                          [child](WPARAM, LPARAM) { return static_cast<LRESULT>(child->GetCharWidth()); });
  SetWindowMessageHandler(child, WM_SETREDRAW, [child](WPARAM wParam, LPARAM) -> LRESULT {
    child->SetRedraw(wParam != 0);
    return 0;
  });
  // The child keeps its fixed-pitch font.
  SetWindowMessageHandler(child, WM_SETFONT, [](WPARAM, LPARAM) -> LRESULT { return 0; });
  BindShowAndCloseMessages(child);
}

}  // namespace

HWND MakeListBoxChild(HWND parent, int controlId) {
  wxWindow* parentWindow = WindowFromHandle(parent);
  if (parentWindow == nullptr) return 0;
  // The parent window owns the child and deletes it.
  auto* child = new ListBoxChild(parentWindow, WxIdFromDesigned(controlId));
  BindMessages(child);
  return WindowHandleOf(child);
}

}  // namespace platform
