// The movie control on wx's media player window, made by the program through the module's entry
// point.
#include <algorithm>
#include <optional>

#include <wx/mediactrl.h>
#include <wx/timer.h>

#include "harrowg9/preview/gui/movie_view.h"

namespace harrowg9 {
namespace {

constexpr int kPositionPaceMs = 100;

// Wraps one wxMediaCtrl behind CActiveMovie. Calls made before the loaded event do little: play,
// stop and seek are ignored, and the sound choice is only kept in sound_ until that event applies
// it.
class MovieControl final : public CActiveMovie {
 public:
  MovieControl(wxMediaCtrl* control, std::function<void()> changed)
      : control_(control), changed_(std::move(changed)) {
    control_->Bind(wxEVT_MEDIA_LOADED, [this](wxMediaEvent&) {
      open_ = true;
      control_->SetVolume(sound_ ? 1.0 : 0.0);
      Play();
    });
    // At the end the sound is rewound and stopped.
    control_->Bind(wxEVT_MEDIA_FINISHED, [this](wxMediaEvent&) { Stop(); });
    positionTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { changed_(); });
  }

  ~MovieControl() override {
    // The timer stops first so that no tick calls changed_ during the teardown; the window goes
    // through Destroy, as wx windows do, not delete.
    positionTimer_.Stop();
    control_->Stop();
    control_->Destroy();
  }

  bool Load(const std::string& posixPath) override { return control_->Load(wxString::FromUTF8(posixPath)); }

  void Play() override {
    if (open_ && control_->Play()) SetPlaying(true);
  }

  void Pause() override {
    if (playing_ && control_->Pause()) SetPlaying(false);
  }

  void Stop() override {
    if (!open_) return;
    control_->Stop();
    control_->Seek(0);
    // From here PositionMs answers 0 without asking the player, until playing starts again.
    seekedTo_ = 0;
    SetPlaying(false);
  }

  void Seek(std::uint32_t positionMs) override {
    if (!open_) return;
    control_->Seek(positionMs);
    // The target is held to the length: a seek to 9000 in an 8000 ms file is reported as 8000.
    seekedTo_ = std::min(positionMs, LengthMs());
    changed_();
  }

  void SetSound(bool on) override {
    sound_ = on;
    if (open_) control_->SetVolume(on ? 1.0 : 0.0);
  }

  bool IsOpen() const override { return open_; }
  bool IsPlaying() const override { return playing_; }

  std::uint32_t LengthMs() const override {
    // A negative length becomes 0 before the cast, which would otherwise wrap it to a huge
    // unsigned value.
    return open_ ? static_cast<std::uint32_t>(std::max<wxFileOffset>(0, control_->Length())) : 0;
  }

  std::uint32_t PositionMs() const override {
    if (!open_) return 0;
    if (seekedTo_) return *seekedTo_;
    return static_cast<std::uint32_t>(std::max<wxFileOffset>(0, control_->Tell()));
  }

  void Place(int width, int height) override { control_->SetSize(0, 0, width, height); }

 private:
  // The flag and timer are set before changed_ runs, because the listener reads IsPlaying and
  // PositionMs from inside that call.
  void SetPlaying(bool playing) {
    playing_ = playing;
    if (playing) seekedTo_.reset();
    if (playing) positionTimer_.Start(kPositionPaceMs);
    else positionTimer_.Stop();
    changed_();
  }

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

}  // namespace
}  // namespace harrowg9

extern "C" __attribute__((visibility("default"))) harrowg9::CActiveMovie* HgCreateMovie(wxWindow* parent,
                                                                                       std::function<void()> changed) {
  auto* control = new wxMediaCtrl();
  // Without a created window there is nothing to Destroy, so plain delete is right here.
  if (!control->Create(parent, wxID_ANY, wxEmptyString, wxPoint(0, 0), parent->GetClientSize(), wxTAB_TRAVERSAL)) {
    delete control;
    return nullptr;
  }
  // The caller owns the returned object, whose destructor takes the window down.
  return new harrowg9::MovieControl(control, std::move(changed));
}
