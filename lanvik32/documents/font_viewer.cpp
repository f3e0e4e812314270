/*
 * Previews a font file by drawing its name and sample lines straight into a window. DisplayFont
 * adds the file to the font table, takes the face name from ReadTrueTypeFullName or else from the
 * file name, and looks that face up through KeepFirstEnumeratedFont to get a description it can
 * enlarge and create a font from. Two guard classes give back the window's context and the font
 * table entry on every return path. The scroll origin is read from the preview state at the start
 * and overwritten with the drawn extent at the end.
 */
#include "lanvik32/documents/font_viewer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/preview_state_window.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/files.h"
#include "platform/base/path_map.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kMostTables = 40;
constexpr std::size_t kLongestName = 254;
constexpr std::uint16_t kFullNameId = 4;
constexpr int kNameLineHeight = 16;
constexpr platform::UINT kInvalidFormatText = 516;
constexpr platform::UINT kSampleTexts[] = {587, 586, 589};

// Doesn't check the range: callers first make sure, with Holds or a size test, that the bytes
// exist. The casts keep bytes of 0x80 and above from turning negative.
unsigned BigEndian16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
}
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(BigEndian16(bytes, at)) << 16 | BigEndian16(bytes, at + 2);
}
// Compares with the space left instead of adding, so a huge length can't wrap round. With 100
// bytes, offset 96 and length 6, 6 is more than the 4 left and the answer is false.
bool Holds(std::string_view bytes, std::uint64_t at, std::uint64_t length) {
  return at <= bytes.size() && length <= bytes.size() - at;
}

// The file stays in the font table for the drawing only, whichever way the drawing ends.
class TemporaryFont {
 public:
  // Keeps the pointer, not a copy of the path, so the caller's string must outlive this object.
  explicit TemporaryFont(const char* path) : path_(path), added_(platform::AddFontResource(path) > 0) {}
  ~TemporaryFont() {
    if (added_) platform::RemoveFontResource(path_);
  }
  // A copy would remove the same font resource twice.
  TemporaryFont(const TemporaryFont&) = delete;
  TemporaryFont& operator=(const TemporaryFont&) = delete;
  bool added() const { return added_; }

 private:
  const char* path_;
  bool added_;
};

class WindowContext {
 public:
  explicit WindowContext(platform::HWND window) : window_(window), dc_(platform::GetDC(window)) {}
  ~WindowContext() {
    if (dc_ != nullptr) platform::ReleaseDC(window_, dc_);
  }
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;
  platform::HDC dc() const { return dc_; }

 private:
  platform::HWND window_;
  platform::HDC dc_;
};

}  // namespace

int ReadTrueTypeFullName(std::string_view path, std::string& name) {
  std::string bytes;
  // The header takes 12 bytes, and the table count at offset 4 is read from it without a further
  // check.
  if (!platform::ReadWholeFile(path, bytes) || bytes.size() < 12) return 0;
  const std::size_t tables = std::min<std::size_t>(BigEndian16(bytes, 4), kMostTables);
  for (std::size_t i = 0; i < tables; ++i) {
    // Directory entries of 16 bytes follow the header: entry 2 starts at 12 + 2 * 16 = 44. The
    // table's offset is 8 bytes into its entry.
    const std::size_t entry = 12 + i * 16;
    if (!Holds(bytes, entry, 16)) return 0;
    if (bytes.compare(entry, 4, "name") != 0) continue;
    const std::uint64_t table = BigEndian32(bytes, entry + 8);
    if (!Holds(bytes, table, 6)) return 0;
    const unsigned count = BigEndian16(bytes, table + 2);
    // Held in 64 bits so that an offset near the 32-bit limit plus the string offset can't wrap
    // and pass the range check.
    const std::uint64_t strings = table + BigEndian16(bytes, table + 4);
    for (unsigned r = 0; r < count; ++r) {
      const std::uint64_t record = table + 6 + r * 12ull;
      if (!Holds(bytes, record, 12)) return 0;
      if (BigEndian16(bytes, record + 6) != kFullNameId) continue;
      const std::uint64_t at = strings + BigEndian16(bytes, record + 10);
      const std::size_t length = std::min<std::size_t>(BigEndian16(bytes, record + 8), kLongestName);
      // The length is cut to kLongestName before this check, so only the part that will be used
      // has to lie within the file.
      if (!Holds(bytes, at, length)) return 0;
      const std::string_view text = std::string_view(bytes).substr(at, length);
      // Reached only when the record and its text are in range; on each return of 0 the caller's
      // name is unchanged.
      name.clear();
      if (!text.empty() && text[0] != '\0' && BigEndian16(bytes, record + 2) != 1) {
        name = std::string(text.substr(0, text.find('\0')));
      } else {
        // UTF-16 big-endian: the low bytes.
        for (std::size_t c = 1; c < text.size(); c += 2) name += text[c];
      }
      return 1;
    }
    // The search ends with the first "name" table, even if that holds no full name.
    return 0;
  }
  return 0;
}

