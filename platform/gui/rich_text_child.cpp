/*
 * Puts a read-only wx text control behind edit and rich-edit window messages. MakeRichTextChild
 * creates the control inside a parent window, and BindMessages attaches one handler per message
 * that unpacks the parameters and calls the control. Text crosses this boundary as UTF-8 with byte
 * offsets, while wx counts characters, so selections are converted in both directions. Formatted
 * text is also kept as a list of runs, so that it can be handed back as it was set.
 */
#include "platform/gui/rich_text_child.h"

#include <wx/settings.h>
#include <wx/textctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/clipboard.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/window_messages.h"

namespace platform {

namespace {

constexpr int kTwipsPerPoint = 20;

class RichTextChild : public wxTextCtrl {
 public:
  // Starts hidden at the parent's client size, and follows that size through a handler bound on
  // the parent.
  RichTextChild(wxWindow* parent, int id)
      : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, parent->GetClientSize(),
                   wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_NOHIDESEL | wxTE_DONTWRAP | wxHSCROLL |
                       wxVSCROLL) {
    Hide();
    parent->Bind(wxEVT_SIZE, &RichTextChild::OnParentSize, this);
    Bind(wxEVT_RIGHT_DOWN, &RichTextChild::OnRightDown, this);
  }
  // The handler sits on the parent but points at this object, so it must go before the object
  // does.
  ~RichTextChild() override { GetParent()->Unbind(wxEVT_SIZE, &RichTextChild::OnParentSize, this); }

  // Affects only text set afterwards; what is already shown keeps its style. Send EM_SETCHARFORMAT
  // before the text it is meant for.
  void SetDefaultFormat(const CHARFORMAT& format) { default_ = format; }
  const CHARFORMAT& DefaultFormat() const { return default_; }

  // The runs shown; plain text as one run in the default format.
  std::vector<RichTextRun> Runs() const {
    // An empty runs_ means plain text, so even an empty control returns one run, with empty text.
    return runs_.empty() ? std::vector<RichTextRun>{RichTextRun{.text = Utf8Text()}} : runs_;
  }

  // Replaces the text with the runs, each in its format over the default one.
  void SetRuns(const std::vector<RichTextRun>& runs) {
    runs_ = runs;
    Freeze();
    Clear();
    for (const RichTextRun& run : runs) {
      // AppendText() uses the default style current at that moment, so each run's style has to be
      // set before its text.
      SetDefaultStyle(StyleOf(run));
      AppendText(wxString::FromUTF8(run.text));
    }
    SetDefaultStyle(StyleOf(RichTextRun{}));
    SetInsertionPoint(0);
    Thaw();
  }

  void SetPlainText(const std::string& text) {
    // Clearing the runs makes Runs() report the new plain text instead of the former formatted
    // one.
    runs_.clear();
    Freeze();
    Clear();
    SetDefaultStyle(StyleOf(RichTextRun{}));
    AppendText(wxString::FromUTF8(text));
    SetInsertionPoint(0);
    Thaw();
  }

  std::string Utf8Text() const { return GetValue().utf8_string(); }

  // Byte offsets of the UTF-8 text as the control's character positions.
  long PositionOf(LONG byteOffset) const {
    // Counts the bytes before the offset that aren't UTF-8 continuation bytes (10xxxxxx). In
    // "aéb", stored as 61 C3 A9 62, offset 3 gives position 2. A negative offset means the end of
    // the text, and one past the end is clamped to it.
    const std::string text = Utf8Text();
    const std::size_t end = byteOffset < 0 ? text.size() : std::min<std::size_t>(byteOffset, text.size());
    long position = 0;
    for (std::size_t i = 0; i < end; ++i) position += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    return position;
  }

