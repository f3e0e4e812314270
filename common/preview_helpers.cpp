/*
 * Supplies memory, print settings and printer fonts as global blocks, which stay locked for as
 * long as a raw pointer into them is handed out or kept. The print set-up and the font list live
 * in the shared settings block, where a handle and its pointer must change together. The text
 * buffer belongs to the process and has its own mutex. Palette and text allocations tell the user
 * when they fail; the font list just answers 0.
 */
#include "common/preview_helpers.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "common/preview_host.h"
#include "common/resource_strings.h"
#include "platform/draw/device_context.h"
#include "platform/draw/fonts.h"
#include "platform/draw/printing.h"
#include "platform/ui/prompter.h"

namespace {

constexpr platform::UINT kOutOfMemory = 483;

// Guards the handle and the pointer below, which always describe the same block.
std::mutex textBufferMutex;
platform::HGLOBAL textBuffer = nullptr;
char* textBufferMemory = nullptr;

void ReportOutOfMemory() {
  platform::MessageBox(0, LoadResString(kOutOfMemory), LoadResString(kApplicationTitle),
                       platform::MB_OK | platform::MB_ICONERROR);
}

// Clearing the pointer as well as freeing the block makes the next EnumPrinterFonts allocate a new
// list.
void FreePrinterFontList(ViewerSettingsBlock& settings) {
  UnlockAndFreeGlobal(settings.PrinterFontBlock);
  settings.PrinterFontBlock = nullptr;
  settings.PrinterFontList = nullptr;
  settings.PrinterFontCount = 0;
}

// Adds a fixed-pitch family to the block's list; stops once the list is full.
int AddFixedPitchFamily(const platform::LOGFONT* font, const platform::TEXTMETRIC*, platform::DWORD, platform::LPARAM data) {
  auto& settings = *reinterpret_cast<ViewerSettingsBlock*>(data);
  // The low two bits hold the pitch and the rest the font family, so the family is masked off.
  // Returning 1 goes on to the next font, 0 ends the enumeration.
  if ((font->lfPitchAndFamily & 3) != platform::FIXED_PITCH) return 1;
  // Names sit in fixed 32-byte entries: with two already listed, the third starts at byte 64.
  char* entry = settings.PrinterFontList + settings.PrinterFontCount * kPrinterFontNameSize;
  // At most 31 characters are copied; the terminator is already there because EnumPrinterFonts
  // zeroes the list first.
  std::memcpy(entry, font->lfFaceName, std::min(strnlen(font->lfFaceName, platform::LF_FACESIZE), kPrinterFontNameSize - 1));
  ++settings.PrinterFontCount;
  return settings.PrinterFontCount < kMaxPrinterFonts ? 1 : 0;
}

// A new moveable block holding the bytes; null when memory runs out.
platform::HGLOBAL BlockOf(const void* bytes, std::size_t size) {
  const platform::HGLOBAL block = platform::GlobalAlloc(platform::GHND, size);
  void* memory = block != nullptr ? platform::GlobalLock(block) : nullptr;
  if (memory == nullptr) {
    platform::GlobalFree(block);
    return nullptr;
  }
  std::memcpy(memory, bytes, size);
  platform::GlobalUnlock(block);
  return block;
}

// The chosen printer as the block keeps it: the device mode, and the printer's name as its
// device names (empty, or no blocks at all: the default printer).
platform::PrintSetupSettings CurrentPrintSetup(const ViewerSettingsBlock& settings) {
  platform::PrintSetupSettings setup;
  if (const auto* mode = static_cast<const platform::DEVMODE*>(platform::GlobalLock(settings.PrinterDevMode))) {
    setup.orientation = mode->dmOrientation;
    setup.paperSize = mode->dmPaperSize;
    setup.copies = mode->dmCopies;
    platform::GlobalUnlock(settings.PrinterDevMode);
  }
  if (const auto* names = static_cast<const char*>(platform::GlobalLock(settings.PrinterDevNames))) {
    // The block's size bounds the search for the terminator, so a name without one is not read
    // past its end.
    setup.printerName.assign(names, strnlen(names, platform::GlobalSize(settings.PrinterDevNames)));
    platform::GlobalUnlock(settings.PrinterDevNames);
  }
  return setup;
}

void KeepPrintSetup(ViewerSettingsBlock& settings, const platform::PrintSetupSettings& setup) {
  platform::DEVMODE mode;
  std::memcpy(mode.dmDeviceName, setup.printerName.data(), std::min(setup.printerName.size(), sizeof mode.dmDeviceName - 1));
  mode.dmFields = platform::DM_ORIENTATION | platform::DM_PAPERSIZE | platform::DM_COPIES;
  mode.dmOrientation = setup.orientation;
  mode.dmPaperSize = setup.paperSize;
  mode.dmCopies = setup.copies;
  // Handles taken from the settings earlier are stale from here on. If the new block cannot be
  // made, the field becomes null and does not keep the freed handle.
  platform::GlobalFree(settings.PrinterDevMode);
  settings.PrinterDevMode = BlockOf(&mode, sizeof mode);
  platform::GlobalFree(settings.PrinterDevNames);
  // The terminator is stored too, so an empty name still makes a one-byte block.
  settings.PrinterDevNames = BlockOf(setup.printerName.c_str(), setup.printerName.size() + 1);
  // The orientation is held both here and in the device mode, and the two must agree.
  settings.PrintOrientation = static_cast<std::uint32_t>(setup.orientation);
}

}  // namespace

