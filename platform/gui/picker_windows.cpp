/*
 * Shows wx's font, page set-up and print dialogs. Each function copies the request into wx data,
 * runs the dialog modally over the owner window, and translates the answer back into the caller's
 * structure. The output is written only after OK, so a cancelled dialog leaves `chosen` as it was.
 */
#include "platform/gui/picker_windows.h"

#include <wx/cmndata.h>
#include <wx/fontdlg.h>
#include <wx/printdlg.h>

#include "platform/gui/font_conversion.h"
#include "platform/gui/window_binding.h"

namespace platform {

namespace {

// The paper sizes printer contexts know; wx numbers them differently. Letter stands for any other.
struct PaperPair {
  short stored;
  wxPaperSize wx;
};
// Searched from both sides, so each value should appear once per column: the first match wins, and
// a duplicate would break the round trip.
constexpr PaperPair kPapers[] = {
    {DMPAPER_LETTER, wxPAPER_LETTER}, {DMPAPER_LEGAL, wxPAPER_LEGAL},     {DMPAPER_EXECUTIVE, wxPAPER_EXECUTIVE},
    {DMPAPER_A3, wxPAPER_A3},         {DMPAPER_A4, wxPAPER_A4},           {DMPAPER_A5, wxPAPER_A5},
    {DMPAPER_B5, wxPAPER_B5},         {DMPAPER_ENV_10, wxPAPER_ENV_10},   {DMPAPER_ENV_DL, wxPAPER_ENV_DL},
    {DMPAPER_ENV_C5, wxPAPER_ENV_C5}, {DMPAPER_ENV_MONARCH, wxPAPER_ENV_MONARCH},
};

// A size outside the table, such as DMPAPER_TABLOID, opens the dialog on Letter. If the user then
// presses OK, StoredPaper hands back DMPAPER_LETTER, so the original size is lost.
wxPaperSize WxPaper(short paperSize) {
  for (const PaperPair& pair : kPapers) {
    if (pair.stored == paperSize) return pair.wx;
  }
  return wxPAPER_LETTER;
}

short StoredPaper(wxPaperSize paper) {
  for (const PaperPair& pair : kPapers) {
    if (pair.wx == paper) return pair.stored;
  }
  return DMPAPER_LETTER;
}

}  // namespace

bool ShowFontPicker(const FontPickRequest& request, LOGFONT& chosen) {
  wxFontData data;
  data.SetInitialFont(FontFromLogFont(request.font));
  wxFontDialog dialog(WindowFromHandle(request.owner), data);
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxFont font = dialog.GetFontData().GetChosenFont();
  // An OK without a valid font counts as a cancel, so LogFontFromFont gets only valid fonts.
  if (!font.IsOk()) return false;
  chosen = LogFontFromFont(font);
  return true;
}

bool ShowPrintSetup(const PrintSetupRequest& request, PrintSetupSettings& chosen) {
  wxPrintData print;
  print.SetPrinterName(wxString::FromUTF8(request.settings.printerName));
  // Anything other than landscape counts as portrait, and the way back below follows the same
  // rule, so the result is one of these two values.
  print.SetOrientation(request.settings.orientation == DMORIENT_LANDSCAPE ? wxLANDSCAPE : wxPORTRAIT);
  print.SetPaperId(WxPaper(request.settings.paperSize));
  print.SetNoCopies(request.settings.copies);
  wxPrintDialogData data(print);
  wxPrintDialog dialog(WindowFromHandle(request.owner), &data);
  if (dialog.ShowModal() != wxID_OK) return false;
  // A reference into the dialog's own data, so it must be read before `dialog` goes out of scope.
  const wxPrintData& result = dialog.GetPrintDialogData().GetPrintData();
  chosen.printerName = result.GetPrinterName().utf8_string();
  chosen.orientation = result.GetOrientation() == wxLANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  chosen.paperSize = StoredPaper(result.GetPaperId());
  chosen.copies = static_cast<short>(result.GetNoCopies());
  return true;
}

bool ShowPrintDialog(const PrintDialogRequest& request, PrintDialogSettings& chosen) {
  wxPrintData print;
  print.SetPrinterName(wxString::FromUTF8(request.settings.printerName));
  print.SetNoCopies(request.settings.copies);
  print.SetCollate(request.settings.collate);
  wxPrintDialogData data(print);
  data.SetMinPage(request.minPage);
  data.SetMaxPage(request.maxPage);
  data.SetFromPage(request.settings.fromPage);
  data.SetToPage(request.settings.toPage);
  // The request stores "a range is chosen" while wx stores "all pages", so the flag is inverted
  // here and inverted again when the answer is read. With pageRange true, fromPage 2 and toPage 5,
  // the dialog opens on pages 2 to 5.
  data.SetAllPages(!request.settings.pageRange);
  // Decides whether the user may choose a page range at all; the page numbers set above are passed
  // in either case.
  data.EnablePageNumbers(request.pageNumbers);
  data.EnablePrintToFile(request.allowPrintToFile);
  data.SetPrintToFile(request.settings.printToFile);
  wxPrintDialog dialog(WindowFromHandle(request.owner), &data);
  if (dialog.ShowModal() != wxID_OK) return false;
  wxPrintDialogData& result = dialog.GetPrintDialogData();
  chosen.printerName = result.GetPrintData().GetPrinterName().utf8_string();
  chosen.copies = static_cast<short>(result.GetNoCopies());
  chosen.collate = result.GetCollate();
  chosen.pageRange = !result.GetAllPages();
  chosen.fromPage = result.GetFromPage();
  chosen.toPage = result.GetToPage();
  chosen.printToFile = result.GetPrintToFile();
  return true;
}

}  // namespace platform
