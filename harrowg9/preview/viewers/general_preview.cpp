/*
 * Opens one file in the preview pane, then paints it, drives its timers and releases it. OpenFile
 * attaches a state record to the window and tries one kind of opener after another until one
 * accepts the file: picture, direct viewer, document, media, drawing and at last plain text. The
 * openers share that record: TypeCode says what the file is taken for and may be changed on the
 * way, while DisplayKind says what kind of content is held. Painting and ReleaseContent both
 * choose their branch by DisplayKind, so an opener has to set it together with the content. Close
 * has to come before another file can be opened.
 */
#include "harrowg9/preview/viewers/general_preview.h"

#include <algorithm>
#include <cstring>

#include "common/add_on_modules.h"
#include "common/path_queries.h"
#include "common/preview_host.h"
#include "common/preview_state_window.h"
#include "common/resource_strings.h"
#include "harrowg9/core/preview_options.h"
#include "harrowg9/preview/add_on_viewer.h"
#include "harrowg9/preview/preview_routing.h"
#include "harrowg9/preview/viewers/dib_file.h"
#include "harrowg9/preview/viewers/metafile_picture.h"
#include "harrowg9/preview/viewers/preview_dibs.h"
#include "harrowg9/preview/viewers/preview_palettes.h"
#include "lanvik32/documents/document_extraction.h"
#include "lanvik32/documents/text_views.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/image/video_frames.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording.h"
#include "platform/draw/window_dc.h"
#include "platform/kernel/list_box_window.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/rich_edit_window.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kTemporaryMark = 17;
constexpr platform::UINT kLinesText = 65460;
constexpr int kCursorFrameMs = 100;

// May be null, so callers test the result before using it.
ViewerSettingsBlock* Settings() { return PreviewHost().settings; }

// Gives fewer than `count` bytes for a shorter file, and an empty string when the file cannot be
// opened or read, so callers need no separate error path.
std::string ReadHead(const std::string& path, std::size_t count) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return {};
  std::string bytes(count, '\0');
  platform::DWORD read = 0;
  if (!platform::ReadFile(file, bytes.data(), static_cast<platform::DWORD>(count), &read)) read = 0;
  platform::CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

bool CanOpen(const std::string& path) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return false;
  platform::CloseHandle(file);
  return true;
}

// Splits at the last slash of either kind: "a/b\c.bmp" gives "c.bmp". A path without a slash comes
// back whole.
std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

GeneralPreview::GeneralPreview(platform::HWND window, PreviewViewSite& site) : window_(window), site_(site) {}

GeneralPreview::~GeneralPreview() { Close(); }

// The handle is only lent: the state goes on owning it, and ReleaseContent frees it. Other display
// kinds give null, even if they hold content.
platform::HGLOBAL GeneralPreview::Picture() const {
  if (state_ == nullptr || state_->DisplayKind != kDisplayPackedDib) return nullptr;
  return state_->ContentDib;
}

