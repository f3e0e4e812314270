#include "harrowg9/preview/gui/movie_view.h"

#include <algorithm>

#include <wx/mediactrl.h>

#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

constexpr int kPositionPaceMs = 100;

}  // namespace

std::unique_ptr<CActiveMovie> CActiveMovie::Create(wxWindow* parent, std::function<void()> changed) {
  auto* control = new wxMediaCtrl();
  if (!control->Create(parent, wxID_ANY, wxEmptyString, wxPoint(0, 0), parent->GetClientSize(), wxTAB_TRAVERSAL)) {
    delete control;
    return nullptr;
  }
  return std::unique_ptr<CActiveMovie>(new CActiveMovie(control, std::move(changed)));
}

CActiveMovie::CActiveMovie(wxMediaCtrl* control, std::function<void()> changed)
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

CActiveMovie::~CActiveMovie() {
  positionTimer_.Stop();
  control_->Stop();
  control_->Destroy();
}

bool CActiveMovie::Load(const std::string& path) {
  // The player opens files by their place on this machine.
  return control_->Load(wxString::FromUTF8(platform::ToPosixPath(path)));
}

void CActiveMovie::Play() {
  if (open_ && control_->Play()) SetPlaying(true);
}

void CActiveMovie::Pause() {
  if (playing_ && control_->Pause()) SetPlaying(false);
}

void CActiveMovie::Stop() {
  if (!open_) return;
  control_->Stop();
  control_->Seek(0);
  seekedTo_ = 0;
  SetPlaying(false);
}

void CActiveMovie::Seek(std::uint32_t positionMs) {
  if (!open_) return;
  control_->Seek(positionMs);
  seekedTo_ = std::min(positionMs, LengthMs());
  changed_();
}

void CActiveMovie::SetSound(bool on) {
  sound_ = on;
  if (open_) control_->SetVolume(on ? 1.0 : 0.0);
}

std::uint32_t CActiveMovie::LengthMs() const {
  return open_ ? static_cast<std::uint32_t>(std::max<wxFileOffset>(0, control_->Length())) : 0;
}

std::uint32_t CActiveMovie::PositionMs() const {
  if (!open_) return 0;
  if (seekedTo_) return *seekedTo_;
  return static_cast<std::uint32_t>(std::max<wxFileOffset>(0, control_->Tell()));
}

void CActiveMovie::Place(wxSize size) { control_->SetSize(0, 0, size.x, size.y); }

void CActiveMovie::SetPlaying(bool playing) {
  playing_ = playing;
  if (playing) seekedTo_.reset();
  if (playing) positionTimer_.Start(kPositionPaceMs);
  else positionTimer_.Stop();
  changed_();
}

}  // namespace harrowg9
