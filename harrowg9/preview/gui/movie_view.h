#pragma once
// The movie control of the general view: a media player window laid over the view's client area
// that plays sound and video. It starts playing once the file is open, reports its position
// while it plays and rewinds at the end.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/gdicmn.h>
#include <wx/timer.h>

class wxMediaCtrl;
class wxWindow;

namespace harrowg9 {

class CActiveMovie {
 public:
  // The control over `parent`'s client area; null when no media player can run here.
  // `changed` is called when the file opens, while it plays, and when it stops or ends.
  static std::unique_ptr<CActiveMovie> Create(wxWindow* parent, std::function<void()> changed);
  // Stops playing and destroys the window.
  ~CActiveMovie();
  CActiveMovie(const CActiveMovie&) = delete;
  CActiveMovie& operator=(const CActiveMovie&) = delete;

  // Opens the file; it plays once the player reports it open. False when it cannot be opened.
  bool Load(const std::string& path);
  void Play();
  void Pause();
  // Rewinds to the start and stops.
  void Stop();
  void Seek(std::uint32_t positionMs);
  // Sound on or off, now or once the file is open.
  void SetSound(bool on);

  bool IsOpen() const { return open_; }
  bool IsPlaying() const { return playing_; }
  std::uint32_t LengthMs() const;
  std::uint32_t PositionMs() const;
  // Lays the control over the parent's top-left corner at that size.
  void Place(wxSize size);
  wxMediaCtrl* Control() const { return control_; }

 private:
  CActiveMovie(wxMediaCtrl* control, std::function<void()> changed);
  void SetPlaying(bool playing);

  wxMediaCtrl* control_;
  std::function<void()> changed_;
  // The position is read back at this pace while the file plays.
  wxTimer positionTimer_;
  bool open_ = false;
  bool playing_ = false;
  bool sound_ = true;
  // A seek while paused or stopped is reported at once, before the player reaches it.
  std::optional<std::uint32_t> seekedTo_;
};

}  // namespace harrowg9