bool GeneralPreview::OpenFile(const std::string& path, int typeCode) {
  // A state that is already attached means something has been opened, so the call returns without
  // looking at the new path. When opening fails the state stays attached as well, until Close
  // frees it.
  if (state_ != nullptr) return true;
  state_ = AttachPreviewState(window_);
  if (state_ == nullptr) return false;
  // The options are copied into the state at this point, so the scale and wrap flags hold for this
  // file even if the options change later.
  const GlobalOptionBlock options = GetPreviewProcessOptions().block;
  state_->FitToWindow = options.scale != 0 ? 1 : 0;
  state_->WrapToWindow = options.textWrap != 0 ? 1 : 0;
  state_->ViewKind = kGeneralPreviewView;
  state_->ZoomStep = 1;
  state_->ZoomFactorX = 1.0f;
  requestedCode_ = typeCode;
  if (path.empty()) return false;
  site_.SetScrollSizes(0, 0);

  const int routed = RoutePreviewCode(typeCode);
  state_->TypeCode = static_cast<std::uint16_t>(routed);
  std::snprintf(state_->PreviewPath, sizeof state_->PreviewPath, "%s", path.c_str());

  // A successful hand-over to the movie control or the browser returns here and so skips
  // FinishOpen, leaving this class's status texts unset.
  if (routed == kMovieControlCode && site_.OpenInActiveMovie(path)) return true;
  if (routed == kWebBrowserCode) {
    if (site_.OpenInWebBrowser(path)) return true;
    // The browser refused the file, so the caller's own code is put back. With kWebBrowserCode
    // left in place, the decoders below would not recognise the type.
    state_->TypeCode = static_cast<std::uint16_t>(typeCode);
  }

  if (platform::HGLOBAL dib = DecodePicture()) {
    ViewerSettingsBlock* settings = Settings();
    // The user broke off while the picture was being decoded. The result is dropped and the type
    // cleared, but the call still goes on to FinishOpen and returns true.
    if (settings != nullptr && settings->PrintUserAbort != 0) {
      platform::GlobalFree(dib);
      state_->TypeCode = 0;
      state_->ViewKind = 6;
    } else {
      SetPicture(dib);
      if (state_->FitToWindow) {
        site_.SetScrollSizes(0, 0);
      } else {
        site_.SetScrollSizes(state_->ImageRight, state_->ImageBottom);
      }
      if (!state_->MediaPlaying) site_.Repaint();
    }
  } else if (!OpenDirect() && !OpenDocument() && !OpenMedia() && !OpenDrawing()) {
    // Last resort: a file nobody recognised is shown as text, unless its content is binary. Then
    // the type is cleared and the open fails.
    if (IsBinaryFile(path)) {
      state_->TypeCode = 0;
      return false;
    }
    state_->TypeCode = 300;
    if (!OpenTextView(path)) {
      state_->TypeCode = 0;
      return false;
    }
  }
  FinishOpen();
  return true;
}

// Runs the one decoder that belongs to `code`. The caller owns the returned block. A code without
// a case, such as 205, gives null, which sends DecodePicture on to test the content.
platform::HGLOBAL GeneralPreview::DecodeByCode(int code, bool withProgress) {
  const std::string path = state_->PreviewPath;
  const char* file = path.c_str();
  // The progress window is published in the state for the length of the decoding only. It is
  // zeroed afterwards so that no handle to a hidden window is left behind.
  if (withProgress) state_->ProgressWindow = site_.ShowProgress();
  platform::HGLOBAL dib = nullptr;
  switch (code) {
    case 200: dib = ReadDibFile(path); break;
    case 201:
      if (IsAniGIF(file)) {
        state_->AnimatedGif = 1;
        // An animated GIF is shown at its own size. The 1 here marks the first call, which is
        // given the timer id; OnTimer makes the later calls with 0.
        state_->FitToWindow = 0;
        dib = PreviewAniGIF(window_, file, 1, kMediaTimerId);
      } else {
        dib = GIFToDIB(window_, file);
      }
      break;
    // No outside JPEG decoder exists here: the library's own decoder reads every JPEG.
    case 202: dib = CanOpen(path) ? ReadJPEG1(window_, file) : nullptr; break;
    case 203: dib = PCDToDIB(file); break;
    case 204: dib = PCXToDIB(window_, file); break;
    case 206: dib = GetTGA(window_, file); break;
    case 207: dib = TIFToDIB(window_, file); break;
    case 208: dib = ReadPNG(window_, file); break;
    default: break;
  }
  if (withProgress) {
    site_.HideProgress();
    state_->ProgressWindow = 0;
  }
  return dib;
}

