#pragma once
// A printable unit prints a table on its job's pages: column sets, headings, cells that wrap
// and continue on the next page, page headers and markup lines (markup_line_parser.h).
// Coordinates are printer pixels; the unit moves the job's current position and body.
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/printing/print_job.h"
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

enum : platform::DWORD { kColumnRightGap = 0x1, kColumnAlwaysWrap = 0x2 };
// The cell format bit that asks a too-wide text to wrap.
inline constexpr platform::UINT kCellWrap = 0x2000;

struct tagPrintColumnDef {
  std::string heading;
  std::string pending;  // the rest of a cell that did not fit; printed atop the next page
  double share = 0;
  int width = 0;
  int x = 0;
  platform::DWORD flags = 0;
};

using PrintColumnSet = std::vector<std::unique_ptr<tagPrintColumnDef>>;

struct GPrintMarkupLine {
  const char* text = nullptr;
  platform::UINT format = 0;
  platform::RECT rect{};
  int lineHeight = 0;  // 0: the body line height
  platform::DWORD flags = 0;
};
enum : platform::DWORD { kMarkupNewPageIfNeeded = 0x1, kMarkupFinishRow = 0x2 };

struct GPrintOutlineItem {
  std::string text;
  int number = 0;
  platform::DWORD flags = 0;  // bit 0: dot leader; bit 1: the number stands first
  std::vector<GPrintOutlineItem> children;
};

struct GPrintOutlineStyle {
  platform::HFONT font = nullptr;
  int indent = 0;
  int height = 0;  // 0: the text's height
};

class GPrintUnit {
 public:
  explicit GPrintUnit(GPrintJob* job);
  virtual ~GPrintUnit() = default;
  GPrintUnit(const GPrintUnit&) = delete;
  GPrintUnit& operator=(const GPrintUnit&) = delete;

  virtual int PreparePrint();
  virtual void LayoutColumns();
  virtual void CreateFonts() {}
  virtual void MeasureFonts() {}
  virtual void AddColumn(int position, const std::string& heading, double share, int setIndex,
                         platform::DWORD flags = kColumnRightGap);
  virtual void OpenPage();
  virtual void ClosePage();
  virtual void EmitBlankPage(bool countPage);
  // -2 the body line height, -1 the heading height. 1 when a new page was started.
  virtual int NewPageIfNeeded(int height);
  virtual int FinishRow(bool continueOverflow);
  virtual void ForceNewPage();
  virtual bool IsPrinting();
  virtual int SetUnitMapMode(int mode);
  virtual void PrintCell(int position, const char* text, platform::UINT format);
  virtual int DrawCellText(const std::string& text, platform::RECT cell, platform::UINT format,
                           tagPrintColumnDef& column);
  virtual void PrintColumnHeadings(platform::UINT format, int decoration);
  virtual void DrawHeadingText(const std::string& heading, platform::RECT cell, platform::UINT format);
  virtual void DecorateHeading(platform::RECT, int) {}
  virtual void PrintPageFooter() {}
  virtual void PrintPageHeader() {}
  virtual void ApplyBodyRect();
  virtual void PrintMarkupLine(const GPrintMarkupLine& line);
  virtual void PrintOutline(const std::vector<GPrintOutlineItem>& items, int level);
  virtual void PrintOutlineItem(const GPrintOutlineItem& item, int level);
  virtual GPrintOutlineStyle GetOutlineStyle(int level);

  void FillWithChar(char character, platform::RECT rect);
  void FillWithDots(platform::RECT rect) { FillWithChar('.', rect); }
  void PrintPageHeaderText(const std::string& text);

  platform::HDC PrinterDC() const { return job_->m_hPrinterDC; }

  int m_scratch = 0;
  int m_rowHeight = 0;
  int m_headingHeight = 0;
  int m_footerHeight = 0;
  int m_headerHeight = 0;
  int m_rightMargin = 0;
  int m_leftMargin = 0;
  int m_footerLineHeight = 0;
  int m_headerLineHeight = 0;
  int m_bodyLineHeight = 0;
  PrintColumnSet* m_currentSet = nullptr;
  std::vector<std::unique_ptr<PrintColumnSet>> m_columnSets;
  platform::HFONT m_currentFont = nullptr;
  bool m_inHeadings = false;

 protected:
  GPrintJob* job_;
};

// Selects a font (or any object) into a context for a block and selects the previous back.
class GSelectGdiObject {
 public:
  GSelectGdiObject(platform::HDC dc, platform::HGDIOBJ object);
  ~GSelectGdiObject();
  GSelectGdiObject(const GSelectGdiObject&) = delete;
  GSelectGdiObject& operator=(const GSelectGdiObject&) = delete;

 private:
  platform::HDC dc_;
  platform::HGDIOBJ previous_;
};

// Replaces the unit's current font for a block.
class GPrintFontSwap {
 public:
  GPrintFontSwap(GPrintUnit& unit, platform::HFONT font) : unit_(unit), previous_(unit.m_currentFont) {
    unit.m_currentFont = font;
  }
  ~GPrintFontSwap() { unit_.m_currentFont = previous_; }
  GPrintFontSwap(const GPrintFontSwap&) = delete;
  GPrintFontSwap& operator=(const GPrintFontSwap&) = delete;

 private:
  GPrintUnit& unit_;
  platform::HFONT previous_;
};

// -MulDiv(height, 72, LOGPIXELSY) of the context, or of the screen without one.
int PixelsToPointsNeg(int height, platform::HDC dc);

}  // namespace harrowg9
