#pragma once
// The movie control of the general view: a media player window laid over the view's client area
// that plays sound and video. It starts playing once the file is open, reports its position
// while it plays and rewinds at the end. The control itself lives in the module "hgmovie.so"
// (`platform::ModuleEntryBesideProgram`).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class wxWindow;

namespace harrowg9 {

class CActiveMovie {
 public:
  // The control over `parent`'s client area; null when no media player can run here.
  // `changed` is called when the file opens, while it plays, and when it stops or ends.
  static std::unique_ptr<CActiveMovie> Create(wxWindow* parent, std::function<void()> changed);
  // Stops playing and destroys the window.
  virtual ~CActiveMovie() = default;

  // Opens the file at that path of this machine; it plays once the player reports it open.
  // False when it cannot be opened.
  virtual bool Load(const std::string& posixPath) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Rewinds to the start and stops.
  virtual void Stop() = 0;
  virtual void Seek(std::uint32_t positionMs) = 0;
  // Sound on or off, now or once the file is open.
  virtual void SetSound(bool on) = 0;

  virtual bool IsOpen() const = 0;
  virtual bool IsPlaying() const = 0;
  virtual std::uint32_t LengthMs() const = 0;
  virtual std::uint32_t PositionMs() const = 0;
  // Lays the control over the parent's top-left corner at that size.
  virtual void Place(int width, int height) = 0;
};

// The module's one entry point: the control over `parent`, or null.
using CreateMovieFunction = CActiveMovie* (*)(wxWindow* parent, std::function<void()> changed);
inline constexpr char kMovieModuleName[] = "hgmovie.so";
inline constexpr char kCreateMovieEntry[] = "HgCreateMovie";

}  // namespace harrowg9
