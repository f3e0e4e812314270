/*
 * Connects a GeneralPreview, which holds the open file's record, to a real window. Window messages
 * and wx events go in to it, and it calls back through the PreviewViewSite methods for scroll
 * sizes, status texts, progress and media. Commands pass through OnCommand, which keeps find,
 * print and the two "show in" commands here and hands the rest on. A web page or movie control
 * lies over the view while its owning pointer is set; the record's ActiveXControl only borrows
 * that pointer, so CloseMedia clears both. Scroll offset and content size live here, and each
 * change of them is clamped to the client area.
 */
#include "harrowg9/preview/gui/preview_view.h"

#include <algorithm>

#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/preview_options.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/preview/find_settings.h"
#include "harrowg9/preview/gui/child_wnd.h"
#include "harrowg9/preview/gui/find_content_page.h"
#include "harrowg9/preview/gui/file_type_icon.h"
#include "harrowg9/preview/gui/movie_view.h"
#include "harrowg9/preview/gui/web_page_view.h"
#include "harrowg9/preview/media_texts.h"
#include "harrowg9/preview/preview_context_menus.h"
#include "harrowg9/preview/preview_hosting.h"
#include "harrowg9/preview/preview_routing.h"
#include "harrowg9/printing/gui/print_image_dialog.h"
#include "harrowg9/printing/gui/print_text_dialog.h"
#include "harrowg9/printing/print_option_dialogs.h"
#include "lanvik32/image/video_frames.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/path_map.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/progress_bar_messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

// Client position, in pixels, of a menu opened from the keyboard, where there is no mouse point to
// use.
constexpr int kPreviewMenuOffset = 5;
// Commands that show the file shown in the web page control or the movie control instead.
constexpr platform::UINT kShowInWebBrowser = 136;
constexpr platform::UINT kShowInMovieControl = 137;
// The requested code of HTML files.
constexpr int kWebPageCode = 307;
// Pixels moved by an arrow key or a scroll-bar line step.
constexpr int kLineStep = 16;

}  // namespace

