/*
 * Walks an animation file record by record, keeping the place in the shared preview state and the
 * current picture in its AuxDib. Open has to succeed first; it leaves a black picture and a
 * running timer. Each Tick then calls Advance, which checks a record and moves the file offset
 * past it, and ShowFrame, which takes the decoder's result out of the settings block. Seeking
 * takes the same steps but asks for one picture only, at the target. A good tick sets the timer
 * again, and Halt kills it on stop, failure and close.
 */
#include "harrowg9/preview/viewers/flic_player.h"

#include <cstdio>
#include <cstring>

#include "common/preview_host.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/files.h"
#include "platform/kernel/timers.h"

namespace harrowg9 {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 128;
constexpr std::uint32_t kFrameHeaderBytes = 16;
constexpr std::uint32_t kChunkHeaderBytes = 6;
constexpr std::uint16_t kFrameMagic = 0xF1FA;
constexpr std::uint16_t kPrefixMagic = 0xF100;
constexpr platform::UINT kPlayerTimer = 133;

// Takes the low byte first, so the bytes 11 AF give 0xAF11. Dword joins two such words the same
// way.
std::uint16_t Word(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Dword(const unsigned char* p) { return Word(p) | static_cast<std::uint32_t>(Word(p + 2)) << 16; }

// `count` bytes at `offset` of the file; false when the file ends before them.
bool ReadAt(const std::string& path, std::uint64_t offset, void* buffer, std::uint32_t count) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return false;
  platform::LONGLONG moved = 0;
  platform::DWORD read = 0;
  const bool done = platform::SetFilePointerEx(file, static_cast<platform::LONGLONG>(offset), &moved, platform::FILE_BEGIN) &&
                    platform::ReadFile(file, buffer, count, &read) && read == count;
  platform::CloseHandle(file);
  return done;
}

}  // namespace

FlicPlayer::FlicPlayer(platform::HWND window, PreviewState& state, Outputs outputs)
    : window_(window), state_(state), outputs_(std::move(outputs)) {}

bool FlicPlayer::Open(const std::string& path) {
  unsigned char header[kFileHeaderBytes];
  if (!ReadAt(path, 0, header, sizeof header)) return false;
  const std::uint16_t magic = Word(header + 4);
  if (magic != kFliMagic && magic != kFlcMagic) return false;
  const unsigned frames = Word(header + 6);
  const int width = Word(header + 8);
  const int height = Word(header + 10);
  // A frame count of zero would otherwise become the divisor of ZoomFactorX below.
  if (frames == 0 || width == 0 || height == 0) return false;
  std::uint64_t size = 0;
  {
    const platform::FileHandle file =
        platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
    platform::LONGLONG length = 0;
    if (file == platform::INVALID_FILE_HANDLE) return false;
    platform::GetFileSizeEx(file, &length);
    platform::CloseHandle(file);
    size = static_cast<std::uint64_t>(length);
  }
  path_ = path;
  fileSize_ = size;
  // The first frame sets the palette and proves the file decodes at all.
  if (!FliFrameToDib(path.c_str(), 1)) return false;
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr) return false;
  // Ownership of the picture passes from the settings block to the state. Clearing WorkDib leaves
  // one owner, so the block is freed once.
  state_.AuxDib = settings->WorkDib;
  settings->WorkDib = nullptr;
  // Until the first tick the picture is black.
  {
    lanvik32::LockedDib picture(state_.AuxDib);
    if (picture) std::memset(picture.Bits(), 0, picture.Layout().rowBytes * picture.Layout().height);
  }
  settings->ImageInfo.ImageColorCount = frames;
  state_.ImageInfo = settings->ImageInfo;
  state_.ImageInfo.ImageWidth = static_cast<std::uint32_t>(width);
  state_.ImageInfo.ImageHeight = static_cast<std::uint32_t>(height);
  state_.ImageLeft = 0;
  state_.ImageTop = 0;
  state_.ImageRight = width;
  state_.ImageBottom = height;
  state_.MediaLength = frames;
  state_.MediaPosition = 0;
  state_.FlicFileOffset = kFileHeaderBytes;
  // Here ZoomFactorX is the trackbar's percent per frame, not a picture scale: 50 frames give 2.0,
  // so frame 10 puts the trackbar at 20. SeekTrackBar divides by it to get back.
  state_.ZoomFactorX = 100.0f / static_cast<float>(frames);
  state_.DisplayKind = kDisplayDrawDib;
  state_.ContentHandle = nullptr;
  records_ = 0;
  if (outputs_.trackBar) outputs_.trackBar(0);
  ShowPosition();
  platform::SetTimer(window_, kPlayerTimer, 0);
  state_.MediaOpen = 1;
  // A media preview that is no video: Copy and Print take the frame in AuxHandle.
  state_.MciPositionTimer = 1;
  state_.MciIsAviVideo = 0;
  return true;
}

