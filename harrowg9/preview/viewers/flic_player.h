#pragma once
// The preview's player of FLI and FLC animations: frames shown one per timer tick (timer 133),
// pause, stop with rewind, and a trackbar that seeks without playing. Each frame is rebuilt by
// the viewer library's decoder; the player checks every frame and chunk size against the file
// first, and a damaged frame stops it and frees its picture. The picture lives in the record's
// AuxHandle; the record's media fields keep the position.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/win_types.h"
#include "records/preview_state.h"

namespace harrowg9 {

inline constexpr std::uint16_t kFliMagic = 0xAF11;
inline constexpr std::uint16_t kFlcMagic = 0xAF12;

class FlicPlayer {
 public:
  struct Outputs {
    std::function<void(int position)> trackBar;          // 0-100
    std::function<void(const std::string& text)> position;  // status part 2
    std::function<void()> repaint;
  };
  FlicPlayer(platform::HWND window, PreviewState& state, Outputs outputs);

  // Reads the header and the palette and starts playing; false for no FLI or FLC file.
  bool Open(const std::string& path);
  // One timer tick: the next frame, or the rewind at the end.
  void Tick();
  void Play();
  void Pause();
  void Stop();
  // The trackbar moved (not while playing): the frames up to its position are decoded silently.
  void SeekTrackBar(int position);
  // Stops the timer and frees the picture.
  void Close();

  bool IsOpen() const { return state_.MediaOpen != 0; }

 private:
  // The record at FlicFileOffset passed (and a frame's picture made when drawing): 1 a frame,
  // 0 a prefix record, -1 damaged.
  int Advance(bool draw);
  bool ShowFrame(unsigned record);
  void Rewind();
  void Halt();
  void ShowPosition();
  void Fail();

  platform::HWND window_;
  PreviewState& state_;
  Outputs outputs_;
  std::string path_;
  std::uint64_t fileSize_ = 0;
  unsigned records_ = 0;  // frame records passed, prefix records included
};

}  // namespace harrowg9
