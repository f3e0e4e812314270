/*
 * Asks one question in a nested event loop and gives back the answer. RunPrompt finds the task
 * bar, builds the frame and its controls, slides it in and then blocks in a loop that lives on its
 * own stack. Button commands, Escape and the close box go through OnAnswer, which records the
 * answer in cancelled_; the start prompt's timer goes straight to SlideOut and so leaves the
 * answer preset for the mode. SlideOut shrinks the window and ends the loop, after which RunPrompt
 * turns cancelled_ into its result. slidingOut_ makes the first answer final.
 */
#include "hgmsche/core/gui/prompt_window.h"

#include <algorithm>

#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/artprov.h>

#include "common/resource_strings.h"
#include "hgmsche/core/gui/button_st.h"
#include "hgmsche/core/gui/cal_edit.h"
#include "hgmsche/core/gui/rect_ex.h"
#include "hgmsche/core/gui/shadow_dc.h"
#include "hgmsche/core/prompt_text.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/window_messages.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kPromptTitleString = 57344;  // "Harrowgleam Scheduler"
constexpr platform::UINT kStartNowString = 48068;
constexpr platform::UINT kCancelString = 48029;
constexpr platform::UINT kYesString = 48031;
constexpr platform::UINT kNoString = 48032;
// The frame is 304 x 204: the 300 x 200 drawing area plus this border on both sides.
constexpr int kBorder = 2;
constexpr int kSlideStep = 12;
constexpr platform::COLORREF kBandColour = platform::RGB(165, 195, 214);
constexpr platform::COLORREF kButtonRowColour = platform::RGB(238, 238, 238);
constexpr platform::COLORREF kButtonTextAway = platform::RGB(153, 204, 255);
constexpr int kCancelButton = 104;
constexpr int kProceedButton = 105;

wxString Text(platform::UINT id) { return wxString::FromUTF8(LoadResString(id)); }

// A rectangle of the 300 x 200 drawing area (left, top, right, bottom) inside the border.
wxRect Area(int left, int top, int right, int bottom) {
  // Right and bottom are exclusive: Area(0, 181, 300, 200) gives x 2, y 183, width 300, height 19.
  return wxRect(left + kBorder, top + kBorder, right - left, bottom - top);
}

// The white face with its four edge bands and the filler left of the buttons, drawn off-screen
// and shown at once.
void PaintFace(platform::HWND area) {
  platform::PAINTSTRUCT paint;
  const platform::HDC dc = platform::BeginPaint(area, &paint);
  // EndPaint belongs to a BeginPaint that succeeded, so a failed one leaves at once.
  if (!dc) return;
  platform::RECT client;
  platform::GetClientRect(area, &client);
  {
    // The inner block ends the shadow's life before EndPaint, while dc can still be drawn to.
    const CShadowDC shadow(dc, client);
    const auto fill = [&](const wxRect& rect, platform::COLORREF colour) {
      // GetRight and GetBottom name the last pixel inside a wxRect, while a RECT's edges lie one
      // past it, hence the + 1.
      const platform::RECT box{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
      const platform::HBRUSH brush = platform::CreateSolidBrush(colour);
      platform::FillRect(shadow.Surface(), &box, brush);
      platform::DeleteObject(brush);
    };
    fill(wxRect(0, 0, client.right, client.bottom), platform::RGB(255, 255, 255));
    // The bands overlap at the corners, which does no harm as they share one colour.
    for (const wxRect& band : {Area(0, 0, 300, 19), Area(0, 181, 300, 200), Area(0, 0, 5, 200), Area(295, 0, 300, 200)})
      fill(band, kBandColour);
    // Fills the button row from the left band (5) to the first button (103); the buttons cover 103
    // to 199 and 199 to 295, where the right band starts.
    fill(Area(5, 154, 103, 181), kButtonRowColour);
  }
  platform::EndPaint(area, &paint);
}

}  // namespace

// The sides are tried in the order bottom, top, left, right, and the first gap wins. On a 1920 x
// 1080 display whose work area is 1040 high, the bottoms are 1079 and 1039, so the bar is 40 high,
// starts at y 1040, and the result is 4.
int GetTaskBarEdge(const wxRect& display, const wxRect& workArea, wxRect& taskBar) {
  if (workArea.GetBottom() < display.GetBottom()) {
    taskBar = wxRect(display.GetLeft(), workArea.GetBottom() + 1, display.GetWidth(), display.GetBottom() - workArea.GetBottom());
    return 4;
  }
  if (workArea.GetTop() > display.GetTop()) {
    taskBar = wxRect(display.GetLeft(), display.GetTop(), display.GetWidth(), workArea.GetTop() - display.GetTop());
    return 2;
  }
  if (workArea.GetLeft() > display.GetLeft()) {
    taskBar = wxRect(display.GetLeft(), display.GetTop(), workArea.GetLeft() - display.GetLeft(), display.GetHeight());
    return 1;
  }
  if (workArea.GetRight() < display.GetRight()) {
    taskBar = wxRect(workArea.GetRight() + 1, display.GetTop(), display.GetRight() - workArea.GetRight(), display.GetHeight());
    return 3;
  }
  // No task bar: the prompt takes the bottom edge.
  taskBar = wxRect(display.GetLeft(), display.GetBottom() + 1, display.GetWidth(), 0);
  return 4;
}

