/*
 * Runs a view as a print job: PrintView starts the job, which comes back to the overrides for its
 * printer and its pages. One GPrintInfo passes through every call to the view, and once its
 * m_bContinuePrinting is false no further page starts. EndPrinting follows the loop even when a
 * page failed.
 */
#include "harrowg9/printing/view_printing.h"

#include <algorithm>

#include "platform/draw/printing.h"

namespace harrowg9 {

CPrintDialog* ViewPrintJob::GetPrintDialog() {
  if (!printDirectly_) return GPrintJob::GetPrintDialog();
  GetPrinterDefaults();
  return nullptr;
}

void ViewPrintJob::OutputPages() {
  GPrintInfo& info = *m_pInfo;
  view_.BeginPrinting(m_hPrinterDC, info);
  const unsigned pages = view_.PageCount(m_hPrinterDC, info);
  unsigned first = 1, last = pages;
  if (m_pSettings != nullptr && (m_pSettings->Flags & PD_PAGENUMS)) {
    first = std::max(1, m_pSettings->nFromPage);
    // The range is cut to the pages there are: of 5 pages, 2 to 9 prints 2 to 5. A negative end
    // counts as 0, so nothing prints.
    last = std::min<unsigned>(pages, static_cast<unsigned>(std::max(m_pSettings->nToPage, 0)));
  }
  for (unsigned page = first; page <= last && info.m_bContinuePrinting; ++page) {
    info.m_nCurPage = page;
    if (platform::StartPage(m_hPrinterDC) <= 0) {
      info.m_bContinuePrinting = false;
      break;
    }
    view_.PreparePage(m_hPrinterDC, info);
    view_.PrintPage(m_hPrinterDC, info);
    if (platform::EndPage(m_hPrinterDC) <= 0) info.m_bContinuePrinting = false;
    ++info.m_nPagesPrinted;
  }
  view_.EndPrinting(m_hPrinterDC, info);
}

int PrintView(PrintableView& view, bool printDirectly) {
  ViewPrintJob job(view, printDirectly);
  return job.Print();
}

}  // namespace harrowg9