// The handle is fetched before the GeneralPreview is built because it is passed in, and the
// preview exists before any handler is set because the handlers use it unchecked.
CPreview::CPreview(CChildWnd* frame)
    : wxWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxBORDER_SIMPLE | wxWANTS_CHARS),
      frame_(frame) {
  platform::ShowWindowSurface(this);
  handle_ = platform::WindowHandleOf(this);
  preview_ = std::make_unique<GeneralPreview>(handle_, *this);
  platform::SetWindowMessageHandler(this, platform::WM_PAINT, [this](platform::WPARAM, platform::LPARAM) {
    Paint();
    return platform::LRESULT{0};
  });
  platform::SetWindowMessageHandler(this, platform::WM_TIMER, [this](platform::WPARAM id, platform::LPARAM) {
    preview_->OnTimer(static_cast<platform::UINT>(id));
    return platform::LRESULT{0};
  });
  // A right click in the text child comes here, at the child's client point (the same as ours).
  platform::SetWindowMessageHandler(this, platform::WM_RBUTTONDOWN, [this](platform::WPARAM, platform::LPARAM point) {
    const auto packed = static_cast<std::uintptr_t>(point);
    // Each half goes through a signed 16-bit type so that a point left of or above the client area
    // stays negative: a low word of 65531 becomes -5, not 65531.
    ShowContextMenu(wxPoint(static_cast<std::int16_t>(platform::LOWORD(packed)), static_cast<std::int16_t>(platform::HIWORD(packed))));
    return platform::LRESULT{0};
  });
  // Only the low word of wParam is the command's id, so the high word is cut off before dispatch.
  platform::SetWindowMessageHandler(this, platform::WM_COMMAND, [this](platform::WPARAM wParam, platform::LPARAM) {
    OnCommand(platform::LOWORD(wParam));
    return platform::LRESULT{0};
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Skipped so that wx's own size handling still runs besides ours.
    event.Skip();
    OnSized();
  });
  auto scrolled = [this](wxScrollWinEvent& e) {
    const int orientation = e.GetOrientation();
    // A playing animation or movie keeps its rows where they are.
    const PreviewState* state = preview_->State();
    if (orientation == wxVERTICAL && state != nullptr && state->MediaPlaying != 0) return;
    const int page = orientation == wxVERTICAL ? GetClientSize().y : GetClientSize().x;
    int position = orientation == wxVERTICAL ? scroll_.y : scroll_.x;
    const wxEventType type = e.GetEventType();
    // The steps below may overshoot at either end. ScrollTo clamps them, so a page up from 100
    // ends at 0 and the huge value for the bottom ends at the last valid offset.
    if (type == wxEVT_SCROLLWIN_LINEUP) position -= kLineStep;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN) position += kLineStep;
    else if (type == wxEVT_SCROLLWIN_PAGEUP) position -= page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN) position += page;
    else if (type == wxEVT_SCROLLWIN_TOP) position = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM) position = INT32_MAX / 2;
    else position = e.GetPosition();
    ScrollTo(orientation, position);
  };
  for (const auto& type : {wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP,
                           wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM,
                           wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
    Bind(type, scrolled);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    SetFocus();
    // Without select mode a click only takes the focus: no drag is started and the mouse is not
    // captured.
    if (!preview_->SelectMode()) return;
    preview_->OnButtonDown(e.GetX(), e.GetY());
    // Capture keeps the drag's moves and release coming when the pointer leaves the window. The
    // check matters because wx does not allow the same window to capture twice.
    if (!HasCapture()) CaptureMouse();
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { preview_->OnMouseMove(e.GetX(), e.GetY()); });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
    preview_->OnButtonUp();
    if (HasCapture()) ReleaseMouse();
  });
  // wx requires a window that captures to handle losing the capture. The drag ends as on a
  // release, but without ReleaseMouse, since the capture is already gone.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { preview_->OnButtonUp(); });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    switch (e.GetKeyCode()) {
      case WXK_F10:
        if (e.ShiftDown()) {
          ShowContextMenu(wxPoint(kPreviewMenuOffset, kPreviewMenuOffset));
          return;
        }
        break;
      case WXK_UP: ScrollTo(wxVERTICAL, scroll_.y - kLineStep); return;
      case WXK_DOWN: ScrollTo(wxVERTICAL, scroll_.y + kLineStep); return;
      case WXK_LEFT: ScrollTo(wxHORIZONTAL, scroll_.x - kLineStep); return;
      case WXK_RIGHT: ScrollTo(wxHORIZONTAL, scroll_.x + kLineStep); return;
      case WXK_PAGEUP: ScrollTo(wxVERTICAL, scroll_.y - GetClientSize().y); return;
      case WXK_PAGEDOWN: ScrollTo(wxVERTICAL, scroll_.y + GetClientSize().y); return;
      default: break;
    }
    // Keys not used above, F10 without Shift among them, go on to the default handling.
    e.Skip();
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    // A menu asked for by keyboard has no position and gets the fixed offset; a mouse position
    // comes in screen coordinates and is converted.
    const wxPoint at = e.GetPosition() == wxDefaultPosition ? wxPoint(kPreviewMenuOffset, kPreviewMenuOffset) : ScreenToClient(e.GetPosition());
    ShowContextMenu(at);
  });
}

CPreview::~CPreview() {
  // The record's content goes while the window still exists; the frame, maybe on its way out
  // too, is left alone.
  destroying_ = true;
  preview_->Close();
  HideProgress();
}

// The preview area is brought up to date before the file opens, and the child is fitted
// afterwards, because a text or list child exists only once the file has been opened. The result
// is that of the preview, and the window is repainted on failure too.
bool CPreview::OpenFile(const std::string& path, int typeCode) {
  OnSized();
  const bool shown = preview_->OpenFile(path, typeCode);
  FitChild();
  Refresh();
  return shown;
}