platform::HGLOBAL GeneralPreview::DecodePicture() {
  const int code = state_->TypeCode;
  // Add-on codes get one attempt by the add-on and no content test after it.
  if (code >= 250 && code <= 299) return AddOnGetImageDIB(static_cast<platform::WORD>(code), state_->PreviewPath);
  if (code < 200 || code > 208) return nullptr;
  const bool progress = code == 201 || code == 202 || code == 204 || code == 206 || code == 207 || code == 208;
  // The type code is tried first and the content second. If a file comes in as 204 but PCXToDIB
  // returns null, and the content test answers 208, TypeCode becomes 208 and ReadPNG reads the
  // file.
  if (platform::HGLOBAL dib = DecodeByCode(code, progress)) return dib;
  // A 202 that cannot be opened has no content to test.
  if (code == 202 && !CanOpen(state_->PreviewPath)) return nullptr;
  const int sniffed = PictureCodeFromContent(ReadHead(state_->PreviewPath, kPictureSniffBytes));
  if (sniffed == 0) return nullptr;
  // The new code has to be stored before decoding: OnTimer and ReleaseContent look for 201 to run
  // and destroy the GIF player, and would miss one found by its content.
  state_->TypeCode = static_cast<std::uint16_t>(sniffed);
  return DecodeByCode(sniffed, false);
}

// Takes over the block: from here on the state owns it. The sizes and colour count are then read
// from the block that is really shown, which may be the reduced copy.
void GeneralPreview::SetPicture(platform::HGLOBAL dib) {
  ViewerSettingsBlock* settings = Settings();
  if (settings != nullptr) state_->ImageInfo = settings->ImageInfo;
  {
    lanvik32::LockedDib locked(dib);
    // Only a palette device needs the reduction, and only for pictures deeper than 8 bits without
    // a colour table. A picture of a single pixel is left as it is.
    if (settings != nullptr && settings->PaletteDevice != 0 && locked && locked.Layout().colors == 0 &&
        locked.Layout().bitCount > 8 && (locked.Layout().width > 1 || locked.Layout().height > 1)) {
      if (platform::HGLOBAL reduced = ConvertDibForDisplay(dib, 0, 8)) {
        platform::GlobalFree(dib);
        dib = reduced;
        state_->ImageChanged = 1;
      }
    }
  }
  lanvik32::LockedDib locked(dib);
  state_->DisplayKind = kDisplayPackedDib;
  state_->ContentDib = dib;
  const std::uint32_t colors = locked ? locked.Layout().colors : 0;
  // An 8-bit picture with a table of 256 entries reports 256 colours. A 24-bit one reports
  // 0x1000000, which is 16777216, as does a block that cannot be locked.
  state_->ImageInfo.ImageColorCount = colors != 0 && locked.Layout().bitCount <= 8 ? colors : 0x1000000;
  state_->ImageLeft = 0;
  state_->ImageTop = 0;
  state_->ImageRight = locked ? locked.Layout().width : 0;
  state_->ImageBottom = locked ? locked.Layout().height : 0;
}

// Handles the codes whose viewers are given the window itself. Codes outside the list leave
// `shown` at 0, so the caller moves on to the next opener.
bool GeneralPreview::OpenDirect() {
  if (ViewerSettingsBlock* settings = Settings()) settings->WorkBitmap = nullptr;
  const int code = state_->TypeCode;
  const char* path = state_->PreviewPath;
  int shown = 0;
  if (code >= 50 && code <= 79) {
    shown = OpenAddOnViewer(window_);
  } else if (code == 1) {
    shown = MyDrawIcon(window_, path);
  } else if (code == 2) {
    shown = DisplayCur(window_, path);
  } else if (code == 3) {
    state_->MediaPosition = 0;
    // A timer from an earlier run is stopped before the position starts again at 0. It is set
    // again, at ten frames a second, only if the first frame could be shown.
    platform::KillTimer(window_, kCursorTimerId);
    shown = DisplayCur(window_, path);
    if (shown) platform::SetTimer(window_, kCursorTimerId, kCursorFrameMs);
  } else if (code == 5) {
    shown = DisplayExe(window_);
  } else if (code == 7) {
    shown = DrawFont() ? 1 : 0;
  } else if (code == 10) {
    shown = DisplayDBF(window_, path);
  }
  // The content is already on the window. Validating the whole client area drops any pending paint
  // that would otherwise follow.
  if (shown) platform::ValidateRect(window_, nullptr);
  return shown != 0;
}

