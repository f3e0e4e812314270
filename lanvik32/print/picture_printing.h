#pragma once
// Printing a picture on the chosen printer, fitted to the page by the block's PrintImageOption,
// one document a copy, under the library's "PRINTING" window: the job's title, the printer, a
// status line and Cancel. The window binding installs that window; tests install a scripted
// one; without either a job runs without a window and cannot be cancelled.
#include <string>
#include <string_view>

#include "lanvik32/image/packed_dib.h"
#include "platform/draw/gdi_types.h"

namespace lanvik32 {

// Picture printing results besides 0 (printed) and the error text ids.
inline constexpr int kPrintNoPicture = 1;
inline constexpr int kPrintCancelled = -1;

class PrintingWindow {
 public:
  virtual ~PrintingWindow() = default;
  // "Printing: <name>" and "on <device> on <port>".
  virtual void Open(const std::string& title, const std::string& printer) = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // Called while the printer works: lets the user's Cancel through (CancelPrinting).
  virtual void Serve() = 0;
  virtual void Close() = 0;
};
void SetPrintingWindow(PrintingWindow* window);

// The job as the "PRINTING" window shows it, for every printer of the library: opens the window
// and installs the abort procedure on the context, clears PrintUserAbort; closes on leaving.
class PrintJobWindow {
 public:
  PrintJobWindow(platform::HDC printer, const std::string& title);
  ~PrintJobWindow();
  PrintJobWindow(const PrintJobWindow&) = delete;
  PrintJobWindow& operator=(const PrintJobWindow&) = delete;
  void ShowStatus(const std::string& text);
  bool Cancelled() const;
};

// Cancel in "PRINTING": the running job stops at its next page.
void CancelPrinting();

// The abort procedure: serves the window and the thread's queue; FALSE once the user cancelled.
platform::BOOL PrintAbortProc(platform::HDC printer, int error);

// A context on the block's chosen printer (PrinterDevNames, PrinterDevMode), else on the
// default printer of the system profile; null when there is none.
platform::HDC CreateSelectedPrinterDC();

// "Printing: " and the file name, or `tempText` (string 80 "Graphics", 21 "Draft", 58 "Text")
// for a path that holds ".TMP".
std::string PrintJobTitle(std::string_view path, platform::UINT tempText);

// 0 printed; an error text id (478 locking, 477 no printer, 476 document, 473 page, 475
// stretch, 472 page end); kPrintCancelled when the user cancelled (the document is aborted).
int PrintDib(std::string_view path, HGLOBAL dib, int mode, int scaleX, int scaleY);

// The work picture (or bitmap) by PrintImageOption; errors are shown with ShowPrintError.
// Results as PrintDib, kPrintNoPicture without a picture.
int PrintWorkImage(std::string_view path);

// The text of the id in a box without owner, with the error icon.
void ShowPrintError(platform::UINT id);

}  // namespace lanvik32
