#pragma once
// The general preview of one file in one window: the opening chain (hosted web page and movie
// controls, the picture decoders, the direct, document, media and drawing previewers, then text
// or nothing so that the caller shows the hex dump), the painting of a picture fitted or zoomed,
// the view's commands and the release of what it shows. The window's record
// (records/preview_state.h) holds the state; the window itself is reached through
// PreviewViewSite.
#include <memory>
#include <string>

#include "harrowg9/preview/viewers/flic_player.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"
#include "records/preview_state.h"

namespace harrowg9 {

inline constexpr platform::UINT kCursorTimerId = 132;
inline constexpr platform::UINT kMediaTimerId = 133;
inline constexpr int kCgmCode = 23;
inline constexpr int kWpgCode = 24;

class PreviewViewSite {
 public:
  virtual ~PreviewViewSite() = default;
  // The hosted web page and movie controls; false when they cannot show the file.
  virtual bool OpenInWebBrowser(const std::string& path) = 0;
  virtual bool OpenInActiveMovie(const std::string& path) = 0;
  // The sound and video players of media codes; false when none plays the file.
  virtual bool OpenMediaPlayer(const std::string& path, int code) = 0;
  // Stops and closes the controls and players the site opened.
  virtual void CloseMedia() = 0;
  // The progress control laid into status part 0 while a picture decodes (0: none), and its end.
  virtual platform::HWND ShowProgress() = 0;
  virtual void HideProgress() = 0;
  virtual void SetStatusText(int part, const std::string& text) = 0;
  // Part 0's small icon: the icon of the file's type.
  virtual void SetStatusFile(const std::string& path) = 0;
  // The scrolled area (0, 0: no scroll bars) and the position scrolled to.
  virtual void SetScrollSizes(int width, int height) = 0;
  virtual platform::POINT ScrollPosition() const = 0;
  virtual void Repaint() = 0;
  // The window's client size.
  virtual platform::SIZE ClientSize() const = 0;
  // The web page control's text size step and its reload.
  virtual void SetBrowserZoom(int step) = 0;
  virtual void RefreshBrowser() = 0;
  // A refresh hides the frame's tool bar and, once the file is open again, shows the one that
  // fits it.
  virtual void HideToolBar() = 0;
  virtual void RelayoutAfterReopen() = 0;
  // The media tool bar's trackbar (0-100).
  virtual void SetTrackBar(int position) = 0;
  // The movie control's Play, Pause, Stop and Sound (on or off as the options say now), and its
  // seek to a trackbar position.
  virtual void MovieCommand(platform::UINT id) = 0;
  virtual void SeekMovie(int trackPosition) = 0;
};

class GeneralPreview {
 public:
  GeneralPreview(platform::HWND window, PreviewViewSite& site);
  ~GeneralPreview();
  GeneralPreview(const GeneralPreview&) = delete;
  GeneralPreview& operator=(const GeneralPreview&) = delete;

  // True when the file is shown; false: the caller shows the hex view.
  bool OpenFile(const std::string& path, int typeCode);
  // Frees what the record holds (the record stays).
  void ReleaseContent();
  // Releases the content and frees the record.
  void Close();

  PreviewState* State() const { return state_; }
  platform::HWND Window() const { return window_; }
  int RequestedCode() const { return requestedCode_; }
  int TypeCode() const { return state_ != nullptr ? state_->TypeCode : 0; }
  // The picture shown (null: none).
  platform::HGLOBAL Picture() const;

  // Paints the picture into `dc`, white around it, over a client area of width x height.
  void PaintPicture(platform::HDC dc, int width, int height);
  // The rectangle the picture is fitted into: the largest of its proportions, centred.
  static platform::RECT FittedRect(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight);
  // A font file is drawn through the window's own context, not painted off-screen.
  bool ShowsFont() const { return state_ != nullptr && state_->TypeCode == 7 && state_->DisplayKind == kDisplayPainted; }
  // The font's name and samples from the scroll position on; the scroll sizes follow the samples.
  bool DrawFont();
  // Vector drawings, and a metafile with no size of its own, are drawn through the window's own
  // context too: white, then the picture.
  bool ShowsDrawing() const;
  // False when the picture could not be read (a CGM drawing shows what could be read: true).
  bool DrawDrawing();
  // The client size less the scroll bars goes to the record and to the settings block.
  void UpdatePreviewArea(int width, int height);
  // Timers 132 and 133.
  void OnTimer(platform::UINT id);

  // Drawings, icons, cursors and programs, which the view draws itself, are printed by the
  // library from the file once the picture print options were chosen.
  bool PrintsFromFile() const;
  // The view's commands (preview_view_commands.cpp).
  bool IsCommandEnabled(platform::UINT id) const;
  FlicPlayer* Flic() const { return flic_.get(); }
  bool IsCommandChecked(platform::UINT id) const;
  void OnCommand(platform::UINT id);
  bool SelectMode() const { return selectMode_; }
  platform::RECT Selection() const { return selection_; }
  // Mouse in select mode, in client coordinates.
  void OnButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnButtonUp();
  bool Dragging() const { return dragging_; }
  // The find edit's text (at most 256 characters) is searched for in the text shown.
  void SearchText(const std::string& text);
  // The media tool bar's trackbar moved to `position` (0-100).
  void OnTrackBar(int position);
  // A sound or video plays in the site's movie control (the control's own code or a media code).
  bool PlaysInMovieControl() const;
  // A video plays there: its current frame is what Copy and Print take.
  bool ShowsVideoFrame() const;
  // An animation plays in the FLIC player: its current frame is what Copy and Print take.
  bool ShowsAnimationFrame() const;
  // The current frame of the video, decoded from the file into the settings block's work
  // picture; false when it cannot be.
  bool LoadVideoFrame();

 private:
  platform::HGLOBAL DecodePicture();
  platform::HGLOBAL DecodeByCode(int code, bool withProgress);
  void SetPicture(platform::HGLOBAL dib);
  bool OpenDirect();
  bool OpenDocument();
  bool OpenMedia();
  bool OpenDrawing();
  bool OpenTextView(const std::string& path);
  void FinishDocument();
  void FinishOpen();
  void PaintFrame(platform::HDC dc, int width, int height);
  void ShowPictureStatus();
  void ShowSelectionStatus();
  void ReplacePicture(platform::HGLOBAL transformed, bool crop);
  void Transform(platform::UINT id);
  void Undo();
  void CopyPicture();
  void ToggleSelectMode();
  void ZoomBy(float factor);
  void Search();
  void ChangeTextSize(int step);
  void Refresh();
  void ReopenAfterRefresh();
  void NewHexWindow();

  platform::HWND window_;
  PreviewViewSite& site_;
  PreviewState* state_ = nullptr;
  bool reopen_ = false;
  int requestedCode_ = 0;
  bool selectMode_ = false;
  platform::RECT selection_{};
  int handleMask_ = 0;
  int grabbed_ = 0;
  bool dragging_ = false;
  platform::POINT lastPoint_{};
  int textHeight_ = 0;
  std::unique_ptr<FlicPlayer> flic_;
};

}  // namespace harrowg9