bool GeneralPreview::DrawFont() {
  const platform::POINT scroll = site_.ScrollPosition();
  // The two Sheet fields carry values both ways: the scroll position goes in, and the edges of the
  // samples come back. With a scroll of 40 and a right edge at 600, the full width is 640.
  state_->SheetFirstColumn = scroll.x;
  state_->SheetFirstRow = scroll.y;
  if (DisplayFont(window_, state_->PreviewPath) == 0) return false;
  // The samples' right and bottom edges come back in window coordinates.
  site_.SetScrollSizes(state_->SheetFirstColumn + scroll.x, state_->SheetFirstRow + scroll.y);
  return true;
}

bool GeneralPreview::OpenDocument() {
  int code = state_->TypeCode;
  // A WordPerfect drawing carries the word processor's header: it is no document to sniff.
  if (code == kWpgCode) return false;
  std::string path = state_->PreviewPath;
  // These types go through an add-on that writes a text file. If it makes none, `path` still names
  // the original file, and that is opened as text instead. Either way the type becomes 300.
  if ((code >= 350 && code <= 399) || (code >= 450 && code <= 499)) {
    char made[kViewerPathSize] = {};
    if (AddOnGetTextFile(static_cast<platform::WORD>(code), path, made) && made[0] != '\0') {
      // The path is kept in the state because ReleaseContent has to find the made file again to
      // delete it.
      std::snprintf(state_->TextFilePath, sizeof state_->TextFilePath, "%s", made);
      state_->TextFileMade = 1;
      path = made;
    }
    code = 300;
    state_->TypeCode = 300;
  }
  if (code == 306 && OpenRTF(window_, path.c_str())) {
    FinishDocument();
    return true;
  }
  if (code == 300 && OpenTextView(path)) return true;
  // This is also the fallback for RTF and text files whose own opener failed, not only for other
  // document types.
  if (GetDOC(window_, path.c_str()) == nullptr) return false;
  if (!OpenDOC(window_)) return false;
  FinishDocument();
  return true;
}

bool GeneralPreview::OpenTextView(const std::string& path) {
  if (!OpenText(window_, path.c_str())) return false;
  FinishDocument();
  return true;
}

// Does nothing unless the document ended up in a rich edit window, since the line count is asked
// from that window. FinishOpen runs later and replaces this text if StatusTextsFor supplies a part
// 2.
void GeneralPreview::FinishDocument() {
  if (state_->DisplayKind != kDisplayRichEdit || state_->ContentWindow == 0) return;
  const auto lines = platform::SendMessage(state_->ContentWindow, platform::EM_GETLINECOUNT, 0, 0);
  site_.SetStatusText(2, WithThousands(static_cast<unsigned long>(lines)) + LoadResString(kLinesText));
}

bool GeneralPreview::OpenMedia() {
  // Code 101 is played by FlicPlayer in this process; other codes are offered to the site, whose
  // answer decides.
  if (state_->TypeCode != 101) return site_.OpenMediaPlayer(state_->PreviewPath, state_->TypeCode);
  flic_ = std::make_unique<FlicPlayer>(
      window_, *state_,
      FlicPlayer::Outputs{[this](int position) { site_.SetTrackBar(position); },
                          [this](const std::string& text) { site_.SetStatusText(2, text); }, [this] { site_.Repaint(); }});
  if (flic_->Open(state_->PreviewPath)) return true;
  // Open can fail after it has already stored a picture in the state. Close frees that and stops
  // the timer before the player goes.
  flic_->Close();
  flic_.reset();
  return false;
}