  LONG ByteOffsetOf(long position) const {
    const std::string text = Utf8Text();
    long seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The reverse of PositionOf. `seen` advances only on bytes that start a character: in "aéb"
      // position 2 passes 'a' and 'é' and returns offset 3. A position at or past the end returns
      // the text's size in bytes.
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == position) return static_cast<LONG>(i);
    }
    return static_cast<LONG>(text.size());
  }

  void SetWrapping(bool wrap) {
    long style = GetWindowStyleFlag() & ~(wxTE_DONTWRAP | wxTE_WORDWRAP | wxHSCROLL);
    style |= wrap ? wxTE_WORDWRAP : (wxTE_DONTWRAP | wxHSCROLL);
    SetWindowStyleFlag(style);
  }

 private:
  wxTextAttr StyleOf(const RichTextRun& run) const {
    const bool hasHeight = run.halfPoints > 0;
    // Sizes come in half points for a run and in twips for the default: 21 half points give 10.5
    // points, and a yHeight of 180 gives 180 / 20 = 9. With neither set, 9 points is used.
    const double points = hasHeight ? run.halfPoints / 2.0 : (default_.yHeight > 0 ? default_.yHeight / double(kTwipsPerPoint) : 9.0);
    // Only a run with neither text nor size takes in the default effects; a run with text brings
    // just its own.
    const DWORD effects = run.effects | (run.text.empty() && run.halfPoints == 0 ? default_.dwEffects : 0);
    wxFontInfo info(points);
    // The two branches differ in type, so this makes a temporary string; binding it to a const
    // reference keeps it alive to the end of the function.
    const std::string& face = run.face.empty() ? default_.szFaceName : run.face;
    if (!face.empty()) info.FaceName(wxString::FromUTF8(face));
    info.Bold((effects & CFE_BOLD) != 0).Italic((effects & CFE_ITALIC) != 0).Underlined((effects & CFE_UNDERLINE) != 0);
    wxTextAttr attr;
    attr.SetFont(wxFont(info));
    if (run.colour >= 0) {
      // Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue. A negative colour
      // means the system's window text colour.
      attr.SetTextColour(wxColour(run.colour & 0xFF, (run.colour >> 8) & 0xFF, (run.colour >> 16) & 0xFF));
    } else {
      attr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    }
    return attr;
  }

  void OnParentSize(wxSizeEvent& event) {
    SetSize(GetParent()->GetClientSize());
    // Lets the parent's other size handlers run as well.
    event.Skip();
  }

  void OnRightDown(wxMouseEvent& event) {
    // Packs x into the low and y into the high 16 bits: (10, 20) becomes 20 * 65536 + 10 =
    // 1310730. The event isn't skipped, so the control's own right-click handling doesn't run.
    const LPARAM point = (event.GetX() & 0xFFFF) | ((event.GetY() & 0xFFFF) << 16);
    SendMessage(WindowHandleOf(GetParent()), WM_RBUTTONDOWN, 0, point);
  }

  CHARFORMAT default_;
  std::vector<RichTextRun> runs_;  // empty for plain text
};

