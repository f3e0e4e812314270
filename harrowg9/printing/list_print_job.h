#pragma once
// Printing a report list as tables: the columns are grouped into sets that fit the page width,
// each set printed on its own pages after column 0, with a header line (date and time, title,
// page number), the column headings over a rule, and the rows.
#include <string>

#include "harrowg9/printing/print_job.h"
#include "harrowg9/printing/print_unit.h"

namespace harrowg9 {

// What the printout reads of a report list (the history view, the file list): the column
// widths and headings in screen pixels and texts, and the cell texts, each whole.
class PrintableReportList {
 public:
  virtual ~PrintableReportList() = default;
  // The window whose screen the widths are measured on; 0 for the screen itself.
  virtual platform::HWND Window() const { return 0; }
  // False when there is no such column.
  virtual bool ColumnWidth(int column, int& width) const = 0;
  virtual std::string ColumnHeading(int column) const = 0;
  virtual int ItemCount() const = 0;
  virtual std::string ItemText(int row, int column) const = 0;
};

class CListCtrlPrintJob : public GPrintJob {
 public:
  CListCtrlPrintJob(const PrintableReportList* list, bool printDirectly);

  CPrintDialog* GetPrintDialog() override;
  void OutputPages() override;

  // The widest run of list columns, in screen pixels, that one printed page holds.
  double WidthLimit() const;

  const PrintableReportList* m_pList;
  int m_nColumns = 0;
  bool m_bPrintDirectly;
};

class CListCtrlDataPage : public GPrintUnit {
 public:
  CListCtrlDataPage(GPrintJob* job, const PrintableReportList* list, int firstColumn, int lastColumn);
  ~CListCtrlDataPage() override;

  // 0 without a list, else 1.
  virtual int Print();
  void DefineColumns();
  void CreateFonts() override;
  void MeasureFonts() override;
  int PreparePrint() override;
  void OpenPage() override;
  void PrintColumnHeadings(platform::UINT format, int decoration) override;
  void PrintPageHeader() override;

  platform::HFONT m_bodyFont = nullptr;
  platform::HFONT m_screenFont = nullptr;
  platform::HFONT m_headingFont = nullptr;
  platform::HFONT m_headerFont = nullptr;
  platform::HFONT m_footerFont = nullptr;
  int m_firstColumn;
  int m_lastColumn;
  const PrintableReportList* m_pList;
};

}  // namespace harrowg9