bool GeneralPreview::OpenDrawing() {
  if (ViewerSettingsBlock* settings = Settings()) {
    settings->WorkBitmap = nullptr;
    settings->CurrentFilePath[0] = '\0';
  }
  const int code = state_->TypeCode;
  if (code == kCgmCode || code == kWpgCode) {
    // The CGM interpreter draws what it can read, so that drawing shows even when it stops early.
    if (!DrawDrawing()) return false;
    platform::ValidateRect(window_, nullptr);
    return true;
  }
  if (code >= 80 && code <= 99) {
    platform::HMETAFILE metafile = AddOnGetWMF(static_cast<platform::WORD>(code), state_->PreviewPath);
    if (metafile == nullptr) return false;
    state_->DisplayKind = kDisplayAddOnMetafile;
    state_->ContentMetafile = metafile;
    return true;
  }
  if (code < lanvik32::kClipboardFileType || code > lanvik32::kEmfType) return false;
  // A drawing that can be turned into a picture becomes an ordinary packed DIB, so scrolling,
  // fitting and release work as for any decoded image.
  if (platform::HGLOBAL picture = MetafilePicture(state_->PreviewPath, code)) {
    SetPicture(picture);
    if (state_->FitToWindow) site_.SetScrollSizes(0, 0);
    else site_.SetScrollSizes(state_->ImageRight, state_->ImageBottom);
    site_.Repaint();
    return true;
  }
  // A drawing with no size of its own is played over the view on every paint.
  if (!MetafilePlays(state_->PreviewPath, code)) return false;
  site_.Repaint();
  return true;
}

// True only for drawings that have to be played again to be seen. One that SetPicture took over
// has another DisplayKind and is painted from its DIB.
bool GeneralPreview::ShowsDrawing() const {
  if (state_ == nullptr || state_->DisplayKind != kDisplayPainted) return false;
  const int code = state_->TypeCode;
  return code == kCgmCode || code == kWpgCode || (code >= lanvik32::kClipboardFileType && code <= lanvik32::kEmfType);
}

void GeneralPreview::FinishOpen() {
  const PreviewStatusTexts texts = StatusTextsFor(*state_);
  if (texts.part1) site_.SetStatusText(1, *texts.part1);
  // A running animation writes its own "position : length" into part 2, which must not be
  // overwritten.
  if (texts.part2 && flic_ == nullptr) site_.SetStatusText(2, *texts.part2);
  site_.SetStatusFile(state_->PreviewPath);
  site_.SetStatusText(0, FileNamePart(state_->PreviewPath));
}

// Frees whatever DisplayKind says is held, then resets the kind to kDisplayPainted, so a second
// call finds no content to free again. TypeCode is still needed here and must not be cleared
// beforehand.
void GeneralPreview::ReleaseContent() {
  if (state_ == nullptr) return;
  // The file is deleted only if its path contains the text of resource kTemporaryMark; any other
  // path stays on disk.
  if (state_->TextFilePath[0] != '\0' && std::strstr(state_->TextFilePath, LoadResString(kTemporaryMark).c_str()))
    platform::DeleteFile(state_->TextFilePath);
  state_->TextFilePath[0] = '\0';
  state_->TextFileMade = 0;
  switch (state_->DisplayKind) {
    case kDisplayBitmap:
      if (state_->ContentBitmap != nullptr) platform::DeleteObject(state_->ContentBitmap);
      break;
    case kDisplayPackedDib:
      if (state_->ContentDib != nullptr) platform::GlobalFree(state_->ContentDib);
      break;
    case kDisplayAddOnViewer:
      CloseAddOnViewer(window_);
      break;
    case kDisplayRichEdit:
      if (state_->ContentWindow != 0) platform::DestroyRichEditWindow(state_->ContentWindow);
      break;
    case kDisplayAddOnMetafile:
      if (state_->ContentMetafile != nullptr) platform::DeleteMetaFile(state_->ContentMetafile);
      break;
    case kDisplayListBox:
      if (state_->ContentWindow != 0) platform::DestroyListBoxWindow(state_->ContentWindow);
      state_->ContentWindow = 0;
      if (state_->TypeCode == 5) FreeExeInfoMemory(state_->AuxHandle);
      state_->AuxHandle = nullptr;
      break;
    case kDisplayDrawDib:
      // Closing while the animation plays stops its timer; its picture goes with AuxHandle below.
      if (flic_ != nullptr) flic_->Close();
      flic_.reset();
      break;
    default:
      // Content without a handle of its own ends up here, so TypeCode has to tell whether a cursor
      // timer is running or the site holds a media player.
      if (state_->TypeCode == 3) platform::KillTimer(window_, kCursorTimerId);
      if ((state_->TypeCode >= 100 && state_->TypeCode <= 199) || state_->TypeCode == kMovieControlCode ||
          state_->TypeCode == kWebBrowserCode)
        site_.CloseMedia();
      break;
  }
  state_->ContentHandle = nullptr;
  state_->DisplayKind = kDisplayPainted;
  // The shown frame was freed as a packed DIB above. The player's own memory and its timer are
  // separate and have to go too, or OnTimer would go on asking for frames.
  if (state_->TypeCode == 201) {
    DestroyGIF(window_);
    platform::KillTimer(window_, kMediaTimerId);
    state_->GifPlayerMemory = nullptr;
  }
  if (state_->AuxDib != nullptr) {
    platform::GlobalFree(state_->AuxDib);
    state_->AuxDib = nullptr;
  }
}

