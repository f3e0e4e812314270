#pragma once
// The general view of the preview frame: the window a GeneralPreview opens a file in. It paints
// the picture through an off-screen context, scrolls a zoomed picture, drags the selection,
// offers the context menu of the file's kind (Shift+F10 too), lays the progress bar into the
// status bar while a picture decodes, plays animations on its timers, and hosts the web page and
// movie controls.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <wx/window.h>

#include "harrowg9/preview/viewers/general_preview.h"
#include "harrowg9/preview/wave_format.h"
#include "platform/base/win_types.h"

class wxGauge;

namespace harrowg9 {

class CActiveMovie;
class CChildWnd;
class CWebBrowser;

class CPreview : public wxWindow, public PreviewViewSite {
 public:
  explicit CPreview(CChildWnd* frame);
  ~CPreview() override;

  bool OpenFile(const std::string& path, int typeCode);
  GeneralPreview& Preview() { return *preview_; }
  platform::HWND Handle() const { return handle_; }
  bool IsCommandEnabled(platform::UINT id) const { return preview_->IsCommandEnabled(id); }
  void OnCommand(platform::UINT id);
  // Return in a find edit: its text is searched for, on the web page when one is shown.
  void SearchFindEdit(const std::string& text);
  void ShowContextMenu(wxPoint at);

  // PreviewViewSite
  bool OpenInWebBrowser(const std::string& path) override;
  bool OpenInActiveMovie(const std::string& path) override;
  bool OpenMediaPlayer(const std::string& path, int code) override;
  void CloseMedia() override;
  platform::HWND ShowProgress() override;
  void HideProgress() override;
  void SetStatusText(int part, const std::string& text) override;
  void SetStatusFile(const std::string& path) override;
  void SetScrollSizes(int width, int height) override;
  platform::POINT ScrollPosition() const override;
  void Repaint() override;
  platform::SIZE ClientSize() const override;
  void SetBrowserZoom(int step) override;
  void RefreshBrowser() override;
  void HideToolBar() override;
  void RelayoutAfterReopen() override;
  void SetTrackBar(int position) override;
  void MovieCommand(platform::UINT id) override;
  void SeekMovie(int trackPosition) override;

 private:
  // The find edit's text goes to the settings block, the find sheet runs, and on OK its text is
  // searched for and shown in the edit.
  void FindText();
  // The picture print options, run with the file's path in the text buffer; true on OK.
  bool AskPictureOptions();
  // The picture printed after the picture print options were chosen.
  void PrintPicture();
  // Drawings, icons, cursors and programs printed by the library from the file, and an
  // animation's current frame, after the picture print options were chosen.
  void PrintThroughLibrary();
  // The current frame of a playing video, after the picture print options were chosen.
  void PrintVideoFrame();
  // Plain text and RTF printed by the library after the text print options were chosen.
  void PrintText();
  void Paint();
  void OnSized();
  void ScrollTo(int orientation, int position);
  void FitChild();
  // The web page control over the view for the file; false when it cannot be made.
  bool OpenWebPage(const std::string& path);
  // The movie control over the view for the file; false when it cannot take it.
  bool OpenMovie(const std::string& path);
  // The record, the status texts and the trackbar follow the movie control.
  void OnMovieChanged();
  // The movie control at the video's own size with "Video Window" on (a sound, or a size it
  // cannot tell, takes the client area), else over the whole client area.
  void PlaceMovie();

  CChildWnd* frame_;
  bool destroying_ = false;
  platform::HWND handle_ = 0;
  std::unique_ptr<GeneralPreview> preview_;
  wxGauge* progress_ = nullptr;
  wxSize scrollSize_{0, 0};
  wxPoint scroll_{0, 0};
  std::unique_ptr<CWebBrowser> browser_;
  std::unique_ptr<CActiveMovie> movie_;
  // The picture size and frame count of the video the movie control plays; none for a sound.
  wxSize videoSize_;
  std::uint32_t videoFrames_ = 0;
  // The format of the wave file the movie control plays, for the status bar.
  std::optional<WaveFormat> wave_;
};

}  // namespace harrowg9
