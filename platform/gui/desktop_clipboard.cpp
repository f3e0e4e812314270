/*
 * Offers what the program's own clipboard holds to the desktop clipboard, as text, as a picture or
 * as both. Each change leads to Offer on the main thread, which fetches the text and the first
 * picture format present, then hands them to wx. The picture formats are all drawn through
 * Rendered, which turns device context output into a wxImage. The listener also deletes the
 * drawing objects behind clipboard data when asked to release them. Installing the binding starts
 * this and removing it ends it.
 */
#include "platform/gui/desktop_clipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/strconv.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/base/global_memory.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/dib_format.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording.h"
#include "platform/gui/main_thread_call.h"
#include "platform/kernel/clipboard.h"

namespace platform {

namespace {

// Metafile extents count hundredths of a millimetre, and an inch is 25.4 mm.
constexpr int kHimetricPerInch = 2540;

// The four longs of a CF_METAFILEPICT block: mapping mode, x and y extent, recording handle.
struct MetafilePictFields {
  // ReadMetafilePict copies the block's bytes straight over these fields, so their order and
  // 32-bit size must stay: 16 bytes in all.
  std::int32_t mode = 0;
  std::int32_t xExtent = 0;
  std::int32_t yExtent = 0;
  std::int32_t handle = 0;
};

// Gives nothing for a block shorter than the four fields or one that cannot be locked. The result
// is a copy, usable after the unlock, but the recording it names is not duplicated.
std::optional<MetafilePictFields> ReadMetafilePict(void* block) {
  const auto handle = static_cast<HGLOBAL>(block);
  if (GlobalSize(handle) < sizeof(MetafilePictFields)) return std::nullopt;
  const void* data = GlobalLock(handle);
  if (data == nullptr) return std::nullopt;
  MetafilePictFields fields;
  std::memcpy(&fields, data, sizeof fields);
  GlobalUnlock(handle);
  return fields;
}

// The step through the unsigned type prevents sign extension: a stored 0x80000001 is negative as a
// 32-bit integer and would otherwise become 0xFFFFFFFF80000001 in a 64-bit handle.
HMETAFILE RecordingOf(const MetafilePictFields& fields) {
  return reinterpret_cast<HMETAFILE>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(fields.handle)));
}

// `draw` paints a width x height picture on a white 32-bit surface, read back as an image.
wxImage Rendered(int width, int height, const std::function<void(HDC)>& draw) {
  // An image that is not IsOk stands for no picture throughout this code, here and when the
  // surface cannot be made.
  if (width <= 0 || height <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first in memory, the order wxImage uses, so the copy below
  // can run straight through.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  wxImage image;
  if (surface != nullptr && bits != nullptr) {
    const HGDIOBJ old = SelectObject(dc, surface);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc);
    // The surface is taken out of the context before either is deleted.
    SelectObject(dc, old);
    image.Create(width, height, false);
    const auto* pixel = static_cast<const BYTE*>(bits);
    unsigned char* out = image.GetData();
    // Rows of 4-byte pixels need no padding, so one running pointer covers the whole picture. Each
    // pixel is stored blue, green, red, unused and goes out as red, green, blue.
    for (int i = 0; i < width * height; ++i, pixel += 4, out += 3) {
      out[0] = pixel[2];
      out[1] = pixel[1];
      out[2] = pixel[0];
    }
  }
  if (surface != nullptr) DeleteObject(surface);
  DeleteDC(dc);
  return image;
}

wxImage DibImage(void* block) {
  const auto handle = static_cast<HGLOBAL>(block);
  const auto* packed = static_cast<const BITMAPINFO*>(GlobalLock(handle));
  if (packed == nullptr) return {};
  wxImage image;
  const std::size_t offset = draw::DibHeaderAndTableBytes(packed->bmiHeader);
  // The pixels follow the header and colour table directly, so they must start inside the block,
  // and the format must be one ReadDibFormat accepts.
  if (GlobalSize(handle) >= sizeof(BITMAPINFOHEADER) && offset < GlobalSize(handle) && draw::ReadDibFormat(packed)) {
    const int width = packed->bmiHeader.biWidth;
    // A negative height only marks rows stored top first; -48 means a picture 48 high. The header
    // passed on to StretchDIBits keeps the sign.
    const int height = packed->bmiHeader.biHeight < 0 ? -packed->bmiHeader.biHeight : packed->bmiHeader.biHeight;
    image = Rendered(width, height, [&](HDC dc) {
      StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, reinterpret_cast<const BYTE*>(packed) + offset,
                    packed, DIB_RGB_COLORS, SRCCOPY);
    });
  }
  // The block stays locked until here because the drawing callback reads its pixels.
  GlobalUnlock(handle);
  return image;
}

wxImage BitmapImage(void* object) {
  const auto bitmap = static_cast<HBITMAP>(object);
  BITMAP info{};
  if (GetObject(bitmap, sizeof info, &info) == 0) return {};
  // The bitmap is drawn from a second memory context and deselected again afterwards; it still
  // belongs to the clipboard.
  return Rendered(info.bmWidth, info.bmHeight, [&](HDC dc) {
    const HDC source = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  });
}