void GeneralPreview::Close() {
  if (state_ == nullptr) return;
  // The content has to go first, because its handles are recorded in the state that the next call
  // frees. The null state_ then makes a repeated Close, such as the destructor's, do nothing.
  ReleaseContent();
  FreePreviewState(window_);
  state_ = nullptr;
  selectMode_ = false;
  dragging_ = false;
}

platform::RECT GeneralPreview::FittedRect(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return {};
  // The smaller ratio wins, so the whole picture fits. A 400 by 200 picture in a 300 by 300 pane
  // has ratios 1.5 and 0.75, giving 300 by 150 at left 0, top 75.
  const double scale = std::min(static_cast<double>(clientHeight) / pictureHeight,
                                static_cast<double>(clientWidth) / pictureWidth);
  // A very long, thin picture could round down to nothing: 1000 by 1 in a 100 by 100 pane has a
  // height of 0.1. At least one pixel is kept.
  const int width = std::max(1, static_cast<int>(pictureWidth * scale));
  const int height = std::max(1, static_cast<int>(pictureHeight * scale));
  const int left = (clientWidth - width) / 2;
  const int top = (clientHeight - height) / 2;
  return platform::RECT{left, top, left + width, top + height};
}

// Paints the background first and then exactly one kind of content. Only the packed DIB path goes
// on to record the painted size in the state.
void GeneralPreview::PaintPicture(platform::HDC dc, int width, int height) {
  const platform::RECT all{0, 0, width, height};
  platform::FillRect(dc, &all, static_cast<platform::HBRUSH>(platform::GetStockObject(platform::WHITE_BRUSH)));
  if (state_ != nullptr && state_->DisplayKind == kDisplayDrawDib) {
    PaintFrame(dc, width, height);
    return;
  }
  if (state_ != nullptr && (state_->DisplayKind == kDisplayMetafile || state_->DisplayKind == kDisplayAddOnMetafile) &&
      state_->ContentMetafile != nullptr) {
    // The drawing stretched over the whole area.
    const int saved = platform::SaveDC(dc);
    platform::SetMapMode(dc, platform::MM_ANISOTROPIC);
    platform::SetViewportOrgEx(dc, 0, 0, nullptr);
    platform::SetViewportExtEx(dc, width, height, nullptr);
    platform::PlayMetaFile(dc, state_->ContentMetafile);
    platform::RestoreDC(dc, saved);
    return;
  }
  const platform::HGLOBAL dib = Picture();
  if (dib == nullptr) return;
  lanvik32::LockedDib locked(dib);
  if (!locked || locked.Layout().width == 0 || locked.Layout().height == 0) return;
  const int pictureWidth = locked.Layout().width;
  const int pictureHeight = locked.Layout().height;
  const auto* info = reinterpret_cast<const platform::BITMAPINFO*>(locked.Data());
  platform::SetStretchBltMode(dc, platform::HALFTONE);
  if (state_->FitToWindow) {
    const platform::RECT target = FittedRect(pictureWidth, pictureHeight, width, height);
    const int targetWidth = target.right - target.left;
    const int targetHeight = target.bottom - target.top;
    if (targetWidth <= 0 || targetHeight <= 0) return;
    bool drawn = false;
    // MyScaleDIB is used for uncompressed pixels only. When it is skipped or returns null, `drawn`
    // stays false and the original is stretched directly.
    if (locked.Layout().compression == 0) {
      if (platform::HGLOBAL scaled = MyScaleDIB(dib, targetWidth, targetHeight, 0)) {
        lanvik32::LockedDib copy(scaled);
        if (copy) {
          platform::StretchDIBits(dc, target.left, target.top, targetWidth, targetHeight, 0, 0, targetWidth, targetHeight,
                                  copy.Bits(), reinterpret_cast<const platform::BITMAPINFO*>(copy.Data()),
                                  platform::DIB_RGB_COLORS, platform::SRCCOPY);
          drawn = true;
        }
        platform::GlobalFree(scaled);
      }
    }
    if (!drawn)
      platform::StretchDIBits(dc, target.left, target.top, targetWidth, targetHeight, 0, 0, pictureWidth, pictureHeight,
                              locked.Bits(), info, platform::DIB_RGB_COLORS, platform::SRCCOPY);
    state_->PaintedLeft = 0;
    state_->PaintedTop = 0;
    state_->PaintedWidth = targetWidth;
    state_->PaintedHeight = targetHeight;
    return;
  }
  // Scrolling moves the picture the other way: a scroll of 50 puts its left edge at -50. The one
  // factor serves both axes, so a 200 by 100 picture at 1.5 is painted 300 by 150.
  const platform::POINT scroll = site_.ScrollPosition();
  const int paintedWidth = static_cast<int>(pictureWidth * state_->ZoomFactorX);
  const int paintedHeight = static_cast<int>(pictureHeight * state_->ZoomFactorX);
  platform::StretchDIBits(dc, -scroll.x, -scroll.y, paintedWidth, paintedHeight, 0, 0, pictureWidth, pictureHeight,
                          locked.Bits(), info, platform::DIB_RGB_COLORS, platform::SRCCOPY);
  state_->PaintedWidth = paintedWidth;
  state_->PaintedHeight = paintedHeight;
  if (selectMode_) {
    const int saved = platform::SaveDC(dc);
    // R2_NOT inverts the pixels under the frame, so it shows on any colour, and the null brush
    // leaves the inside untouched. The selection is kept in scrolled coordinates, hence the
    // subtraction.
    platform::SetROP2(dc, platform::R2_NOT);
    platform::SelectObject(dc, platform::GetStockObject(platform::NULL_BRUSH));
    platform::Rectangle(dc, selection_.left - scroll.x, selection_.top - scroll.y, selection_.right - scroll.x,
                        selection_.bottom - scroll.y);
    platform::RestoreDC(dc, saved);
  }
}

