/*
 * Turns cursor files into cursor resources and paints one of them in a window. A plain file yields
 * one resource from its first image; an animated file is walked chunk by chunk and yields one
 * resource per step. DisplayCur builds a temporary cursor from the selected step, draws it and
 * destroys it, keeping the animation's progress in the window's preview record between calls.
 */
#include "lanvik32/image/cursor_file.h"

#include <cstring>
#include <optional>

#include "common/preview_state_window.h"
#include "lanvik32/image/icon_file.h"
#include "platform/base/files.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/icons.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

constexpr std::uint16_t kAnimatedCursorType = 3;
constexpr std::size_t kMaxSteps = 4096;
constexpr platform::DWORD kCursorResourceVersion = 0x30000;

// Copies the bytes because a field may lie at an unaligned position. There is no bounds check, so
// the caller must know that four bytes follow `at`.
std::uint32_t Long(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}
std::uint16_t Word(std::string_view bytes, std::size_t at) {
  std::uint16_t value = 0;
  std::memcpy(&value, bytes.data() + at, 2);
  return value;
}

// The first image of a .cur (or .ico, hot spot 0) file as a cursor resource.
std::optional<std::string> CursorResource(std::string_view file) {
  // The 6-byte header and one 16-byte directory entry must be present. Type 1 is an icon and type
  // 2 a cursor.
  if (file.size() < 6 + 16 || Word(file, 0) != 0 || (Word(file, 2) != 1 && Word(file, 2) != 2) || Word(file, 4) == 0)
    return std::nullopt;
  const bool cursor = Word(file, 2) == 2;
  const std::uint32_t size = Long(file, 6 + 8), offset = Long(file, 6 + 12);
  // Testing the offset first keeps the subtraction from wrapping. In a file of 100 bytes, offset
  // 90 allows an image of at most 10.
  if (offset > file.size() || size > file.size() - offset) return std::nullopt;
  // An image stored as PNG becomes the DIB a cursor resource holds, as in an icon file.
  IconImage image;
  if (!SetIconImageData(image, file.substr(offset, size))) return std::nullopt;
  // Four bytes of hot spot precede the image; for an icon they stay zero.
  std::string resource(4, '\0');
  // A cursor's directory keeps the hot spot where an icon's keeps planes and bit count.
  if (cursor) {
    const std::uint16_t x = Word(file, 6 + 4), y = Word(file, 6 + 6);
    std::memcpy(resource.data(), &x, 2);
    std::memcpy(resource.data() + 2, &y, 2);
  }
  resource.append(reinterpret_cast<const char*>(image.data.data()), image.data.size());
  return resource;
}

// The frames and step order of a RIFF "ACON" file.
std::vector<std::string> AnimatedSteps(std::string_view file) {
  std::vector<std::string> frames;
  std::vector<std::uint32_t> sequence;
  // The lambda receives itself as an argument so that it can descend into LIST chunks. Icons count
  // only directly inside a "fram" list, and one damaged chunk or frame rejects the whole file.
  auto walk = [&](auto&& self, std::string_view chunks, bool inFrames) -> bool {
    std::size_t at = 0;
    while (at + 8 <= chunks.size()) {
      const std::string_view id = chunks.substr(at, 4);
      const std::uint32_t size = Long(chunks, at + 4);
      if (size > chunks.size() - at - 8) return false;
      const std::string_view body = chunks.substr(at + 8, size);
      if (id == "LIST" && body.size() >= 4) {
        if (!self(self, body.substr(4), body.substr(0, 4) == "fram")) return false;
      } else if (id == "icon" && inFrames) {
        const auto resource = CursorResource(body);
        if (!resource || frames.size() >= kMaxSteps) return false;
        frames.push_back(*resource);
      } else if (id == "seq ") {
        for (std::size_t i = 0; i + 4 <= body.size() && sequence.size() < kMaxSteps; i += 4)
          sequence.push_back(Long(body, i));
      }
      // Chunks start at even positions: a body of 5 bytes advances by 8 + 5 + 1 = 14.
      at += 8 + size + (size & 1);
    }
    return true;
  };
  if (!walk(walk, file.substr(12), false) || frames.empty()) return {};
  if (sequence.empty()) return frames;
  std::vector<std::string> steps;
  // The sequence may repeat frames: with frames A and B, the entries 0, 1, 0 give A, B, A. An
  // entry beyond the last frame discards the whole result.
  for (const std::uint32_t frame : sequence) {
    if (frame >= frames.size()) return {};
    steps.push_back(frames[frame]);
  }
  return steps;
}

}  // namespace

std::vector<std::string> ReadCursorSteps(const std::string& file) {
  if (file.size() >= 12 && file.compare(0, 4, "RIFF") == 0 && file.compare(8, 4, "ACON") == 0)
    return AnimatedSteps(std::string_view(file).substr(0, std::min<std::size_t>(file.size(), 8 + Long(file, 4))));
  const auto resource = CursorResource(file);
  if (!resource) return {};
  return {*resource};
}

int DisplayCur(platform::HWND window, std::string_view path) {
  std::string file;
  if (!platform::ReadWholeFile(path, file)) return 0;
  const std::vector<std::string> steps = ReadCursorSteps(file);
  if (steps.empty()) return 0;
  std::size_t step = 0;
  if (PreviewState* state = FindPreviewState(window); state != nullptr && state->TypeCode == kAnimatedCursorType) {
    // MediaPosition simply keeps counting, so it is reduced here: position 5 of 4 steps draws step
    // 1. It advances before the cursor is created, so a step that fails is not tried again on the
    // next call.
    step = state->MediaPosition % steps.size();
    ++state->MediaPosition;
  }
  const std::string& resource = steps[step];
  // FALSE asks for a cursor rather than an icon, which is why the resource must begin with the hot
  // spot.
  const platform::HCURSOR cursor =
      platform::CreateIconFromResourceEx(reinterpret_cast<const BYTE*>(resource.data()),
                                         static_cast<platform::DWORD>(resource.size()), platform::FALSE,
                                         kCursorResourceVersion, 0, 0, 0);
  if (cursor == nullptr) return 0;
  const platform::HDC dc = platform::GetDC(window);
  if (dc != nullptr) {
    const platform::HBRUSH white = platform::CreateSolidBrush(RGB(255, 255, 255));
    // Given a brush, DrawIconEx composes the image off-screen over that colour, which avoids
    // flicker when steps follow one another.
    platform::DrawIconEx(dc, 0, 0, cursor, 0, 0, 0, white, platform::DI_NORMAL | platform::DI_COMPAT);
    platform::DeleteObject(white);
    platform::ReleaseDC(window, dc);
  }
  platform::DestroyCursor(cursor);
  return 1;
}

}  // namespace lanvik32