// As a program plays a clipboard metafile: the recording sets its window, the player maps it
// onto the picture's size.
wxImage RecordingImage(HMETAFILE recording, int mode, int width, int height) {
  return Rendered(width, height, [&](HDC dc) {
    // The mode comes first because the viewport extent counts only in the isotropic and
    // anisotropic modes.
    SetMapMode(dc, mode);
    SetViewportExtEx(dc, width, height, nullptr);
    PlayMetaFile(dc, recording);
  });
}

wxImage MetafilePictImage(void* block) {
  const std::optional<MetafilePictFields> fields = ReadMetafilePict(block);
  if (!fields) return {};
  const ScreenMetrics screen = GetScreenMetrics();
  // An extent of 1270 at 96 dpi gives 1270 * 96 / 2540 = 48 pixels. A zero or negative extent ends
  // as no picture in Rendered.
  const int width = static_cast<int>(std::lround(fields->xExtent * double(screen.dpiX) / kHimetricPerInch));
  const int height = static_cast<int>(std::lround(fields->yExtent * double(screen.dpiY) / kHimetricPerInch));
  return RecordingImage(RecordingOf(*fields), fields->mode, width, height);
}

// The clipboard's text as the desktop takes it: UTF-8 as is, anything else as Latin-1.
std::optional<wxString> ClipboardText() {
  const auto handle = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  const auto* chars = static_cast<const char*>(GlobalLock(handle));
  if (chars == nullptr) return std::nullopt;
  // The block's size bounds the search, as the text need not have a terminator.
  const std::size_t length = strnlen(chars, GlobalSize(handle));
  wxString text = wxString::FromUTF8(chars, length);
  // FromUTF8 answers invalid input with an empty string, so empty text from a non-zero length
  // means the bytes were not UTF-8. Latin-1 has a character for every byte: a lone 0xE9 becomes é.
  if (text.empty() && length > 0) text = wxString(chars, wxConvISO8859_1, length);
  GlobalUnlock(handle);
  return text;
}

// The first format present decides; if it yields no valid image, the later ones are not tried.
wxImage ClipboardPicture() {
  if (void* dib = GetClipboardData(CF_DIB)) return DibImage(dib);
  if (void* bitmap = GetClipboardData(CF_BITMAP)) return BitmapImage(bitmap);
  if (void* recording = GetClipboardData(CF_ENHMETAFILE)) {
    // No size is read from this recording, so it is played at the size of the screen.
    const ScreenMetrics screen = GetScreenMetrics();
    return RecordingImage(static_cast<HMETAFILE>(recording), MM_ANISOTROPIC, screen.width, screen.height);
  }
  if (void* picture = GetClipboardData(CF_METAFILEPICT)) return MetafilePictImage(picture);
  return {};
}

class DesktopClipboard : public ClipboardListener {
 public:
  void ClipboardChanged() override {
    // Offer reads the clipboard when it runs, so it takes the contents of that moment and nothing
    // has to be passed along.
    RunOnMainThread([] { Offer(); });
  }

  void ReleaseObject(UINT format, void* data) override {
    switch (format) {
      case CF_BITMAP:
      case CF_PALETTE: DeleteObject(static_cast<HGDIOBJ>(data)); break;
      case CF_ENHMETAFILE: DeleteMetaFile(static_cast<HMETAFILE>(data)); break;
      case CF_METAFILEPICT:
        // Only the recording named inside the block is deleted here, not the block. Formats
        // without a drawing object fall to the default case.
        if (const std::optional<MetafilePictFields> fields = ReadMetafilePict(data)) DeleteMetaFile(RecordingOf(*fields));
        break;
      default: break;
    }
  }

 private:
  static void Offer() {
    const std::optional<wxString> text = ClipboardText();
    const wxImage picture = ClipboardPicture();
    // Both forms are ready before the desktop clipboard is opened, which keeps it open briefly.
    // The locker closes it on every return; if it cannot be opened, nothing is offered.
    wxClipboardLocker locker;
    if (!locker) return;
    if (!text && !picture.IsOk()) {
      // Without this the desktop would keep offering the previous contents.
      wxTheClipboard->Clear();
      return;
    }
    auto* offered = new wxDataObjectComposite;
    if (text) offered->Add(new wxTextDataObject(*text));
    if (picture.IsOk()) offered->Add(new wxImageDataObject(picture));
    // The composite owns the objects added to it, and wx takes over the composite, so nothing is
    // deleted here.
    wxTheClipboard->SetData(offered);
  }
};

// The listener is static because the clipboard is given its address and may call it until
// RemoveDesktopClipboard.
DesktopClipboard& Binding() {
  static DesktopClipboard binding;
  return binding;
}

}  // namespace

void InstallDesktopClipboard() {
  // The desktop's picture type is PNG; wx writes it through its handler.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  SetClipboardListener(&Binding());
}

void RemoveDesktopClipboard() { SetClipboardListener(nullptr); }

}  // namespace platform