void GeneralPreview::PaintFrame(platform::HDC dc, int width, int height) {
  lanvik32::LockedDib frame(state_->AuxDib);
  // The frame is gone once the player has met a damaged record, and the pane then turns black.
  if (!frame) {
    const platform::RECT all{0, 0, width, height};
    platform::FillRect(dc, &all, static_cast<platform::HBRUSH>(platform::GetStockObject(platform::BLACK_BRUSH)));
    return;
  }
  // The animation's own size with "Video Window" on, else the whole window.
  const bool ownSize = GetPreviewProcessOptions().block.videoWindow == 1;
  const int targetWidth = ownSize ? frame.Layout().width : width;
  const int targetHeight = ownSize ? frame.Layout().height : height;
  platform::SetStretchBltMode(dc, platform::COLORONCOLOR);
  platform::StretchDIBits(dc, 0, 0, targetWidth, targetHeight, 0, 0, frame.Layout().width, frame.Layout().height,
                          frame.Bits(), reinterpret_cast<const platform::BITMAPINFO*>(frame.Data()),
                          platform::DIB_RGB_COLORS, platform::SRCCOPY);
}

// The animation player does its own check for playing, while for the movie control it has to be
// made here.
void GeneralPreview::OnTrackBar(int position) {
  if (flic_ != nullptr) {
    flic_->SeekTrackBar(position);
  } else if (PlaysInMovieControl() && state_->MediaPlaying == 0) {
    site_.SeekMovie(position);
  }
}