// The checks run from the most specific to the general, and the first match returns. For printing,
// a decoded picture comes before rich text, then a video frame, then whatever the library prints
// from the file; a command that matches nothing goes to the preview itself.
void CPreview::OnCommand(platform::UINT id) {
  if ((id == kShowInWebBrowser || id == kShowInMovieControl) && preview_->State() != nullptr) {
    // The path is copied out because the content is released before the file is opened again in
    // the other control.
    const std::string path = preview_->State()->PreviewPath;
    preview_->ReleaseContent();
    if (id == kShowInWebBrowser) OpenWebPage(path);
    else OpenInActiveMovie(path);
    Refresh();
    return;
  }
  if (id == ID_FIND_TEXT && browser_ != nullptr && preview_->IsCommandEnabled(id)) {
    FindText();
    return;
  }
  if (id == ID_FIND_TEXT && preview_->IsCommandEnabled(id) && preview_->State()->DisplayKind == kDisplayRichEdit) {
    FindText();
    return;
  }
  if (id == ID_PREVIEW_PRINT && preview_->Picture() != nullptr) {
    PrintPicture();
    return;
  }
  if (id == ID_PREVIEW_PRINT && preview_->State() != nullptr && preview_->State()->DisplayKind == kDisplayRichEdit) {
    PrintText();
    return;
  }
  if (id == ID_PREVIEW_PRINT && preview_->ShowsVideoFrame()) {
    PrintVideoFrame();
    return;
  }
  if (id == ID_PREVIEW_PRINT && (preview_->PrintsFromFile() || preview_->ShowsAnimationFrame())) {
    PrintThroughLibrary();
    return;
  }
  preview_->OnCommand(id);
  Refresh();
}

void CPreview::FindText() {
  if (AskFindText(this, frame_->FindEdit(PreviewToolbar::Text), CFindContentPage::kGeneralView))
    SearchFindEdit(PreviewHost().settings->FindText);
}

// The search goes to the browser engine while a page is shown and to the preview's own content
// otherwise. Whether the page holds the text is not reported back.
void CPreview::SearchFindEdit(const std::string& text) {
  if (browser_ == nullptr) {
    preview_->SearchText(text);
    return;
  }
  // The page is searched by the browser engine; the text is kept as any find text is.
  if (ViewerSettingsBlock* settings = PreviewHost().settings) CopyFindText(settings->FindText, text);
  browser_->Find(text);
}

void CPreview::ShowContextMenu(wxPoint at) {
  wxMenu menu;
  for (const PreviewMenuEntry& entry : PreviewContextMenu(preview_->TypeCode())) {
    // An id of 0 marks a separator and carries no command.
    if (entry.id == 0) {
      menu.AppendSeparator();
      continue;
    }
    // wx gets a translated id, while the handler below captures the entry's own id, which is the
    // one OnCommand compares against.
    const int wxId = platform::WxIdFromDesigned(static_cast<int>(entry.id));
    // Three entries are check items even while off, so that the menu shows their state; another
    // entry becomes one only while it is checked. Check may be called only on a checkable item,
    // hence the test below.
    const bool checkable = preview_->IsCommandChecked(entry.id) || entry.id == ID_SCALE_IMAGE ||
                           entry.id == ID_SELECT_AREA || entry.id == ID_WORD_WRAP;
    wxMenuItem* item = checkable ? menu.AppendCheckItem(wxId, wxString::FromUTF8(entry.text))
                                 : menu.Append(wxId, wxString::FromUTF8(entry.text));
    if (checkable) item->Check(preview_->IsCommandChecked(entry.id));
    // Opening the file's own program stays available even when the preview reports that command as
    // disabled.
    item->Enable(preview_->IsCommandEnabled(entry.id) || entry.id == ID_OPEN_APPLICATION);
    menu.Bind(wxEVT_MENU, [this, id = entry.id](wxCommandEvent&) { OnCommand(id); }, wxId);
  }
  // PopupMenu returns once the menu is dismissed, so the menu and its handlers can live on the
  // stack.
  PopupMenu(&menu, at);
}

// False means no settings block, no text buffer or a cancelled dialog. PrintPicture relies on
// this: it uses the settings pointer unchecked after a true result.
bool CPreview::AskPictureOptions() {
  if (PreviewHost().settings == nullptr || !AllocPreviewTextBuffer(kViewerPathSize)) return false;
  // The path must be in the shared text buffer before the dialog runs.
  CopyViewerPath(PreviewTextBuffer(), kViewerPathSize, preview_->State()->PreviewPath);
  CPrintImage choices(handle_);
  return RunPrintImageDialog(this, choices) == platform::IDOK;
}