// The offset and the count change only after the size checks pass, so a damaged record leaves them
// where they were. Prefix records are counted too, because records_ is the number handed to the
// decoder.
int FlicPlayer::Advance(bool draw) {
  const std::uint64_t offset = state_.FlicFileOffset;
  unsigned char header[kFrameHeaderBytes];
  if (offset + kFrameHeaderBytes > fileSize_ || !ReadAt(path_, offset, header, sizeof header)) return -1;
  const std::uint32_t size = Dword(header);
  const std::uint16_t magic = Word(header + 4);
  const std::uint16_t chunks = Word(header + 6);
  // The sum is made in 64 bits, so a huge 32-bit size cannot wrap round and pass. A size below 16
  // would make the body length underflow.
  if (size < kFrameHeaderBytes || offset + size > fileSize_ || (magic != kFrameMagic && magic != kPrefixMagic))
    return -1;
  // Every chunk must lie inside its frame before the frame is decoded.
  if (magic == kFrameMagic && chunks > 0) {
    std::string body(size - kFrameHeaderBytes, '\0');
    if (!body.empty() && !ReadAt(path_, offset + kFrameHeaderBytes, body.data(), static_cast<std::uint32_t>(body.size())))
      return -1;
    std::uint64_t at = 0;
    // With a 30-byte body, chunks of 10 and 20 bytes move `at` to 10 and then 30. A third chunk
    // fails, since 30 + 6 is past the end.
    for (unsigned chunk = 0; chunk < chunks; ++chunk) {
      if (at + kChunkHeaderBytes > body.size()) return -1;
      const std::uint32_t chunkSize = Dword(reinterpret_cast<const unsigned char*>(body.data()) + at);
      if (chunkSize < kChunkHeaderBytes || at + chunkSize > body.size()) return -1;
      at += chunkSize;
    }
  }
  state_.FlicFileOffset = static_cast<std::uint32_t>(offset + size);
  ++records_;
  if (magic == kPrefixMagic) return 0;
  if (draw && !ShowFrame(records_)) return -1;
  return 1;
}

bool FlicPlayer::ShowFrame(unsigned record) {
  if (!FliFrameToDib(path_.c_str(), static_cast<int>(record))) return false;
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr || settings->WorkDib == nullptr) return false;
  // The old picture is freed only once its successor exists, so a failed decode leaves it for Fail
  // to free.
  if (state_.AuxDib != nullptr) platform::GlobalFree(state_.AuxDib);
  state_.AuxDib = settings->WorkDib;
  settings->WorkDib = nullptr;
  return true;
}