// The handlers capture the bare child pointer, so they may run only while the control exists.
void BindMessages(RichTextChild* child) {
  SetWindowMessageHandler(child, WM_SETTEXT, [child](WPARAM, LPARAM lParam) -> LRESULT {
    child->SetPlainText(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
    return TRUE;
  });
  SetWindowMessageHandler(child, WM_GETTEXTLENGTH,
                          [child](WPARAM, LPARAM) { return static_cast<LRESULT>(child->Utf8Text().size()); });
  SetWindowMessageHandler(child, WM_GETTEXT, [child](WPARAM wParam, LPARAM lParam) -> LRESULT {
    // A size of 0 must be refused before the subtraction below, where wParam - 1 would wrap to a
    // huge count.
    if (wParam == 0 || lParam == 0) return 0;
    const std::string text = child->Utf8Text();
    // One byte is reserved for the terminator: "hello" with a 5-byte buffer copies "hell" and
    // returns 4.
    const std::size_t copied = std::min<std::size_t>(text.size(), wParam - 1);
    std::memcpy(reinterpret_cast<char*>(lParam), text.data(), copied);
    reinterpret_cast<char*>(lParam)[copied] = '\0';
    return static_cast<LRESULT>(copied);
  });
  SetWindowMessageHandler(child, EM_SETRICHTEXT, [child](WPARAM, LPARAM lParam) -> LRESULT {
    // lParam carries a pointer to a vector in this process, not a flat buffer; null empties the
    // control.
    const auto* runs = reinterpret_cast<const std::vector<RichTextRun>*>(lParam);
    child->SetRuns(runs != nullptr ? *runs : std::vector<RichTextRun>{});
    return TRUE;
  });
  SetWindowMessageHandler(child, EM_SETCHARFORMAT, [child](WPARAM, LPARAM lParam) -> LRESULT {
    if (lParam == 0) return FALSE;
    child->SetDefaultFormat(*reinterpret_cast<const CHARFORMAT*>(lParam));
    return TRUE;
  });
  SetWindowMessageHandler(child, EM_GETCHARFORMAT, [child](WPARAM, LPARAM lParam) -> LRESULT {
    if (lParam == 0) return FALSE;
    *reinterpret_cast<CHARFORMAT*>(lParam) = child->DefaultFormat();
    return TRUE;
  });
  SetWindowMessageHandler(child, EM_GETRICHTEXT, [child](WPARAM, LPARAM lParam) -> LRESULT {
    if (lParam == 0) return FALSE;
    *reinterpret_cast<std::vector<RichTextRun>*>(lParam) = child->Runs();
    return TRUE;
  });
  SetWindowMessageHandler(child, EM_SETTARGETDEVICE, [child](WPARAM, LPARAM lParam) -> LRESULT {
    // A zero lParam turns wrapping on; any other value turns it off and brings the horizontal
    // scroll bar back.
    child->SetWrapping(lParam == 0);
    return TRUE;
  });
  SetWindowMessageHandler(child, EM_EXSETSEL, [child](WPARAM, LPARAM lParam) -> LRESULT {
    const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
    if (range == nullptr) return 0;
    // A range of 0 to -1 selects everything, since PositionOf maps a negative offset to the end.
    child->SetSelection(child->PositionOf(range->cpMin), child->PositionOf(range->cpMax));
    return range->cpMax;
  });
  SetWindowMessageHandler(child, EM_EXGETSEL, [child](WPARAM, LPARAM lParam) -> LRESULT {
    auto* range = reinterpret_cast<CHARRANGE*>(lParam);
    if (range == nullptr) return 0;
    long from = 0;
    long to = 0;
    child->GetSelection(&from, &to);
    range->cpMin = child->ByteOffsetOf(from);
    range->cpMax = child->ByteOffsetOf(to);
    return 0;
  });
  SetWindowMessageHandler(child, WM_COPY, [child](WPARAM, LPARAM) -> LRESULT {
    long from = 0;
    long to = 0;
    child->GetSelection(&from, &to);
    // Positions become byte offsets because substr works on the UTF-8 text. An empty selection
    // leaves the clipboard as it is.
    const auto start = static_cast<std::size_t>(child->ByteOffsetOf(from));
    const auto end = static_cast<std::size_t>(child->ByteOffsetOf(to));
    if (start < end) PutClipboardText(WindowHandleOf(child), child->Utf8Text().substr(start, end - start));
    return 0;
  });
  SetWindowMessageHandler(child, EM_SCROLLCARET, [child](WPARAM, LPARAM) -> LRESULT {
    long from = 0;
    long to = 0;
    child->GetSelection(&from, &to);
    child->ShowPosition(to);
    return 0;
  });
  SetWindowMessageHandler(child, EM_GETLINECOUNT,
                          [child](WPARAM, LPARAM) { return static_cast<LRESULT>(std::max(1, child->GetNumberOfLines())); });
  BindShowAndCloseMessages(child);
}

}  // namespace

// Returns 0 when `parent` isn't a wx window. The wx parent owns the new control and deletes it
// with its other children, so the bare `new` needs no matching delete here.
HWND MakeRichTextChild(HWND parent, int controlId) {
  wxWindow* parentWindow = WindowFromHandle(parent);
  if (parentWindow == nullptr) return 0;
  auto* child = new RichTextChild(parentWindow, WxIdFromDesigned(controlId));
  BindMessages(child);
  return WindowHandleOf(child);
}

}  // namespace platform