void CPreview::PrintPicture() {
  if (!AskPictureOptions()) return;
  // The library prints its work picture: a copy of the one shown, let go afterwards.
  ViewerSettingsBlock* settings = PreviewHost().settings;
  // An earlier work picture is released first, since the assignment below overwrites the only
  // pointer to it used here.
  ReleaseWorkImage();
  settings->WorkDib = CopyGlobalBlock(preview_->Picture());
  // If the copy could not be made, nothing is printed.
  if (settings->WorkDib != nullptr) PrintWorkImage(preview_->State()->PreviewPath);
  ReleaseWorkImage();
}

// Only the window handle is passed to the library; the file's path was left in the text buffer by
// AskPictureOptions.
void CPreview::PrintThroughLibrary() {
  if (AskPictureOptions()) MyPreviewPrint(handle_);
}

void CPreview::PrintVideoFrame() {
  if (!AskPictureOptions()) return;
  if (preview_->LoadVideoFrame()) PrintWorkImage(preview_->State()->PreviewPath);
  // Runs whether or not the frame could be loaded, so no work picture is left behind after the
  // command.
  ReleaseWorkImage();
}

void CPreview::PrintText() {
  ViewerSettingsBlock* settings = PreviewHost().settings;
  const PreviewState& state = *preview_->State();
  // When a text file was made for the preview, that file is printed in place of the original.
  const std::string path = state.TextFileMade ? state.TextFilePath : state.PreviewPath;
  if (settings == nullptr || !AllocPreviewTextBuffer(kViewerPathSize)) return;
  CopyViewerPath(PreviewTextBuffer(), kViewerPathSize, path);
  g_bPrintThroughWebView = preview_->RequestedCode() == 307;
  CPrintText choices(handle_);
  if (RunPrintTextDialog(this, choices) != platform::IDOK) return;
  // The type code is stored just before printing and only after OK, so a cancelled dialog leaves
  // the former one in the settings.
  settings->CurrentTypeCode = state.TypeCode;
  MyPrintFile(path.c_str());
}

