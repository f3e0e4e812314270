#pragma once
// Printers: a printer context draws pages of a PDF document at the printer's nominal
// resolution on the paper and orientation of its device mode. StartDoc opens the document (to
// the DOCINFO output file, or for the spooler); EndDoc finishes it and hands a spooled
// document to the print spooler; AbortDoc leaves no file behind. Device pixel (0, 0) is the
// corner of the printable area, PHYSICALOFFSETX/Y away from the paper's edge.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw/gdi_records.h"
#include "platform/draw/paper_sizes.h"
#include "platform/ui/pickers.h"

namespace platform {

enum : DWORD {
  DM_ORIENTATION = 0x1,
  DM_PAPERSIZE = 0x2,
  DM_COPIES = 0x100,
  DM_DEFAULTSOURCE = 0x200,
  DM_PRINTQUALITY = 0x400,
  DM_COLLATE = 0x8000
};
enum : short { DMCOLLATE_FALSE = 0, DMCOLLATE_TRUE = 1 };
// Paper sources; a printer names the others in its own words, which no program acts on.
enum : short { DMBIN_AUTO = 7, DMBIN_TRACTOR = 8 };

struct DEVMODE {
  char dmDeviceName[32] = {};
  DWORD dmFields = 0;
  short dmOrientation = DMORIENT_PORTRAIT;
  short dmPaperSize = DMPAPER_LETTER;
  short dmCopies = 1;
  short dmPrintQuality = 300;  // dots per inch
  short dmCollate = DMCOLLATE_FALSE;  // with several copies: each copy whole before the next
  short dmDefaultSource = DMBIN_AUTO;  // without DM_DEFAULTSOURCE, the printer's chosen source
};

struct DOCINFO {
  int cbSize = sizeof(DOCINFO);
  const char* lpszDocName = nullptr;
  const char* lpszOutput = nullptr;  // a file (Windows or POSIX path) instead of the spooler
};

using ABORTPROC = BOOL (*)(HDC hdc, int error);

// "DISPLAY" (or a null device) gives a context on the screen; any other device names a printer
// the spooler knows. Null when there is no such printer.
HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODE* mode);
int StartDoc(HDC hdc, const DOCINFO* info);
int StartPage(HDC hdc);
// Asks the abort procedure; a FALSE answer aborts the document (SP_APPABORT).
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC procedure);
// The paper source a printer context prints from: DMBIN_TRACTOR for continuous paper on a
// tractor, DMBIN_AUTO for any other source and for contexts that are not printers.
short GetPaperSource(HDC hdc);
// Whether a printer's name for a paper source means tractor feed: it holds "tractor" in any case.
bool IsTractorSourceName(const std::string& source);

// One finished document for a printer, as its device mode asks it printed.
struct PrintSubmission {
  std::string printer;
  std::string pdfPath;  // POSIX path
  std::string title;
  std::string media;    // the paper's media name
  int copies = 1;
  bool collate = false;
};

// The `lp` arguments, program first, that print a submission.
std::vector<std::string> LpArguments(const PrintSubmission& job);

// Where spooled documents go: the system's printers, or a stand-in.
class PrintSpooler {
 public:
  virtual ~PrintSpooler() = default;
  // The default printer's name; empty when there is none.
  virtual std::string DefaultPrinter() = 0;
  virtual bool HasPrinter(const std::string& name) = 0;
  // The printer's unprintable borders on portrait paper of the media; none when it does not say.
  virtual std::optional<draw::PaperMargins> Margins(const std::string& printer, const std::string& media) = 0;
  // The printer's own name of the paper source it takes paper from; empty when it does not say.
  virtual std::string PaperSource(const std::string& printer) = 0;
  // Prints the PDF file on the printer; the file is removed afterwards.
  virtual bool Submit(const PrintSubmission& job) = 0;
};

// The printers CUPS knows, printed with `lp`. Under a test state root there are none.
std::shared_ptr<PrintSpooler> SystemPrintSpooler();

// A printer that keeps each document as a numbered PDF file (job1.pdf, job2.pdf, ...) in a
// folder and records the `lp` command line that would have printed it; for tests.
class FolderPrinter final : public PrintSpooler {
 public:
  FolderPrinter(std::string name, std::string folder, std::optional<draw::PaperMargins> margins);
  std::string DefaultPrinter() override { return name_; }
  bool HasPrinter(const std::string& name) override;
  std::optional<draw::PaperMargins> Margins(const std::string&, const std::string&) override { return margins_; }
  std::string PaperSource(const std::string&) override;
  void SetPaperSource(std::string source);
  bool Submit(const PrintSubmission& job) override;
  // In the order the documents came, each with the document's kept file in place of the
  // spooled one.
  std::vector<std::string> LpCommandLines() const;

 private:
  std::string name_;
  std::string folder_;
  std::optional<draw::PaperMargins> margins_;
  mutable std::mutex lock_;
  std::string paperSource_;
  std::vector<std::string> commandLines_;
};

std::shared_ptr<FolderPrinter> FolderPrintSpooler(const std::string& printerName, const std::string& folder,
                                                  std::optional<draw::PaperMargins> margins = std::nullopt);
void SetPrintSpooler(std::shared_ptr<PrintSpooler> spooler);
std::shared_ptr<PrintSpooler> CurrentPrintSpooler();

// The system profile (win.ini, in the user's configuration folder), as a Windows-form path.
std::string SystemProfilePath();
// The system profile's [windows] "device" entry ("name,driver,port"); when it is empty, the
// spooler's default printer as "name,winspool,port". Empty when there is no printer.
std::string DefaultPrinterDeviceEntry();

}  // namespace platform
