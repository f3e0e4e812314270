#pragma once
// The print procedure views share: a view that can print tells how many pages it has and
// draws one page at a time; the procedure runs it as a print job on the printer the print
// dialog (or the printer defaults) gives, over the page range the user chose.
#include "harrowg9/printing/print_job.h"

namespace harrowg9 {

class PrintableView {
 public:
  virtual ~PrintableView() = default;
  // Fonts and layout for the printer context before the first page.
  virtual void BeginPrinting(platform::HDC, GPrintInfo&) {}
  // The number of pages, once printing has begun.
  virtual unsigned PageCount(platform::HDC dc, GPrintInfo& info) = 0;
  // Before each page: the mapping and origin the page draws with.
  virtual void PreparePage(platform::HDC, GPrintInfo&) {}
  // Draws page info.m_nCurPage inside info.m_rectDraw.
  virtual void PrintPage(platform::HDC dc, GPrintInfo& info) = 0;
  virtual void EndPrinting(platform::HDC, GPrintInfo&) {}
};

class ViewPrintJob : public GPrintJob {
 public:
  ViewPrintJob(PrintableView& view, bool printDirectly) : view_(view), printDirectly_(printDirectly) {}

  CPrintDialog* GetPrintDialog() override;
  void OutputPages() override;

 private:
  PrintableView& view_;
  bool printDirectly_;
};

// Prints the view; the print job's result (0 printed, 1 cancelled, 2 no printer, 3 no file).
int PrintView(PrintableView& view, bool printDirectly = false);

}  // namespace harrowg9
