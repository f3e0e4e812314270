/*
 * Gives the printing code its printer context, job title and cancel handling, and prints pictures.
 * PrintWorkImage finds or makes the picture, PrintDib computes one rectangle for it, and
 * PrintOneCopy runs a document for each copy. Results come back as 0, a message id or a kPrint
 * code, and PrintWorkImage shows the message for a positive one. Cancelling is a flag in the
 * settings block: PrintJobWindow clears it when a job begins, CancelPrinting sets it, and
 * PrintAbortProc passes it on to GDI.
 */
#include "lanvik32/print/picture_printing.h"

#include <algorithm>
#include <cstring>

#include "common/preview_helpers.h"
#include "lanvik32/image/dib_bitmaps.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/palette_handles.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/print/print_rect.h"
#include "lanvik32/print/sheet_page_header.h"
#include "platform/base/global_memory.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kTempPathText = 17;  // ".TMP"
constexpr platform::UINT kPrintingText = 20;  // "Printing: "
constexpr platform::UINT kGraphicsText = 80;
constexpr platform::UINT kLockFailedText = 478;
constexpr platform::UINT kNoPrinterText = 477;
constexpr platform::UINT kStartDocFailedText = 476;
constexpr platform::UINT kStartPageFailedText = 473;
constexpr platform::UINT kStretchFailedText = 475;
constexpr platform::UINT kEndPageFailedText = 472;
constexpr int kBestFitOption = 3701;
constexpr int kStretchOption = 3702;
constexpr int kScaleOption = 3704;

// Null until a window is installed, and each use tests for that, so jobs also run without one. It
// is not deleted here.
PrintingWindow* installedWindow = nullptr;

// Accepts either kind of slash; a path with neither is returned whole.
std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "on <device> on <port>" of the chosen printer or the profile's "device" entry.
std::string PrinterLine(const ViewerSettingsBlock& block) {
  std::string device, port;
  if (const auto* names = static_cast<const char*>(platform::GlobalLock(block.PrinterDevNames))) {
    // The length is limited to the size of the memory block, so a name without a terminator is not
    // read past its end.
    device.assign(names, strnlen(names, platform::GlobalSize(block.PrinterDevNames)));
    platform::GlobalUnlock(block.PrinterDevNames);
  } else {
    // An entry such as "Laser,winspool,LPT1:" gives the device Laser and the port LPT1:, skipping
    // the field between. With fewer than two commas the port stays empty.
    const std::string entry = platform::DefaultPrinterDeviceEntry();
    const std::size_t first = entry.find(',');
    device = entry.substr(0, first);
    if (first != std::string::npos) {
      const std::size_t second = entry.find(',', first + 1);
      if (second != std::string::npos) port = entry.substr(second + 1);
    }
  }
  return "on " + device + " on " + port;
}

// An option not listed here places the picture by the margins.
int FitMode(std::uint16_t option) {
  switch (option) {
    case kBestFitOption: return kPrintBestFit;
    case kStretchOption: return kPrintStretch;
    case kScaleOption: return kPrintScale;
    default: return kPrintMargins;
  }
}