// Puts the prompt against the bar's inner side, at the right end of a horizontal bar and the lower
// end of a vertical one. For a bottom bar from y 1040 on a screen 1920 wide, the prompt's corner
// is (1920 - 304, 1040 - 204) = (1616, 836).
wxRect PromptRect(int edge, const wxRect& taskBar) {
  const int left = taskBar.GetLeft();
  const int top = taskBar.GetTop();
  const int right = taskBar.GetLeft() + taskBar.GetWidth();
  const int bottom = taskBar.GetTop() + taskBar.GetHeight();
  const CSizeEx prompt(CPromptWnd::kWidth, CPromptWnd::kHeight);
  const wxSize size(prompt.cx, prompt.cy);
  switch (edge) {
    case 1:
      return wxRect(wxPoint(right, bottom - size.y), size);
    case 2:
      return wxRect(wxPoint(right - size.x, bottom), size);
    case 3:
      return wxRect(wxPoint(left - size.x, bottom - size.y), size);
    default:
      return wxRect(wxPoint(right - size.x, top - size.y), size);
  }
}

CPromptWnd::CPromptWnd(std::chrono::milliseconds startTimeout) : startTimeout_(startTimeout) {}

// RunPrompt sets window_ to null once it has destroyed the window, so it is not destroyed twice.
CPromptWnd::~CPromptWnd() {
  timeout_.Stop();
  if (window_) window_->Destroy();
}

int CPromptWnd::RunPrompt(const std::string& text, int mode, ScheduleTime lastBackup) {
  window_ = new wxFrame(nullptr, wxID_ANY, Text(kPromptTitleString), wxDefaultPosition, wxSize(kWidth, kHeight),
                        wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_SIMPLE);
  CRectEx taskBar = CRectEx::TaskBar(edge_);
  taskBar.IntersectWith(CRectEx::FullScreen());
  place_ = PromptRect(edge_, taskBar.ToWxRect());
  CreateControls(mode);
  // The answer that stands if none is given: a start prompt that times out proceeds, while a
  // reminder counts as No. The timer's handler does not touch this value.
  cancelled_ = mode == kReminderPromptMode;
  // Needs the text field, so it comes after CreateControls.
  SetPromptText(text, mode, lastBackup);
  timeout_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { SlideOut(); });
  if (mode == kStartPromptMode) timeout_.StartOnce(static_cast<int>(startTimeout_.count()));
  SlideIn();

  // The answer ends this loop; everything else the program does goes on inside it.
  wxGUIEventLoop wait;
  // SlideOut ends the loop through this pointer, which is cleared again before the loop object
  // goes out of scope.
  wait_ = &wait;
  wait.Run();
  wait_ = nullptr;
  timeout_.Stop();
  window_->Destroy();
  window_ = nullptr;
  return cancelled_ ? 0 : 1;
}