void* AllocPaletteBuffer() {
  const ViewerSettingsBlock* settings = PreviewHost().settings;
  const std::size_t colors = settings != nullptr ? settings->PaletteColorCount : kDefaultPaletteColors;
  // With the default 256 colours this is 256 x 4 + 8 = 1032 bytes.
  const std::size_t size = colors * 4 + 8;
  const platform::HGLOBAL block = platform::GlobalAlloc(platform::GHND, size);
  void* memory = block != nullptr ? platform::GlobalLock(block) : nullptr;
  if (memory == nullptr) {
    platform::GlobalFree(block);
    ReportOutOfMemory();
  }
  // Only the pointer goes out, so the caller must keep it: FreeGlobalPointer finds the block's
  // handle again from it.
  return memory;
}

int AllocPreviewTextBuffer(std::size_t size) {
  std::lock_guard lock(textBufferMutex);
  // The old buffer goes first, so after a failure there is no buffer at all, and a pointer fetched
  // before this call is no longer valid.
  UnlockAndFreeGlobal(textBuffer);
  textBuffer = nullptr;
  textBufferMemory = nullptr;
  // At least one byte is needed for the terminator written below. The block is not zero-filled, so
  // only that first byte has a known value.
  const platform::HGLOBAL block = platform::GlobalAlloc(platform::GMEM_MOVEABLE, size < 1 ? 1 : size);
  char* memory = block != nullptr ? static_cast<char*>(platform::GlobalLock(block)) : nullptr;
  if (memory == nullptr) {
    platform::GlobalFree(block);
    ReportOutOfMemory();
    return 0;
  }
  memory[0] = '\0';
  textBuffer = block;
  textBufferMemory = memory;
  return 1;
}

// The lock covers fetching the pointer, not using it; the pointer holds until the next
// AllocPreviewTextBuffer.
char* PreviewTextBuffer() {
  std::lock_guard lock(textBufferMutex);
  return textBufferMemory;
}

void FreeGlobalPointer(void* pointer) { UnlockAndFreeGlobal(platform::GlobalHandle(pointer)); }

void UnlockAndFreeGlobal(platform::HGLOBAL handle) {
  if (handle == nullptr) return;
  platform::GlobalUnlock(handle);
  platform::GlobalFree(handle);
}

int ShowPrintSetupDialog(platform::HWND owner) {
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr) return 0;
  platform::PrintSetupRequest request;
  request.owner = owner;
  request.settings = CurrentPrintSetup(*settings);
  // Starts as the current set-up, so a field the prompter does not write keeps its value.
  platform::PrintSetupSettings chosen = request.settings;
  if (!platform::CurrentPrompter()->PrintSetup(request, chosen)) return 0;
  KeepPrintSetup(*settings, chosen);
  return 1;
}

int EnumPrinterFonts() {
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr) return 0;
  // The block is allocated once and refilled by later calls.
  if (settings->PrinterFontList == nullptr) {
    settings->PrinterFontBlock = platform::GlobalAlloc(platform::GHND, kMaxPrinterFonts * kPrinterFontNameSize);
    settings->PrinterFontList = settings->PrinterFontBlock != nullptr
                                    ? static_cast<char*>(platform::GlobalLock(settings->PrinterFontBlock))
                                    : nullptr;
    if (settings->PrinterFontList == nullptr) {
      FreePrinterFontList(*settings);
      return 0;
    }
  }
  const platform::HDC printer = CreateDefaultPrinterDC();
  // Without a printer, a list from an earlier call stays as it was.
  if (printer == nullptr) return 0;
  settings->PrinterFontCount = 0;
  // Zeroing ends every name with a NUL and keeps a short name from showing the tail of a longer
  // one left from the last call.
  std::memset(settings->PrinterFontList, 0, kMaxPrinterFonts * kPrinterFontNameSize);
  platform::EnumFontFamilies(printer, nullptr, AddFixedPitchFamily, reinterpret_cast<platform::LPARAM>(settings));
  platform::DeleteDC(printer);
  if (settings->PrinterFontCount == 0) {
    FreePrinterFontList(*settings);
    return 0;
  }
  return 1;
}

platform::HDC CreateDefaultPrinterDC() {
  const std::string entry = platform::DefaultPrinterDeviceEntry();
  const std::size_t firstComma = entry.find(',');
  // "Laser,winspool,LPT1:" gives name "Laser", driver "winspool" and port "LPT1:". Without a comma
  // the whole entry is the name, and driver and port stay empty.
  const std::string name = entry.substr(0, firstComma);
  if (name.empty()) return nullptr;
  std::string driver, port;
  if (firstComma != std::string::npos) {
    const std::size_t secondComma = entry.find(',', firstComma + 1);
    driver = entry.substr(firstComma + 1, secondComma == std::string::npos ? std::string::npos : secondComma - firstComma - 1);
    if (secondComma != std::string::npos) port = entry.substr(secondComma + 1);
  }
  return platform::CreateDC(driver.c_str(), name.c_str(), port.c_str(), nullptr);
}