// One document of one page with the picture stretched over the rectangle: 0, an error id, or
// kPrintCancelled.
int PrintOneCopy(platform::HDC printer, const std::string& title, LockedDib& picture, const platform::RECT& rect) {
  platform::DOCINFO info;
  info.lpszDocName = title.c_str();
  if (platform::StartDoc(printer, &info) <= 0) return kStartDocFailedText;
  if (platform::StartPage(printer) <= 0) {
    platform::AbortDoc(printer);
    return kStartPageFailedText;
  }
  const DibLayout& layout = picture.Layout();
  // Moving the top below the header must not touch the caller's rectangle, which serves the other
  // copies too.
  platform::RECT area = rect;
  if (SettingsBlock()->PrintHeader) {
    DrawSheetPageHeader(printer, 1);
    // A picture from the top edge starts below the header's rule.
    if (area.top <= 0) area.top = SheetPageHeaderBottom(printer) + 1;
  }
  // The whole picture is the source and the area's size alone sets the scale. The result is a
  // number of scan lines, where 0 means failure.
  const int stretched = platform::StretchDIBits(
      printer, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, 0, layout.width, layout.height,
      picture.Bits(), reinterpret_cast<const BITMAPINFO*>(picture.Data()), platform::DIB_RGB_COLORS, platform::SRCCOPY);
  if (stretched == 0) {
    platform::AbortDoc(printer);
    return kStretchFailedText;
  }
  if (platform::EndPage(printer) <= 0) {
    // EndPage also fails when the abort procedure stops the job, so the flag tells a cancel from a
    // printer error.
    const bool cancelled = SettingsBlock()->PrintUserAbort != 0;
    platform::AbortDoc(printer);
    return cancelled ? kPrintCancelled : kEndPageFailedText;
  }
  if (platform::EndDoc(printer) <= 0) return SettingsBlock()->PrintUserAbort != 0 ? kPrintCancelled : kEndPageFailedText;
  return 0;
}

}  // namespace

void SetPrintingWindow(PrintingWindow* window) { installedWindow = window; }

PrintJobWindow::PrintJobWindow(platform::HDC printer, const std::string& title) {
  ViewerSettingsBlock& block = *SettingsBlock();
  if (installedWindow != nullptr) installedWindow->Open(title, PrinterLine(block));
  block.PrintJobActive = 1;
  // GDI needs the abort procedure before StartDoc, so this object has to exist before the caller
  // starts a document.
  platform::SetAbortProc(printer, PrintAbortProc);
  // Cleared once for the whole job: a cancel left from an earlier job is forgotten, while one made
  // during any copy stops the copies after it.
  block.PrintUserAbort = 0;
}

PrintJobWindow::~PrintJobWindow() {
  SettingsBlock()->PrintJobActive = 0;
  if (installedWindow != nullptr) installedWindow->Close();
}

void PrintJobWindow::ShowStatus(const std::string& text) {
  if (installedWindow != nullptr) installedWindow->ShowStatus(text);
}

bool PrintJobWindow::Cancelled() const { return SettingsBlock()->PrintUserAbort != 0; }

// Only raises the flag. The job stops when GDI next calls PrintAbortProc or the printing loop asks
// Cancelled.
void CancelPrinting() { SettingsBlock()->PrintUserAbort = 1; }

// GDI calls this during a job, and FALSE makes it stop. Messages are dispatched here because the
// printing loop does not go back to the program's own message loop, so a click on Cancel would
// otherwise wait until the end. The flag is tested before each message, so none is taken after a
// cancel.
platform::BOOL PrintAbortProc(platform::HDC, int) {
  const ViewerSettingsBlock& block = *SettingsBlock();
  if (block.PrintUserAbort == 0 && installedWindow != nullptr) installedWindow->Serve();
  platform::MSG message;
  while (block.PrintUserAbort == 0 && platform::PeekMessage(&message, 0, 0, 0, platform::PM_REMOVE))
    platform::DispatchMessage(&message);
  return block.PrintUserAbort == 0 ? platform::TRUE : platform::FALSE;
}

platform::HDC CreateSelectedPrinterDC() {
  const ViewerSettingsBlock& block = *SettingsBlock();
  const auto* names = static_cast<const char*>(platform::GlobalLock(block.PrinterDevNames));
  // With no printer chosen there is nothing to lock, and the default printer is used.
  if (names == nullptr) return CreateDefaultPrinterDC();
  const std::string device(names, strnlen(names, platform::GlobalSize(block.PrinterDevNames)));
  platform::GlobalUnlock(block.PrinterDevNames);
  platform::DEVMODE mode;
  // A block smaller than the structure would be read past its end, so it is ignored and the
  // printer opens with its own defaults.
  const bool haveMode = platform::GlobalSize(block.PrinterDevMode) >= sizeof mode;
  if (const void* stored = haveMode ? platform::GlobalLock(block.PrinterDevMode) : nullptr) {
    // Copied so that the block can be unlocked before the context is created.
    std::memcpy(&mode, stored, sizeof mode);
    platform::GlobalUnlock(block.PrinterDevMode);
  }
  return platform::CreateDC("winspool", device.c_str(), "", haveMode ? &mode : nullptr);
}