int KeepFirstEnumeratedFont(const platform::LOGFONT* font, const platform::TEXTMETRIC*, platform::DWORD,
                            platform::LPARAM data) {
  // When no font is enumerated this never runs, and the caller's description keeps its initial
  // zeros.
  if (font != nullptr && data != 0) *reinterpret_cast<platform::LOGFONT*>(data) = *font;
  // 0 stops the enumeration and becomes the result of EnumFontFamilies, which DisplayFont takes as
  // the sign that a font was seen.
  return 0;
}

}  // namespace lanvik32

extern "C" int DisplayFont(platform::HWND window, const char* path) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr || path == nullptr) return 0;
  const lanvik32::WindowContext context(window);
  const platform::HDC dc = context.dc();
  if (dc == nullptr) return 0;
  platform::RECT client{};
  platform::GetClientRect(window, &client);
  platform::FillRect(dc, &client, static_cast<platform::HBRUSH>(platform::GetStockObject(platform::WHITE_BRUSH)));
  // With client.left 0 and SheetFirstColumn 30 the text starts at -30, so its first 30 pixels lie
  // outside the window.
  const int left = client.left - state->SheetFirstColumn;
  int top = client.top - state->SheetFirstRow;

  // Must come before the enumeration, which could not find the file's own face otherwise. Declared
  // after the context, it is also undone before the context is released.
  const lanvik32::TemporaryFont added(path);
  std::string face;
  if (lanvik32::ReadTrueTypeFullName(path, face) == 0 || face.empty()) {
    // For a path ending in "sample.ttf" the face becomes "sample".
    face = std::filesystem::path(platform::ToPosixPath(path)).stem().string();
  }
  platform::LOGFONT description{};
  // The table's stand-in for an unknown name is no font of that name.
  const bool enumerated = platform::EnumFontFamilies(dc, face.c_str(), lanvik32::KeepFirstEnumeratedFont,
                                                     reinterpret_cast<platform::LPARAM>(&description)) == 0 &&
                          strcasecmp(description.lfFaceName, face.c_str()) == 0;
  // Larger sizes make the font taller whichever sign its height has.
  description.lfHeight += description.lfHeight < 0 ? -state->ZoomStep : state->ZoomStep;
  // The step has been added away from zero: with a ZoomStep of 20, a height of -12 is now -32 and
  // one of 16 is now 36.
  const platform::HFONT font = platform::CreateFontIndirect(&description);
  // The window is already cleared here, but SheetFirstColumn and SheetFirstRow still hold the
  // scroll origin.
  if (font == nullptr) return 0;

  // Drawn before the new font is selected, so the name stays legible in the context's own font
  // even if the previewed one has only symbols.
  platform::TextOut(dc, left, top, face.c_str(), static_cast<int>(face.size()));
  top += lanvik32::kNameLineHeight;
  // Starts at the left edge and grows with the lines of drawLine only; the width of the name isn't
  // counted.
  int right = left;
  // A file the font table refused, with no installed font of its name, would show the samples
  // in a stand-in font: the format error says what happened instead.
  const bool unusable = !added.added() && !enumerated;
  const platform::HGDIOBJ previous = platform::SelectObject(dc, unusable ? platform::GetStockObject(platform::SYSTEM_FONT) : font);
  const auto drawLine = [&](const char* text) {
    platform::RECT box{left, top, left, top};
    // DT_CALCRECT measures without drawing. DT_NOPREFIX makes an "&" count as a character, as
    // TextOut draws it.
    platform::DrawText(dc, text, -1, &box, platform::DT_CALCRECT | platform::DT_NOPREFIX);
    right = std::max(right, static_cast<int>(box.right));
    platform::TextOut(dc, left, top, text, static_cast<int>(std::strlen(text)));
    // The measured bottom is the next line's top, so lines follow the height of the font in use.
    top = box.bottom;
  };
  if (unusable) {
    drawLine(lanvik32::LoadViewerString(lanvik32::kInvalidFormatText));
  } else {
    for (const platform::UINT id : lanvik32::kSampleTexts) drawLine(lanvik32::LoadViewerString(id));
  }
  // From here the fields hold the drawn extent, so the caller must set the scroll origin again
  // before the next call.
  state->SheetFirstColumn = right;
  state->SheetFirstRow = top;
  // The font has to be out of the context before it is deleted, because GDI doesn't delete a
  // selected font.
  platform::SelectObject(dc, previous);
  platform::DeleteObject(font);
  // The drawing went through GetDC rather than a paint cycle, so the window's pending update
  // region is cleared here; otherwise a paint message would still follow.
  platform::ValidateRect(window, nullptr);
  return 1;
}