void FlicPlayer::Tick() {
  if (state_.AuxDib == nullptr) return;
  // The end is noticed one tick late: with a length of 3, three ticks show records and the fourth
  // rewinds and halts, so the last picture gets its time on screen.
  if (state_.MediaPosition >= state_.MediaLength) {
    Rewind();
    Halt();
    return;
  }
  // A prefix record only moves the offset on; it counts as a frame of the length all the same.
  if (Advance(true) < 0) {
    Fail();
    return;
  }
  ++state_.MediaPosition;
  state_.MediaTrackPos = state_.MediaPosition;
  if (outputs_.trackBar) outputs_.trackBar(static_cast<int>(state_.ZoomFactorX * static_cast<float>(state_.MediaPosition)));
  ShowPosition();
  if (outputs_.repaint) outputs_.repaint();
  platform::SetTimer(window_, kPlayerTimer, 0);
  state_.MediaPlaying = 1;
}

void FlicPlayer::Play() {
  if (state_.AuxDib == nullptr) return;
  state_.MediaOpen = 1;
  platform::SetTimer(window_, kPlayerTimer, 0);
}

void FlicPlayer::Pause() {
  platform::KillTimer(window_, kPlayerTimer);
  state_.MediaPlaying = 0;
}

void FlicPlayer::Stop() {
  Rewind();
  ShowPosition();
  Halt();
}

void FlicPlayer::SeekTrackBar(int position) {
  if (state_.MediaPlaying != 0 || state_.AuxDib == nullptr || state_.ZoomFactorX <= 0) return;
  // Adding 0.5 rounds to the nearest frame: at 2.0 percent per frame, position 25 gives 12.5 +
  // 0.5, which is frame 13.
  unsigned target = static_cast<unsigned>(static_cast<float>(position) / state_.ZoomFactorX + 0.5f);
  if (target > state_.MediaLength) target = state_.MediaLength;
  state_.MediaTrackPos = target;
  // A record's start is found only by adding up the sizes before it, so going back from frame 20
  // to 5 means walking five records from the file header again.
  if (target < state_.MediaPosition) Rewind();
  while (state_.MediaPosition < target) {
    if (Advance(false) < 0) {
      Fail();
      return;
    }
    ++state_.MediaPosition;
  }
  if (target > 0 && !ShowFrame(records_)) {
    Fail();
    return;
  }
  ShowPosition();
  if (outputs_.repaint) outputs_.repaint();
}

// The picture is blanked but kept, so AuxDib stays set and Play can start again. The timer is left
// alone; callers that want it stopped call Halt as well.
void FlicPlayer::Rewind() {
  state_.MediaPosition = 0;
  state_.FlicFileOffset = kFileHeaderBytes;
  records_ = 0;
  lanvik32::LockedDib picture(state_.AuxDib);
  if (picture) std::memset(picture.Bits(), 0, picture.Layout().rowBytes * picture.Layout().height);
  if (outputs_.trackBar) outputs_.trackBar(0);
  if (outputs_.repaint) outputs_.repaint();
}

void FlicPlayer::Halt() {
  platform::KillTimer(window_, kPlayerTimer);
  state_.MediaOpen = 0;
  state_.MediaPlaying = 0;
}

// A null AuxDib marks the end of playing: Tick, Play and SeekTrackBar all return at once when they
// find it.
void FlicPlayer::Fail() {
  Halt();
  if (state_.AuxDib != nullptr) platform::GlobalFree(state_.AuxDib);
  state_.AuxDib = nullptr;
  if (outputs_.repaint) outputs_.repaint();
}

void FlicPlayer::Close() {
  Halt();
  state_.MciPositionTimer = 0;
  if (state_.AuxDib != nullptr) platform::GlobalFree(state_.AuxDib);
  // ReleaseContent tests AuxDib after calling Close, and the null keeps it from freeing the
  // picture a second time.
  state_.AuxDib = nullptr;
}

void FlicPlayer::ShowPosition() {
  if (!outputs_.position) return;
  // Two numbers of up to 20 digits, three separator characters and the terminator need 44 bytes.
  char text[48];
  std::snprintf(text, sizeof text, "%lu : %lu", static_cast<unsigned long>(state_.MediaPosition),
                static_cast<unsigned long>(state_.MediaLength));
  outputs_.position(text);
}

}  // namespace harrowg9