// Every path that gets a context ends it with EndPaint exactly once. Fonts and drawings end it
// before drawing, and pictures after the copy to the window.
void CPreview::Paint() {
  platform::PAINTSTRUCT paint;
  const platform::HDC dc = platform::BeginPaint(handle_, &paint);
  if (dc == nullptr) return;
  if (preview_->ShowsFont()) {
    // The font's drawing needs the window's own context, so it follows the paint.
    platform::EndPaint(handle_, &paint);
    preview_->DrawFont();
    return;
  }
  // Drawn after EndPaint for the same reason as the font.
  if (preview_->ShowsDrawing()) {
    platform::EndPaint(handle_, &paint);
    preview_->DrawDrawing();
    return;
  }
  platform::RECT client{};
  platform::GetClientRect(handle_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // An empty client area has nothing to copy and no usable bitmap size, so only EndPaint is left
  // to do.
  if (width > 0 && height > 0) {
    // Off-screen first, so a zoomed picture never flickers through white.
    const platform::HDC memory = platform::CreateCompatibleDC(dc);
    const platform::HBITMAP surface = platform::CreateCompatibleBitmap(dc, width, height);
    const platform::HGDIOBJ old = platform::SelectObject(memory, surface);
    preview_->PaintPicture(memory, width, height);
    platform::BitBlt(dc, 0, 0, width, height, memory, 0, 0, platform::SRCCOPY);
    // The old bitmap goes back into the context first, because GDI cannot delete a bitmap that is
    // still selected.
    platform::SelectObject(memory, old);
    platform::DeleteObject(surface);
    platform::DeleteDC(memory);
  }
  platform::EndPaint(handle_, &paint);
}

// Runs on each resize and before each file is opened. The preview learns its new area first; then
// the unchanged content size is set again, which clamps the offset to the new client size; the
// child, page and movie follow.
void CPreview::OnSized() {
  const wxSize size = GetClientSize();
  preview_->UpdatePreviewArea(size.x, size.y);
  SetScrollSizes(scrollSize_.x, scrollSize_.y);
  FitChild();
  if (browser_ != nullptr) browser_->FitParent();
  PlaceMovie();
  Refresh();
}

void CPreview::FitChild() {
  const PreviewState* state = preview_->State();
  // Only rich text and list content live in a child window; the other kinds are painted by the
  // view or lie over it as a control.
  if (state == nullptr || (state->DisplayKind != kDisplayRichEdit && state->DisplayKind != kDisplayListBox)) return;
  if (wxWindow* child = platform::WindowFromHandle(state->ContentWindow)) {
    child->SetSize(0, 0, GetClientSize().x, GetClientSize().y);
    child->Show();
  }
}

// The largest offset is the content size less the client size. With a picture 1000 high in a
// client area of 400, a request for 5000 ends at 600 and one for -16 at 0; a picture smaller than
// the area stays at 0.
void CPreview::ScrollTo(int orientation, int position) {
  const wxSize client = GetClientSize();
  if (orientation == wxVERTICAL)
    scroll_.y = std::clamp(position, 0, std::max(0, scrollSize_.y - client.y));
  else
    scroll_.x = std::clamp(position, 0, std::max(0, scrollSize_.x - client.x));
  // The same sizes are set again only to move the scroll bar's thumb to the new offset.
  SetScrollSizes(scrollSize_.x, scrollSize_.y);
  platform::InvalidateRect(handle_, nullptr, 0);
  Refresh();
}

void CPreview::SetScrollSizes(int width, int height) {
  scrollSize_ = wxSize(width, height);
  const wxSize client = GetClientSize();
  // The offset is clamped again here because the content may have shrunk, as after zooming out: an
  // offset of 600 becomes 100 when the height drops from 1000 to 500 in a client area of 400.
  scroll_.x = std::clamp(scroll_.x, 0, std::max(0, width - client.x));
  scroll_.y = std::clamp(scroll_.y, 0, std::max(0, height - client.y));
  // A range of 0 hides the bar, which is wanted when the content fits: 300 in 400 gives 0, while
  // 900 in 400 gives 900 with a thumb of 400.
  SetScrollbar(wxHORIZONTAL, scroll_.x, client.x, width > client.x ? width : 0);
  SetScrollbar(wxVERTICAL, scroll_.y, client.y, height > client.y ? height : 0);
}

platform::POINT CPreview::ScrollPosition() const { return platform::POINT{scroll_.x, scroll_.y}; }

void CPreview::Repaint() {
  platform::InvalidateRect(handle_, nullptr, 0);
  Refresh();
}

platform::SIZE CPreview::ClientSize() const { return platform::SIZE{GetClientSize().x, GetClientSize().y}; }

bool CPreview::OpenInWebBrowser(const std::string& path) {
  // The browser engine shows web pages only: Office documents, drawings and mail it would offer
  // to download, so those go on to the previewers that read them.
  if (preview_->RequestedCode() != kWebPageCode) return false;
  return OpenWebPage(path);
}

// Reached for HTML files through OpenInWebBrowser and for whatever file is shown through the menu
// command. The requested code is therefore not checked until the tool bar is chosen.
bool CPreview::OpenWebPage(const std::string& path) {
  PreviewState* state = preview_->State();
  if (state == nullptr) return false;
  // The page takes the whole frame below the tool bar.
  frame_->ShowStatusBar(false);
  // The control starts at this window's client size; later sizes reach it through OnSized.
  browser_ = CWebBrowser::Create(this);
  if (browser_ == nullptr) {
    // The next way of showing the file reports in the status bar again.
    frame_->ShowStatusBar(PreviewStatusFlag != 0);
    return false;
  }
  // The engine opens files by their place on this machine.
  browser_->Navigate(platform::ToPosixPath(path));
  // From here on the record carries the browser's own type code, while RequestedCode still tells
  // what was asked for. The pointer stored below is borrowed, and browser_ stays the owner.
  state->TypeCode = kWebBrowserCode;
  state->ActiveXControl = browser_.get();
  if (preview_->RequestedCode() == kWebPageCode && GetPreviewProcessOptions().toolbar != 0) frame_->ShowTextToolBar();
  return true;
}

// Adds the movie type code and the media tool bar to what OpenMovie does. On failure neither is
// touched.
bool CPreview::OpenInActiveMovie(const std::string& path) {
  if (!OpenMovie(path)) return false;
  preview_->State()->TypeCode = kMovieControlCode;
  if (GetPreviewProcessOptions().toolbar != 0) frame_->ShowMediaToolBar();
  return true;
}

bool CPreview::OpenMovie(const std::string& path) {
  PreviewState* state = preview_->State();
  if (state == nullptr) return false;
  // The callback may hold this view because the view owns the control. It can run while movie_ is
  // still null, which OnMovieChanged checks for.
  movie_ = CActiveMovie::Create(this, [this] { OnMovieChanged(); });
  // True from Load does not mean the file plays yet: playing starts at the player's loaded event.
  // On failure the control is destroyed at once, so that no empty window covers the view.
  if (movie_ == nullptr || !movie_->Load(platform::ToPosixPath(path))) {
    movie_.reset();
    return false;
  }
  // The file is usually not open yet; the control keeps the choice and applies it on opening.
  movie_->SetSound(GetPreviewProcessOptions().block.soundOff == 0);
  wave_ = ReadWaveFormat(path);
  // A video's size and frame count, as the file tells them.
  ViewerImageInfo video{};
  const bool isVideo = lanvik32::ReadVideoInfo(path, &video, 1) != 0;
  // A sound leaves the size empty and the frame count 0. PlaceMovie then falls back to the client
  // area, and OnMovieChanged counts in milliseconds.
  videoSize_ = isVideo ? wxSize(static_cast<int>(video.ImageWidth), static_cast<int>(video.ImageHeight)) : wxSize();
  videoFrames_ = isVideo ? video.ImageColorCount : 0;
  state->MciPositionTimer = videoFrames_ != 0 ? 1 : 0;
  state->MciIsAviVideo = preview_->RequestedCode() == 100 ? 1 : 0;
  PlaceMovie();
  state->ActiveXControl = movie_.get();
  return true;
}

// Called on opening, on each timer tick while playing, and on play, pause, stop and seek. It only
// reads the control and writes the record, the status parts and the track bar, so it cannot set
// off another change in the control.
void CPreview::OnMovieChanged() {
  PreviewState* state = preview_->State();
  if (state == nullptr || movie_ == nullptr) return;
  const std::uint32_t length = movie_->LengthMs();
  const std::uint32_t position = movie_->PositionMs();
  state->MediaOpen = movie_->IsOpen() ? 1 : 0;
  state->MediaPlaying = movie_->IsPlaying() ? 1 : 0;
  SetStatusText(1, SoundLengthText(length, wave_));
  // The track bar is set from the times in both cases, before the units part below.
  SetTrackBar(MediaTrackPosition(position, length));
  if (videoFrames_ != 0) {
    // A video counts in frames.
    const std::uint32_t frame = FrameAtTime(position, length, videoFrames_);
    state->MediaLength = videoFrames_;
    state->MediaPosition = frame;
    state->MediaTrackPos = frame;
    // ZoomFactorX holds percent per unit of position here: 250 frames give 0.4, so frame 125
    // stands at 50 percent.
    state->ZoomFactorX = 100.0f / static_cast<float>(videoFrames_);
    SetStatusText(2, FramePositionText(frame, videoFrames_));
    return;
  }
  state->MediaLength = length;
  state->MediaPosition = position;
  state->MediaTrackPos = position;
  // A length of 0, as before the file is open, would divide by zero, so the factor is 1 then.
  state->ZoomFactorX = length != 0 ? 100.0f / static_cast<float>(length) : 1.0f;
  SetStatusText(2, MediaPositionText(position, length));
}

void CPreview::PlaceMovie() {
  if (movie_ == nullptr) return;
  wxSize size = GetClientSize();
  PreviewState* state = preview_->State();
  if (GetPreviewProcessOptions().block.videoWindow == 1) {
    if (videoSize_.x > 0 && videoSize_.y > 0) size = videoSize_;
    // The size is recorded only with the video window option on, and it is the size really used,
    // including the client area when the video's own is unknown.
    if (state != nullptr) {
      state->VideoWidth = size.x;
      state->VideoHeight = size.y;
    }
  }
  movie_->Place(size.x, size.y);
}

// The sound command does not toggle: it applies the option as it stands, so the option must be
// changed before this is called.
void CPreview::MovieCommand(platform::UINT id) {
  if (movie_ == nullptr) return;
  if (id == ID_MEDIA_PLAY) movie_->Play();
  else if (id == ID_MEDIA_PAUSE) movie_->Pause();
  else if (id == ID_MEDIA_STOP) movie_->Stop();
  else if (id == ID_MEDIA_SOUND) movie_->SetSound(GetPreviewProcessOptions().block.soundOff == 0);
}

void CPreview::SeekMovie(int trackPosition) {
  // Seek reports the change itself, so the status texts and track bar follow through
  // OnMovieChanged. Before the file is open the seek is ignored.
  if (movie_ != nullptr) movie_->Seek(MediaTimeAtTrack(trackPosition, movie_->LengthMs()));
}

bool CPreview::OpenMediaPlayer(const std::string& path, int code) {
  // Sounds and videos of the media codes play in the movie control too; the animation player is
  // the view's own.
  if (code != 100 && code != 102 && code != 104 && code != 105) return false;
  // Unlike OpenInActiveMovie, this leaves the type code and the tool bar as they are.
  return OpenMovie(path);
}

void CPreview::CloseMedia() {
  // Noted before the reset, because only the web page hid the status bar and so only its closing
  // may bring the bar back.
  const bool hadBrowser = browser_ != nullptr;
  browser_.reset();
  // The pointer is already null while the control is being destroyed, so a late change report is
  // dropped by OnMovieChanged.
  movie_.reset();
  if (PreviewState* state = preview_->State()) state->ActiveXControl = nullptr;
  if (hadBrowser && !destroying_) frame_->ShowStatusBar(PreviewStatusFlag != 0);
}

void CPreview::SetBrowserZoom(int step) {
  if (browser_ != nullptr) browser_->SetZoomStep(step);
}

void CPreview::RefreshBrowser() {
  if (browser_ != nullptr) browser_->Reload();
}

// Returns a null handle when the frame has no status bar. Otherwise the gauge covers the bar's
// first field and stays until HideProgress; progress_ tracks one gauge at a time.
platform::HWND CPreview::ShowProgress() {
  CMyStatusBar* status = frame_->StatusBar();
  if (status == nullptr) return 0;
  wxRect part;
  status->GetFieldRect(0, part);
  progress_ = new wxGauge(status, wxID_ANY, 100, part.GetPosition(), part.GetSize());
  // The decoders step the bar through the progress messages.
  platform::SetWindowMessageHandler(progress_, platform::PBM_SETRANGE, [this](platform::WPARAM, platform::LPARAM range) {
    // The high word of the range is its upper end, and the lower end is not used: a high word of
    // 200 gives 200 steps. An upper end of 0 is raised to 1 so that the gauge keeps a usable
    // range.
    progress_->SetRange(std::max(1, static_cast<int>(platform::HIWORD(static_cast<std::uintptr_t>(range)))));
    progress_->SetValue(0);
    return platform::LRESULT{0};
  });
  platform::SetWindowMessageHandler(progress_, platform::PBM_STEPIT, [this](platform::WPARAM, platform::LPARAM) {
    // Steps beyond the range leave the bar full, since the gauge must not be given a value above
    // its range.
    progress_->SetValue(std::min(progress_->GetRange(), progress_->GetValue() + 1));
    return platform::LRESULT{0};
  });
  return platform::WindowHandleOf(progress_);
}

// May be called with no bar shown, as the destructor does; clearing the pointer makes a second
// call harmless.
void CPreview::HideProgress() {
  if (progress_ == nullptr) return;
  progress_->Destroy();
  progress_ = nullptr;
}

void CPreview::SetStatusText(int part, const std::string& text) {
  // The frame may have no status bar, in which case the text is dropped.
  if (CMyStatusBar* status = frame_->StatusBar()) status->SetPartText(part, text);
}

void CPreview::SetStatusFile(const std::string& path) {
  if (CMyStatusBar* status = frame_->StatusBar()) status->SetFileIcon(GetFileIconHandle(path));
}

void CPreview::HideToolBar() { frame_->HideToolBars(); }

void CPreview::SetTrackBar(int position) {
  if (wxSlider* track = frame_->TrackBar()) track->SetValue(position);
}

// The tool bar is chosen by the type code the record has after reopening, not by the one first
// requested.
void CPreview::RelayoutAfterReopen() { frame_->ShowToolBarForType(preview_->TypeCode()); }

}  // namespace harrowg9