// Both modes get the same layout and the same two command ids; the captions alone differ, so the
// answer is handled in one way.
void CPromptWnd::CreateControls(int mode) {
  auto* area = new wxPanel(window_, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight));
  platform::ShowWindowSurface(area);
  const platform::HWND areaHandle = platform::WindowHandleOf(area);
  // Takes the handle by value, since painting the face needs nothing from the prompt object.
  platform::SetWindowMessageHandler(area, platform::WM_PAINT, [areaHandle](platform::WPARAM, platform::LPARAM) {
    PaintFace(areaHandle);
    return 0;
  });

  const wxRect titlePlace = Area(10, 24, 280, 51);
  auto* title = new wxStaticText(area, wxID_ANY, Text(kPromptTitleString), titlePlace.GetPosition(), titlePlace.GetSize());
  title->SetFont(title->GetFont().Bold());
  title->SetBackgroundColour(*wxWHITE);
  const wxRect iconPlace = Area(10, 78, 42, 110);
  new wxStaticBitmap(area, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX, iconPlace.GetSize()),
                     iconPlace.GetPosition(), iconPlace.GetSize());
  const wxRect textPlace = Area(52, 78, 290, 154);
  // A child of the panel: the pointer is good until RunPrompt destroys the window.
  text_ = new CCalEdit(area, textPlace);

  const wxRect proceedPlace = Area(103, 154, 199, 181);
  const wxRect cancelPlace = Area(199, 154, 295, 181);
  const bool start = mode == kStartPromptMode;
  auto* proceed = new CButtonST;
  proceed->Create(LoadResString(start ? kStartNowString : kYesString), proceedPlace, area, kProceedButton);
  auto* cancel = new CButtonST;
  cancel->Create(LoadResString(start ? kCancelString : kNoString), cancelPlace, area, kCancelButton);
  // The face has one colour in all three states, so the text alone shows the state: black under
  // the mouse or with the focus, pale blue otherwise.
  for (CButtonST* button : {proceed, cancel}) {
    for (const auto background : {CButtonST::BTNST_COLOR_BK_IN, CButtonST::BTNST_COLOR_BK_OUT, CButtonST::BTNST_COLOR_BK_FOCUS})
      button->SetColor(background, kButtonRowColour);
    button->SetColor(CButtonST::BTNST_COLOR_FG_IN, platform::RGB(0, 0, 0));
    button->SetColor(CButtonST::BTNST_COLOR_FG_FOCUS, platform::RGB(0, 0, 0));
    button->SetColor(CButtonST::BTNST_COLOR_FG_OUT, kButtonTextAway);
  }
  platform::SetWindowMessageHandler(area, platform::WM_COMMAND, [this](platform::WPARAM wParam, platform::LPARAM) {
    // The low word of wParam carries the button's id; other commands are ignored.
    const int id = platform::LOWORD(wParam);
    if (id == kProceedButton || id == kCancelButton) OnAnswer(id == kProceedButton);
    return 0;
  });
  // Escape and the close box answer Cancel, or No.
  window_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // The window must outlive the close request, because SlideOut still moves it and RunPrompt
    // destroys it after the loop. The request is therefore refused where it can be.
    if (event.CanVeto()) event.Veto();
    OnAnswer(false);
  });
  window_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // Other keys must be skipped, or Space and Return would not reach the focused button.
    if (event.GetKeyCode() != WXK_ESCAPE) return event.Skip();
    OnAnswer(false);
  });
  // With the focus here, Return or Space starts the script, or answers Yes.
  proceed->SetFocus();
}

// The time of the last backup appears in the reminder's text and is not used for a start prompt.
void CPromptWnd::SetPromptText(const std::string& text, int mode, ScheduleTime lastBackup) {
  text_->SetRtfText(mode == kStartPromptMode ? StartPromptText(text) : ReminderPromptText(text, lastBackup));
}

// Once the window is sliding out, a late click or key changes nothing.
void CPromptWnd::OnAnswer(bool proceed) {
  if (slidingOut_) return;
  cancelled_ = !proceed;
  timeout_.Stop();
  SlideOut();
}

void CPromptWnd::SlideIn() {
  if (window_->IsShown()) return;
  AnimateWindowSlide(true);
  window_->Raise();
}

// Reached from OnAnswer and from the timer. The flag is set before the animation, so a second call
// during it returns at once, and it stays set: an object serves one prompt. The loop is ended
// last, when the window is already hidden.
void CPromptWnd::SlideOut() {
  if (slidingOut_ || !window_->IsShown()) return;
  slidingOut_ = true;
  AnimateWindowSlide(false);
  window_->Hide();
  if (wait_) wait_->Exit();
}

// Grows the window out of its task-bar side, or shrinks it back into it, a few pixels a step.
void CPromptWnd::AnimateWindowSlide(bool in) {
  // A bar at the left or right makes the width grow, one at the top or bottom the height.
  const bool horizontal = edge_ == 1 || edge_ == 3;
  const int full = horizontal ? place_.GetWidth() : place_.GetHeight();
  const auto placeAt = [&](int extent) {
    wxRect rect = place_;
    if (horizontal) {
      rect.SetWidth(extent);
      // With the bar at the right or bottom, the edge next to it must stay still, so the origin
      // moves as the size changes. A bottom prompt ending at y 1040 stands at y 1028 when 12 high.
      if (edge_ == 3) rect.SetX(place_.GetRight() + 1 - extent);
    } else {
      rect.SetHeight(extent);
      if (edge_ == 4) rect.SetY(place_.GetBottom() + 1 - extent);
    }
    window_->SetSize(rect);
    // Paints this step now; the steps follow one another without a return to the event loop.
    window_->Update();
  };
  if (in) {
    // Shrunk before it is shown, so the window does not flash up at full size.
    placeAt(1);
    window_->Show();
    // A height of 204 goes 12, 24, up to 192, and the call after the loop sets 204. The last step
    // also covers sizes that 12 does not divide, such as 304, where the loop stops at 300.
    for (int extent = kSlideStep; extent < full; extent += kSlideStep) placeAt(extent);
    placeAt(full);
  } else {
    for (int extent = full - kSlideStep; extent > 0; extent -= kSlideStep) placeAt(extent);
  }
}

}  // namespace hgmsche
