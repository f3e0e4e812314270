/*
 * Prepares one zero-filled settings block, shared with the viewer library through the preview
 * host, and fills it in a fixed order. The first start-up allocates it; later ones keep the same
 * block and refresh its contents. Screen metrics go in first, because the default text font height
 * is worked out from the vertical resolution. Stored options then go both into the process values
 * and, for the text font, into the block. Palette and fonts from an earlier pass are released
 * before new ones take their place.
 */
#include "harrowg9/shell/viewer_settings_block.h"

#include <iterator>

#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "harrowg9/core/headless_process.h"
#include "harrowg9/core/preview_options.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/preview/media_device.h"
#include "harrowg9/preview/preview_file_types.h"
#include "harrowg9/preview/viewer_library.h"
#include "platform/base/module_instance.h"
#include "platform/base/string_table.h"
#include "platform/draw/device_context.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/window_dc.h"

namespace harrowg9 {

namespace {

// Indexed by the stored size unit: 0 counts thousands of bytes, 1 single bytes, 2 millions. The
// factors are decimal, not powers of 1024.
constexpr long long kUnitBytes[] = {1000, 1, 1000000};
constexpr platform::UINT kSmallFontFaceText = 65515;

// Rounds up to the next class, so 5 bits give 8 and 15 give 24. Depths above 24 also end at 24.
std::uint16_t ColourClass(int bitsPerPixel) {
  if (bitsPerPixel <= 1) return 1;
  if (bitsPerPixel <= 4) return 4;
  if (bitsPerPixel <= 8) return 8;
  return 24;
}

// MulDiv rounds to the nearest pixel.
int EightPointHeight(std::uint32_t pixelsPerInch) { return -static_cast<int>((8 * pixelsPerInch + 36) / 72); }

// The host owns this font. The old one is deleted first, so a handle copied from the host earlier
// is dead after this call.
void CreatePreviewSmallFont(std::uint32_t pixelsPerInch) {
  PreviewHostState& host = PreviewHost();
  if (host.smallFont != nullptr) platform::DeleteObject(host.smallFont);
  platform::LOGFONT font;
  font.lfHeight = EightPointHeight(pixelsPerInch);
  platform::SetFaceName(font, platform::LoadResString(kSmallFontFaceText));
  host.smallFont = platform::CreateFontIndirect(&font);
}

}  // namespace

// May run again on a filled block when the display changes. What the earlier pass created is
// released on the way, and the current file and type are reset too.
void InitViewerDisplaySettings(ViewerSettingsBlock& settings) {
  const platform::HDC screen = platform::GetDC(0);
  settings.ScreenPixelsPerInchX = static_cast<std::uint32_t>(platform::GetDeviceCaps(screen, platform::LOGPIXELSX));
  settings.ScreenPixelsPerInchY = static_cast<std::uint32_t>(platform::GetDeviceCaps(screen, platform::LOGPIXELSY));
  settings.PaletteDevice = (platform::GetDeviceCaps(screen, platform::RASTERCAPS) & platform::RC_PALETTE) != 0 ? 1 : 0;
  // Depth is planes times bits per plane: 4 planes of 1 bit make 4. The screen's context is
  // released only after this last query.
  const int bitsPerPixel = platform::GetDeviceCaps(screen, platform::PLANES) * platform::GetDeviceCaps(screen, platform::BITSPIXEL);
  platform::ReleaseDC(0, screen);

  settings.PaletteColorCount = kDefaultPaletteColors;
  // Both fields are null in a new zero-filled block, so the first pass has nothing to release
  // here.
  if (settings.PaletteEntries != nullptr) FreeGlobalPointer(settings.PaletteEntries);
  if (settings.DisplayPalette != nullptr) platform::DeleteObject(settings.DisplayPalette);
  settings.DisplayPalette = nullptr;
  settings.PaletteEntries = static_cast<platform::LOGPALETTE*>(AllocPaletteBuffer());
  // A 32-bit screen shows true colour, as a 24-bit one does.
  settings.ImageBitDepth = ColourClass(bitsPerPixel);
  settings.DisplayBitDepth = settings.ImageBitDepth;
  settings.ImageCompression = 0;
  settings.CurrentTypeCode = 0;
  settings.PrintOrientation = 1;
  settings.CurrentFilePath[0] = '\0';
  CreatePreviewSmallFont(settings.ScreenPixelsPerInchY);
}

void LoadPreviewOptions(ViewerSettingsBlock& settings) {
  using namespace settings;
  // Starts from a copy of the current values, so options not read below keep what they have.
  PreviewProcessOptions options = GetPreviewProcessOptions();
  // The default text font height is 8 points of this screen.
  options.logicalPixelsPerInch = static_cast<int>(settings.ScreenPixelsPerInchY);
  // Set before the reads, because the default font height read further down depends on this
  // resolution. The second call at the end stores the complete set.
  SetPreviewProcessOptions(options);

  options.toolbar = ReadSetting(kPreviewToolbar);
  options.speed = ReadSetting(kMediaSpeed);
  options.repeat = ReadSetting(kMediaRepeat);
  GlobalOptionBlock& block = options.block;
  block.videoWindow = ReadSetting(kVideoWindow);
  block.scale = ReadSetting(kScale);
  block.textWrap = ReadSetting(kTextWrap);
  block.soundOff = ReadSetting(kSoundOff);
  block.limitOn = ReadSetting(kLimit);
  block.sizeUnit = ReadSetting(kUnit);
  block.sizeNumber = ReadSetting(kSize);
  // An unknown unit, say 7, counts as single bytes, which also keeps the index inside the table.
  // The stored unit itself is left as it was.
  const int unit = block.sizeUnit == 0 || block.sizeUnit == 2 ? block.sizeUnit : 1;
  // Widened before multiplying: 3000 in millions is 3,000,000,000, too large for a 32-bit int.
  block.sizeLimitBytes = static_cast<long long>(block.sizeNumber) * kUnitBytes[unit];
  options.skipTypes = ReadSetting(kSkipPreviewType);
  options.skipTypeText = ReadSettingText(kSkipPreviewTypeEdit);
  options.noPreview = ReadSetting(kNoPreview);

  platform::LOGFONT font;
  const int height = ReadSetting(kTextFontSize);
  // A negative height asks for the character height, a positive one for the whole cell. A stored
  // 13 therefore becomes -13, and -15 stays.
  font.lfHeight = height < 0 ? height : -height;
  platform::SetFaceName(font, ReadSettingText(kTextFontName));
  options.textFont = font;
  SetPreviewProcessOptions(options);

  settings.TextLogFont = font;
  // The new font is made from the block's own copy, so that copy has to be filled in first.
  if (settings.UseTextLogFont != nullptr) platform::DeleteObject(settings.UseTextLogFont);
  settings.UseTextLogFont = platform::CreateFontIndirect(&settings.TextLogFont);
}

void LoadProgramDisplayOptions() {
  using namespace settings;
  ProgramToolbarFlag = ReadSetting(kProgramToolbar);
  PreviewStatusFlag = ReadSetting(kPreviewStatus);
  const int splitter = ReadSetting(kSplitter);
  // Splitter value 1 is treated as no splitter; other values are taken as stored.
  SplitterSetting = splitter == 1 ? 0 : splitter;
  static_assert(std::size(kPreviewToolButtonNames) == kPreviewToolButtonCount);
  for (std::size_t button = 0; button < kPreviewToolButtonCount; ++button)
    PreviewToolButtonNames[button] = ReadSettingText(kPreviewToolButtonNames[button]);
}

// Clears both fields after freeing, so no freed handle stays in the block that the library also
// reads.
void FreeViewerPrinterHandles(ViewerSettingsBlock& settings) {
  platform::GlobalFree(settings.PrinterDevMode);
  platform::GlobalFree(settings.PrinterDevNames);
  settings.PrinterDevMode = nullptr;
  settings.PrinterDevNames = nullptr;
}

int InitViewerSettingsBlock() {
  PreviewHostState& host = PreviewHost();
  if (host.settings == nullptr) {
    const ViewerSettingsAllocation allocation = AllocateViewerSettingsBlock();
    // The host is still untouched here, so a later call can try the allocation again.
    if (allocation.block == nullptr) return 0;
    host.settingsHandle = allocation.handle;
    host.settings = allocation.block;
  }
  ViewerSettingsBlock& settings = *host.settings;
  settings.LibraryInstance = platform::ThisModuleInstance();
  // Only the preview pane uses the library: a process without windows never loads it.
  if (!HeadlessFlag) StartViewerLibrary(host.settingsHandle);
  OpenAviVideoDevice();
  InitPreviewState();
  // Must precede LoadPreviewOptions, which takes the vertical resolution from the block.
  InitViewerDisplaySettings(settings);
  LoadPreviewOptions(settings);
  LoadProgramDisplayOptions();
  LoadPreviewFileTypes();
  return 1;
}

}  // namespace harrowg9
