#pragma once
// A print job: gets the printer settings (through the print dialog, or silently from the
// printer defaults), an output file when the user prints to a file, the printer context and
// the page rectangle, then opens the document, lets a derived job emit its pages and closes
// it. Coordinates are printer pixels (MM_TEXT).
#include <memory>
#include <string>

#include "harrowg9/printing/print_dialog.h"
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

// What a printout keeps beside its dialog: page counters and the page's draw rectangle.
struct GPrintInfo {
  GPrintInfo();

  std::unique_ptr<CPrintDialog> m_pPD;
  bool m_bContinuePrinting = true;
  unsigned m_nCurPage = 1;
  unsigned m_nNumPreviewPages = 0;
  std::string m_strPageDesc;
  platform::RECT m_rectDraw{};
  // Raised with every finished page, beside the current page.
  unsigned m_nPagesPrinted = 1;
};

enum GPrintJobResult : int { kPrinted = 0, kPrintCancelled = 1, kNoPrinter = 2, kOutputFileCancelled = 3 };

enum : platform::DWORD { kJobOwnsSettings = 0x1, kJobPageOpen = 0x2 };

class GPrintJob {
 public:
  GPrintJob();
  virtual ~GPrintJob();
  GPrintJob(const GPrintJob&) = delete;
  GPrintJob& operator=(const GPrintJob&) = delete;

  // 0 printed, 1 cancelled in the print dialog, 2 no printer or the document did not start,
  // 3 the output-file dialog was cancelled.
  int Print();

  virtual CPrintDialog* GetPrintDialog();
  virtual bool PreparePageRange();
  virtual int DoPrintDialog();
  virtual bool GetOutputFile(std::string& outputFile);
  virtual platform::HDC CreatePrinterDC();
  virtual void BeforeStartDoc() {}
  virtual void EndJobCleanup(bool aborting);
  virtual bool StartDocument(platform::DOCINFO& info);
  virtual void EndDocument(bool aborting);
  virtual void PrepareDC();
  virtual void ComputePageRect();
  virtual bool GetMargins(platform::RECT& margins);
  virtual void FillDocInfo(platform::DOCINFO& info);
  virtual void OutputPages() {}
  virtual void GetPrinterDefaults();

  platform::HDC m_hPrinterDC = nullptr;
  CPrintDialog* m_pPrintDialog = nullptr;
  std::unique_ptr<GPrintInfo> m_pInfo;
  PRINTDLG* m_pSettings = nullptr;
  platform::RECT m_rectBody{};
  platform::RECT m_rectPage{};
  platform::POINT m_pos{};
  platform::DWORD m_flags = 0;
  std::string m_strDocName;
  std::string m_strOutputFile;

 private:
  std::unique_ptr<PRINTDLG> ownedSettings_;
};

}  // namespace harrowg9
