#include "common/preview_helpers.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "common/preview_host.h"
#include "common/resource_strings.h"
#include "platform/process/font_families.h"
#include "platform/ui/prompter.h"

namespace {

constexpr platform::UINT kOutOfMemory = 483;
constexpr platform::UINT kApplicationTitle = 57344;

std::mutex textBufferMutex;
platform::HGLOBAL textBuffer = nullptr;
char* textBufferMemory = nullptr;

void ReportOutOfMemory() {
  platform::MessageBox(0, LoadResString(kOutOfMemory), LoadResString(kApplicationTitle),
                       platform::MB_OK | platform::MB_ICONERROR);
}

void FreePrinterFontList(PreviewHostState& host) {
  UnlockAndFreeGlobal(host.printerFontsHandle);
  host.printerFontsHandle = nullptr;
  host.printerFonts = nullptr;
  host.printerFontCount = 0;
}

}  // namespace

void* AllocPaletteBuffer() {
  const std::size_t size = std::size_t{PreviewHost().colourCount} * 4 + 8;
  const platform::HGLOBAL block = platform::GlobalAlloc(platform::GHND, size);
  void* memory = block != nullptr ? platform::GlobalLock(block) : nullptr;
  if (memory == nullptr) {
    platform::GlobalFree(block);
    ReportOutOfMemory();
  }
  return memory;
}

int AllocPreviewTextBuffer(std::size_t size) {
  std::lock_guard lock(textBufferMutex);
  UnlockAndFreeGlobal(textBuffer);
  textBuffer = nullptr;
  textBufferMemory = nullptr;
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
  PreviewHostState& host = PreviewHost();
  platform::PrintSetupRequest request;
  request.owner = owner;
  request.settings = host.printSetup;
  platform::PrintSetupSettings chosen = host.printSetup;
  if (!platform::CurrentPrompter()->PrintSetup(request, chosen)) return 0;
  host.printSetup = chosen;
  host.orientation = chosen.orientation;
  return 1;
}

int EnumPrinterFonts() {
  PreviewHostState& host = PreviewHost();
  if (host.printerFonts == nullptr) {
    host.printerFontsHandle = platform::GlobalAlloc(platform::GHND, kMaxPrinterFonts * kPrinterFontNameSize);
    host.printerFonts =
        host.printerFontsHandle != nullptr ? static_cast<char*>(platform::GlobalLock(host.printerFontsHandle)) : nullptr;
    if (host.printerFonts == nullptr) {
      FreePrinterFontList(host);
      return 0;
    }
  }
  host.printerFontCount = 0;
  std::memset(host.printerFonts, 0, kMaxPrinterFonts * kPrinterFontNameSize);
  for (const std::string& family : platform::ListFixedPitchFontFamilies()) {
    if (host.printerFontCount == kMaxPrinterFonts) break;
    char* entry = host.printerFonts + host.printerFontCount * kPrinterFontNameSize;
    std::memcpy(entry, family.data(), std::min(family.size(), kPrinterFontNameSize - 1));
    ++host.printerFontCount;
  }
  if (host.printerFontCount == 0) {
    FreePrinterFontList(host);
    return 0;
  }
  return 1;
}
