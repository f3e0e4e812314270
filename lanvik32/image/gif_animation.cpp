// The animated GIF player: one frame a call, composed over the frames before it by their
// disposal and transparency, with the window's timer re-armed for the next.
#include "lanvik32/image/gif_animation.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include "common/preview_state_window.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/gif_file.h"
#include "lanvik32/image/gif_lzw.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"
#include "platform/draw/window_dc.h"
#include "platform/kernel/timers.h"

namespace lanvik32 {

namespace {

// The state block locked for one call.
class LockedState {
 public:
  // GlobalLock can fail, so callers test the object before they use -> or *. The destructor
  // unlocks only what was locked.
  explicit LockedState(platform::HGLOBAL handle)
      : handle_(handle), state_(static_cast<GifAnimationState*>(platform::GlobalLock(handle))) {}
  ~LockedState() {
    if (state_ != nullptr) platform::GlobalUnlock(handle_);
  }
  // A copy would unlock the same block a second time.
  LockedState(const LockedState&) = delete;
  LockedState& operator=(const LockedState&) = delete;
  GifAnimationState* operator->() const { return state_; }
  GifAnimationState& operator*() const { return *state_; }
  explicit operator bool() const { return state_ != nullptr; }

 private:
  platform::HGLOBAL handle_;
  GifAnimationState* state_;
};

// The window's DC for one call, with the palette a new colour table made selected into it.
class FrameDc {
 public:
  explicit FrameDc(platform::HWND window) : window_(window), dc_(platform::GetDC(window)) {}
  ~FrameDc() {
    // The old palette goes back first, because a palette should not be deleted while a DC has it
    // selected. The DC is released last.
    if (palette_ != 0) {
      platform::SelectPalette(dc_, oldPalette_, 0);
      platform::DeleteObject(palette_);
    }
    if (dc_ != 0) platform::ReleaseDC(window_, dc_);
  }
  FrameDc(const FrameDc&) = delete;
  FrameDc& operator=(const FrameDc&) = delete;
  platform::HDC Get() const { return dc_; }
  // May be called more than once. Only the first call records the DC's original palette, so the
  // destructor restores that one and not an intermediate one. If the palette cannot be created,
  // the current selection stays.
  void UsePalette(const LOGPALETTE* entries) {
    if (dc_ == 0) return;
    const platform::HPALETTE palette = platform::CreatePalette(entries);
    if (palette == 0) return;
    const platform::HPALETTE old = platform::SelectPalette(dc_, palette, 0);
    if (palette_ != 0) platform::DeleteObject(palette_);
    else oldPalette_ = old;
    palette_ = palette;
    platform::RealizePalette(dc_);
  }

