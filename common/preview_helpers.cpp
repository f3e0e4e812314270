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

// Adds a fixed-pitch family to the host's list; stops once the list is full.
int AddFixedPitchFamily(const platform::LOGFONT* font, const platform::TEXTMETRIC*, platform::DWORD, platform::LPARAM data) {
  auto& host = *reinterpret_cast<PreviewHostState*>(data);
  if ((font->lfPitchAndFamily & 3) != platform::FIXED_PITCH) return 1;
  char* entry = host.printerFonts + host.printerFontCount * kPrinterFontNameSize;
  std::memcpy(entry, font->lfFaceName, std::min(strnlen(font->lfFaceName, platform::LF_FACESIZE), kPrinterFontNameSize - 1));
  ++host.printerFontCount;
  return host.printerFontCount < kMaxPrinterFonts ? 1 : 0;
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
  const platform::HDC printer = CreateDefaultPrinterDC();
  if (printer == nullptr) return 0;
  host.printerFontCount = 0;
  std::memset(host.printerFonts, 0, kMaxPrinterFonts * kPrinterFontNameSize);
  platform::EnumFontFamilies(printer, nullptr, AddFixedPitchFamily, reinterpret_cast<platform::LPARAM>(&host));
  platform::DeleteDC(printer);
  if (host.printerFontCount == 0) {
    FreePrinterFontList(host);
    return 0;
  }
  return 1;
}

platform::HDC CreateDefaultPrinterDC() {
  const std::string entry = platform::DefaultPrinterDeviceEntry();
  const std::size_t firstComma = entry.find(',');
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
