#pragma once
// The papers a device mode can ask for: their size and the name the spooler knows them by.
#include "platform/ui/pickers.h"

namespace platform::draw {

struct Paper {
  short id;           // DMPAPER_*
  double widthMm;     // portrait
  double heightMm;
  const char* media;  // the spooler's self-describing media name
};

// The unprintable border on each edge of a sheet, in millimetres.
struct PaperMargins {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The paper of a device mode's dmPaperSize; Letter, the spooler's usual default, for a size
// the printers here do not know.
const Paper& PaperOf(short paperSize);

// The border most printers keep when the printer itself does not say: a quarter inch.
PaperMargins DefaultPaperMargins();

// The borders of portrait paper as they lie once the sheet is turned to landscape (a quarter
// turn counter-clockwise: the top edge comes to the left).
PaperMargins LandscapeMargins(const PaperMargins& portrait);

}  // namespace platform::draw