 private:
  platform::HWND window_;
  platform::HDC dc_;
  platform::HPALETTE palette_ = 0;
  platform::HPALETTE oldPalette_ = 0;
};

int ScreenWidth(const GifAnimationState& s) { return LoadWord(s.screen); }
int ScreenHeight(const GifAnimationState& s) { return LoadWord(s.screen + 2); }

// Needs a table with at least one bit, since the bit count is a divisor; callers check this first.
// A 4-bit table gives 16 colours and 2 pixels a byte. The dirty flag makes ApplyPalette pass the
// new colours on to the shared palette and the DC.
void TakeColorTable(GifAnimationState& s, const GifColorTable& table) {
  std::memcpy(s.colourTable, table.rgb.data(), sizeof s.colourTable);
  s.bitsPerPixel = static_cast<std::uint8_t>(table.bits);
  s.colourCount = static_cast<std::uint16_t>(1u << table.bits);
  s.pixelsPerByte = static_cast<std::uint8_t>(8 / table.bits);
  s.paletteDirty = 1;
}

// Clears the window to white, then reads the signature, screen descriptor and global colour table.
// Only the letters GIF are compared, not the version after them. Without a global table, the depth
// set by PreviewAniGIF stands until a frame brings its own table.
bool StartAnimation(ByteCursor& file, GifAnimationState& s, platform::HWND window, platform::HDC dc) {
  if (dc != 0) {
    platform::RECT client{};
    platform::GetClientRect(window, &client);
    platform::FillRect(dc, &client, static_cast<platform::HBRUSH>(platform::GetStockObject(platform::WHITE_BRUSH)));
  }
  if (!file.Read(s.signature, sizeof s.signature) || std::memcmp(s.signature, "GIF", 3) != 0 ||
      !file.Read(s.screen, sizeof s.screen))
    return false;
  GifColorTable global;
  if (!ReadGifColorTable(file, s.screen[4], global)) return false;
  if (global.bits != 0) TakeColorTable(s, global);
  return true;
}

bool SameIgnoringCase(const std::uint8_t* bytes, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (std::toupper(bytes[i]) != std::toupper(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// The blocks up to the next image descriptor: false when the walk ends (another byte, a short
// read). `disposal` gets the frame's disposal method. The repeat count is taken on a restart only.
bool FindFrame(ByteCursor& file, GifAnimationState& s, bool restart, int& disposal) {
  // Disposal and transparency are reset for each frame, but the delay is not: a frame without a
  // graphic control block keeps the previous delay.
  disposal = 0;
  s.transparent = 0;
  for (;;) {
    const std::size_t start = file.Position();
    const int introducer = file.Byte();
    if (introducer != 0x21 && introducer != 0x2C) return false;
    const bool application = introducer == 0x21 && file.Left() >= 2 && file.Here()[0] == 0xFF && file.Here()[1] == 11;
    // Replays start at the first block that is not an application extension. Zero can mean "not
    // set yet", because the signature lies before every block.
    if (!application && s.loopStart == 0) s.loopStart = static_cast<std::int32_t>(start);
    if (introducer == 0x2C) {
      // The introducer is already consumed, so it is put back by hand. The descriptor's fields
      // then start at block + 1, where PlayFrame reads them.
      s.block[0] = 0x2C;
      return file.Read(s.block + 1, 9);
    }
    if (application) {
      file.Seek(start);
      if (!file.Read(s.applicationHeader, sizeof s.applicationHeader)) return false;
      const std::size_t firstBlock = s.applicationHeader[14];
      // Byte 14 is the length of the first data block. Of its usual 3 bytes, one is skipped and
      // two are the repeat count; anything beyond 3 is skipped as well.
      if (SameIgnoringCase(s.applicationHeader + 3, "NETSCAPE", 8) && firstBlock >= 3) {
        std::uint16_t repeats = 0;
        if (!file.Skip(1) || !file.Word(repeats) || !file.Skip(firstBlock - 3)) return false;
        // Met again on a pass that starts before it, the count would never run out.
        if (restart) s.loopsLeft = repeats;
      } else if (!file.Skip(firstBlock)) {
        return false;
      }
      if (!SkipGifDataBlocks(file)) return false;
      continue;
    }
    const int label = file.Byte();
    const int size = file.Byte();
    if (label < 0 || size < 0) return false;
    // The flags byte holds transparency in bit 0 and disposal in bits 2 to 4: 0x09 means
    // transparent with disposal 2. The loop goes straight on to the next introducer, so the array
    // read here has to cover the block's closing zero byte too.
    if (label == 0xF9 && size == 4) {
      file.Seek(start);
      if (!file.Read(s.graphicControl, sizeof s.graphicControl)) return false;
      s.transparent = s.graphicControl[3] & 1;
      disposal = s.graphicControl[3] >> 2 & 7;
      s.delay = LoadWord(s.graphicControl + 4);
      continue;
    }
    // Going back to the size byte lets an extension's first block be skipped like the data blocks
    // that follow it.
    file.Seek(start + 2);
    if (!SkipGifDataBlocks(file)) return false;
  }
}

// The frame's colour table into the picture, and into the block's palette and the DC when a
// new table arrived.
void ApplyPalette(GifAnimationState& s, HGLOBAL frame, FrameDc& dc) {
  const unsigned entries = s.colourCount != 0 ? s.colourCount : 256;
  {
    LockedDib picture(frame);
    // Picture colours beyond the table's end become black. The table stores red first, RGBQUAD
    // blue first.
    for (DWORD i = 0; i < picture.Layout().colors; ++i) {
      const BYTE* rgb = s.colourTable + i * 3;
      picture.Colors()[i] = i < entries ? RGBQUAD{rgb[2], rgb[1], rgb[0], 0} : RGBQUAD{};
    }
  }
  ViewerSettingsBlock* block = SettingsBlock();
  // The dirty flag survives this return, so a table that found no palette block is offered again
  // with the next frame.
  if (block == nullptr || block->PaletteEntries == nullptr || !s.paletteDirty) return;
  LOGPALETTE* palette = block->PaletteEntries;
  const unsigned count = std::min<unsigned>(entries, block->PaletteColorCount);
  for (unsigned i = 0; i < count; ++i)
    palette->palPalEntry[i] = PALETTEENTRY{s.colourTable[i * 3], s.colourTable[i * 3 + 1], s.colourTable[i * 3 + 2], 0};
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  dc.UsePalette(palette);
  s.paletteDirty = 0;
}

// The previous frame's disposal applied to the composite, which is then copied into the frame.
bool DisposePrevious(GifAnimationState& s, HGLOBAL composite, HGLOBAL frame, int frameTransparentIndex) {
  LockedDib before(composite);
  LockedDib now(frame);
  // Whole images are copied between these buffers below, so their sizes must match.
  if (!before || !now || before.Layout().imageBytes != now.Layout().imageBytes) return false;
  const std::size_t bytes = now.Layout().imageBytes;
  // Allocated once and kept in the state until DestroyGIF frees it. Zero filling matters when the
  // first frame has disposal 3, as the copy is then read before it was ever written.
  if (s.hSavedCopy == nullptr) s.hSavedCopy = platform::GlobalAlloc(platform::GMEM_MOVEABLE | platform::GMEM_ZEROINIT, bytes);
  if (s.hSavedCopy == nullptr || platform::GlobalSize(s.hSavedCopy) < bytes) return false;
  auto* saved = static_cast<BYTE*>(platform::GlobalLock(s.hSavedCopy));
  if (saved == nullptr) return false;
  s.savedCopyPointer = saved;
  // Disposal 3 brings back the picture from before the previous frame was drawn. Otherwise the
  // present composite is saved, in case the frame about to be drawn asks for that. In a run of
  // frames with disposal 3 the saved copy stays as it is.
  if (s.previousDisposal == 3) {
    std::memcpy(before.Bits(), saved, bytes);
  } else {
    std::memcpy(saved, before.Bits(), bytes);
  }
  platform::GlobalUnlock(s.hSavedCopy);
  s.savedCopyPointer = nullptr;
  // Disposal 2 fills only the previous frame's rectangle: with the background index if there is a
  // global table, else with the new frame's transparent index, else with 0.
  if (s.previousDisposal == 2) {
    const bool globalTable = (s.screen[4] & 0x80) != 0;
    const DWORD fill = globalTable ? s.screen[5] : frameTransparentIndex >= 0 ? frameTransparentIndex : 0;
    PatCopyDIB(composite, s.previousLeft, s.previousTop, s.previousWidth, s.previousHeight, fill);
  }
  // The frame starts out as the composite, so areas the new image does not cover keep the earlier
  // picture.
  std::memcpy(now.Bits(), before.Bits(), bytes);
  return true;
}

void ShowFrame(platform::HDC dc, HGLOBAL frame) {
  if (dc == 0) return;
  LockedDib picture(frame);
  if (!picture) return;
  const DibLayout& layout = picture.Layout();
  platform::StretchDIBits(dc, 0, 0, layout.width, layout.height, 0, 0, layout.width, layout.height, picture.Bits(),
                          reinterpret_cast<const BITMAPINFO*>(picture.Data()), platform::DIB_RGB_COLORS,
                          platform::SRCCOPY);
}

// Where the next call starts, or false when the animation ends here.
bool FindNextFrame(ByteCursor& file, GifAnimationState& s) {
  // The position is taken before the byte is read, because the next call must see that introducer
  // again. Running out of data ends the animation just as a last trailer does.
  const std::size_t position = file.Position();
  const int byte = file.Byte();
  if (byte < 0) return false;
  if (byte != 0x3B) {
    s.nextFrame = static_cast<std::int32_t>(position);
    return true;
  }
  // At the trailer, a count of 2 gives two further passes: it drops to 1, then to 0, and the third
  // trailer ends the animation.
  if (s.loopsLeft == 0 || s.loopStart == 0) return false;
  --s.loopsLeft;
  s.nextFrame = s.loopStart;
  return true;
}

// One frame decoded, composed and shown; the first frame's picture on a restart.
HGLOBAL PlayFrame(platform::HWND window, PreviewState& preview, const std::string& bytes, bool restart,
                  platform::UINT timerId) {
  if (preview.GifPlayerMemory == nullptr) return nullptr;
  LockedState s(preview.GifPlayerMemory);
  if (!s) return nullptr;
  GifAnimationState& state = *s;
  FrameDc dc(window);
  ByteCursor file(bytes);
  if (restart) {
    if (!StartAnimation(file, state, window, dc.Get())) return nullptr;
  } else if (!file.Seek(static_cast<std::size_t>(std::max(state.nextFrame, 0)))) {
    return nullptr;
  }
  // On a restart there is nothing to compose over. Later calls take the composite from ContentDib;
  // nothing here stores the returned first frame there, so that is left to the caller.
  const HGLOBAL composite = restart ? nullptr : preview.ContentDib;
  int disposal = 0;
  if (!FindFrame(file, state, restart, disposal)) return nullptr;
  const BYTE* descriptor = state.block + 1;
  GifColorTable local;
  if (!ReadGifColorTable(file, descriptor[8], local)) return nullptr;
  if (local.bits != 0) TakeColorTable(state, local);
  const bool interlaced = (descriptor[8] & 0x40) != 0;
  const int minCodeSize = file.Byte();
  if (minCodeSize < 2 || minCodeSize > 9) return nullptr;

  // A frame keeps the composite's depth, so the two stay pixel for pixel alike.
  int depth = GifDibDepth(state.colourCount != 0 ? state.bitsPerPixel : 0);
  if (composite != nullptr) {
    LockedDib shown(composite);
    if (!shown) return nullptr;
    depth = shown.Layout().bitCount;
  }
  // Checked before allocating, since the dimensions come from the file and are weighed against its
  // length.
  if (!PicturePixelsAllowed(ScreenWidth(state), ScreenHeight(state)) ||
      !PictureSizeAllowed(ScreenWidth(state), ScreenHeight(state), depth, bytes.size(), kGifMostPixelsPerByte))
    return nullptr;
  OwnedDib frame(NewDib(ScreenWidth(state), ScreenHeight(state), static_cast<WORD>(depth),
                        1u << depth));
  if (!frame) return nullptr;
  ApplyPalette(state, frame.get(), dc);
  const int transparentIndex = state.transparent ? state.graphicControl[6] : -1;
  if (composite != nullptr && !DisposePrevious(state, composite, frame.get(), transparentIndex)) return nullptr;

  const int left = LoadWord(descriptor), top = LoadWord(descriptor + 2);
  const int width = LoadWord(descriptor + 4), height = LoadWord(descriptor + 6);
  if (width == 0 || height == 0) return nullptr;
  {
    LockedDib framePicture(frame.get());
    std::optional<LockedDib> compositePicture;
    GifPixelWriter writer(framePicture, left, top, width, height, interlaced);
    // Pixels go into the composite as well as the frame. A later frame is dropped when this
    // function returns, so the composite is what carries the result to the next call.
    if (composite != nullptr) {
      compositePicture.emplace(composite);
      writer.Mirror(&*compositePicture);
      writer.KeepTransparent(transparentIndex);
    }
    GifCodeReader reader(file);
    GifLzwDecoder decoder;
    // The rest of the image data has to be consumed, or FindNextFrame would take a data byte for a
    // block introducer.
    if (!decoder.Decode(reader, minCodeSize, writer) || !reader.SkipRest()) return nullptr;
  }
  ShowFrame(dc.Get(), frame.get());
  // Stored only once the frame has been decoded, for DisposePrevious to use on the next call.
  state.previousLeft = left;
  state.previousTop = top;
  state.previousWidth = width;
  state.previousHeight = height;
  state.previousDisposal = static_cast<std::uint16_t>(disposal);
  if (FindNextFrame(file, state)) {
    preview.MediaPlaying = 1;
    // GIF delays are in hundredths of a second and the timer takes milliseconds, so a delay of 7
    // becomes 70.
    platform::SetTimer(window, timerId, state.delay * 10u);
  }
  // Later frames give null even when they succeed, so only on a restart does null mean failure.
  return restart ? frame.release() : nullptr;
}

}  // namespace

// Plays one frame per call. The timer is stopped and MediaPlaying cleared first, so a failure or
// the last frame leaves the player stopped; PlayFrame re-arms both if more follows. The file is
// read anew each time, and the state's nextFrame is an offset into it.
extern "C" HGLOBAL PreviewAniGIF(platform::HWND window, const char* path, int restart, platform::UINT timerId) {
  PreviewState* preview = FindPreviewState(window);
  if (preview == nullptr) return nullptr;
  preview->MediaPlaying = 0;
  platform::KillTimer(window, timerId);
  std::string bytes;
  if (path == nullptr || !ReadInputFile(path, bytes)) return nullptr;
  if (restart) {
    // Frees the pictures and state of an earlier run before the handle is overwritten.
    DestroyGIF(window);
    preview->GifPlayerMemory = platform::GlobalAlloc(platform::GMEM_MOVEABLE | platform::GMEM_ZEROINIT,
                                                    sizeof(GifAnimationState));
    if (preview->GifPlayerMemory == nullptr) return nullptr;
    LockedState s(preview->GifPlayerMemory);
    if (!s) return nullptr;
    s->pixelsPerByte = 1;
    s->bitsPerPixel = 8;
  }
  return PlayFrame(window, *preview, bytes, restart != 0, timerId);
}

// Frees both pictures and the player's state. The timer is left alone, so stopping it is up to the
// caller.
extern "C" void DestroyGIF(platform::HWND window) {
  PreviewState* preview = FindPreviewState(window);
  if (preview == nullptr) return;
  FreeDib(preview->ContentDib);
  FreeDib(preview->AuxDib);
  if (preview->GifPlayerMemory != nullptr) {
    {
      // The saved copy's handle is kept inside the state block, so it must be freed first. The
      // inner scope unlocks the block before it is freed itself.
      LockedState s(preview->GifPlayerMemory);
      if (s && s->hSavedCopy != nullptr) platform::GlobalFree(s->hSavedCopy);
    }
    platform::GlobalFree(preview->GifPlayerMemory);
  }
  // Cleared handles keep a second call from freeing the same memory again.
  preview->ContentDib = nullptr;
  preview->AuxDib = nullptr;
  preview->GifPlayerMemory = nullptr;
}

}  // namespace lanvik32