bool GeneralPreview::DrawDrawing() {
  platform::RECT client{};
  platform::GetClientRect(window_, &client);
  if (const platform::HDC dc = platform::GetDC(window_)) {
    platform::FillRect(dc, &client, static_cast<platform::HBRUSH>(platform::GetStockObject(platform::WHITE_BRUSH)));
    platform::ReleaseDC(window_, dc);
  }
  // The interpreters fit the area to the picture's aspect in place: each drawing starts from
  // the whole pane again, whether or not a resize told the area yet.
  UpdatePreviewArea(client.right - client.left, client.bottom - client.top);
  if (state_->TypeCode == kWpgCode) return PreviewWPGFile(window_, state_->PreviewPath) != 0;
  UseDefaultDisplayPalette();
  if (state_->TypeCode == kCgmCode) PreviewCGMFile(window_, state_->PreviewPath);
  else PlayMetafile(window_, state_->PreviewPath, state_->TypeCode);
  return true;
}

bool GeneralPreview::ShowsVideoFrame() const {
  // A length of zero is ruled out here because LoadVideoFrame subtracts 1 from it.
  return PlaysInMovieControl() && state_->MciPositionTimer != 0 && state_->MediaLength != 0;
}

bool GeneralPreview::ShowsAnimationFrame() const {
  return flic_ != nullptr && state_ != nullptr && state_->AuxDib != nullptr;
}

bool GeneralPreview::LoadVideoFrame() {
  ViewerSettingsBlock* settings = Settings();
  if (settings == nullptr || !ShowsVideoFrame()) return false;
  ReleaseWorkImage();
  // Frames run from 0 to length - 1: with a length of 100, a position of 100 at the end asks for
  // frame 99.
  settings->WorkPosition = std::min(state_->MediaPosition, state_->MediaLength - 1);
  return lanvik32::AviFrameToDib(state_->PreviewPath, settings->WorkPosition, state_->MediaLength) != nullptr;
}

bool GeneralPreview::PlaysInMovieControl() const {
  if (state_ == nullptr || state_->ActiveXControl == nullptr) return false;
  const int code = state_->TypeCode;
  // Code 101 is left out because FlicPlayer plays it without the control.
  return code == kMovieControlCode || code == 100 || code == 102 || code == 104 || code == 105;
}

void GeneralPreview::UpdatePreviewArea(int width, int height) {
  // An empty size is ignored, so the last real area stays in force. The same area goes to both the
  // state and the settings block, which have to agree.
  if (state_ == nullptr || width <= 0 || height <= 0) return;
  state_->PaneWidth = width;
  state_->PaneHeight = height;
  state_->PaneLeft = 0;
  state_->PaneTop = 0;
  if (ViewerSettingsBlock* settings = Settings()) {
    settings->PreviewAreaWidth = width;
    settings->PreviewAreaHeight = height;
    settings->PreviewAreaLeft = 0;
    settings->PreviewAreaTop = 0;
  }
}

void GeneralPreview::OnTimer(platform::UINT id) {
  if (state_ == nullptr) return;
  if (id == kCursorTimerId) {
    DisplayCur(window_, state_->PreviewPath);
    return;
  }
  if (id != kMediaTimerId) return;
  if (state_->TypeCode == 101) {
    if (flic_ != nullptr) flic_->Tick();
    return;
  }
  if (state_->TypeCode == 201) {
    state_->FitToWindow = 0;
    // A null result keeps the frame already shown, and the repaint below then draws that one
    // again.
    if (platform::HGLOBAL frame = PreviewAniGIF(window_, state_->PreviewPath, 0, kMediaTimerId)) {
      // The player hands back a new composite only on a restart; a later one replaces the shown one.
      if (state_->ContentDib != frame && state_->ContentDib != nullptr) platform::GlobalFree(state_->ContentDib);
      state_->ContentDib = frame;
    }
    site_.Repaint();
  }
}

}  // namespace harrowg9