// A path of "C:\docs\plan.wmf" gives "Printing: plan.wmf". When the path contains the temporary
// extension, the text numbered `tempText` takes the place of the file name.
std::string PrintJobTitle(std::string_view path, platform::UINT tempText) {
  const std::string title = LoadViewerString(kPrintingText);
  if (path.find(LoadViewerString(kTempPathText)) != std::string_view::npos) return title + LoadViewerString(tempText);
  return title + std::string(FileNameOf(path));
}

int PrintDib(std::string_view path, HGLOBAL dib, int mode, int scaleX, int scaleY) {
  LockedDib picture(dib);
  if (!picture) return kLockFailedText;
  const platform::HDC printer = CreateSelectedPrinterDC();
  if (printer == nullptr) return kNoPrinterText;
  // When shrinking, COLORONCOLOR drops surplus lines instead of combining them with their
  // neighbours, which would alter the colours.
  platform::SetStretchBltMode(printer, platform::COLORONCOLOR);
  const ViewerSettingsBlock& block = *SettingsBlock();
  const PrinterPage page{platform::GetDeviceCaps(printer, platform::LOGPIXELSX),
                         platform::GetDeviceCaps(printer, platform::LOGPIXELSY),
                         platform::GetDeviceCaps(printer, platform::HORZRES),
                         platform::GetDeviceCaps(printer, platform::VERTRES)};
  const PrintMarginsInches margins{block.PrintMarginLeft, block.PrintMarginTop, block.PrintMarginRight,
                                   block.PrintMarginBottom};
  // Computed once, since page, margins and picture are the same for each copy.
  const platform::RECT rect =
      ComputePrintImageRect(page, margins, mode, picture.Layout().width, picture.Layout().height, scaleX, scaleY);
  const std::string title = PrintJobTitle(path, kGraphicsText);
  int result = 0;
  {
    PrintJobWindow window(printer, title);
    // A count of 0 still prints once, unlike in PrintDrawingPages, which takes the count as given.
    const int copies = std::max<int>(1, block.PrintCopies);
    for (int copy = 0; copy < copies && result == 0; ++copy) result = PrintOneCopy(printer, title, picture, rect);
  }
  platform::DeleteDC(printer);
  return result;
}

int PrintWorkImage(std::string_view path) {
  ViewerSettingsBlock& block = *SettingsBlock();
  // Holds only a picture built here. It stays null when WorkDib is used, so the block's own
  // picture is not freed below.
  HGLOBAL made = nullptr;
  HGLOBAL picture = block.WorkDib;
  if (picture == nullptr && block.WorkBitmap != nullptr) {
    // Comes before the conversion, which is given DisplayPalette for its colours.
    SetHalftoneDisplayPalette();
    picture = made = DibFromBitmap(block.WorkBitmap, block.DisplayPalette);
  }
  if (picture == nullptr) return kPrintNoPicture;
  const int result = PrintDib(path, picture, FitMode(block.PrintImageOption), block.PrintScaleX, block.PrintScaleY);
  FreeDib(made);
  // Codes that are not positive are left to the caller without a message.
  if (result > 0) ShowPrintError(static_cast<platform::UINT>(result));
  return result;
}

void ShowPrintError(platform::UINT id) {
  platform::MessageBox(0, LoadViewerString(id), "Error", platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace lanvik32
