#include "platform/gui/picker_windows.h"

#include <wx/cmndata.h>
#include <wx/fontdlg.h>
#include <wx/printdlg.h>

#include "platform/gui/font_conversion.h"
#include "platform/gui/window_binding.h"

namespace platform {

namespace {

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// The paper sizes callers name; wx numbers them differently.
wxPaperSize WxPaper(short paperSize) { return paperSize == DMPAPER_A4 ? wxPAPER_A4 : wxPAPER_LETTER; }
short StoredPaper(wxPaperSize paper) { return paper == wxPAPER_A4 ? DMPAPER_A4 : DMPAPER_LETTER; }

}  // namespace

bool ShowFontPicker(const FontPickRequest& request, LOGFONT& chosen) {
  wxFontData data;
  data.SetInitialFont(FontFromLogFont(request.font));
  wxFontDialog dialog(WindowFromHandle(request.owner), data);
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxFont font = dialog.GetFontData().GetChosenFont();
  if (!font.IsOk()) return false;
  chosen = LogFontFromFont(font);
  return true;
}

bool ShowPrintSetup(const PrintSetupRequest& request, PrintSetupSettings& chosen) {
  wxPrintData print;
  print.SetPrinterName(FromUtf8(request.settings.printerName));
  print.SetOrientation(request.settings.orientation == DMORIENT_LANDSCAPE ? wxLANDSCAPE : wxPORTRAIT);
  print.SetPaperId(WxPaper(request.settings.paperSize));
  print.SetNoCopies(request.settings.copies);
  wxPrintDialogData data(print);
  wxPrintDialog dialog(WindowFromHandle(request.owner), &data);
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxPrintData& result = dialog.GetPrintDialogData().GetPrintData();
  chosen.printerName = result.GetPrinterName().utf8_string();
  chosen.orientation = result.GetOrientation() == wxLANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  chosen.paperSize = StoredPaper(result.GetPaperId());
  chosen.copies = static_cast<short>(result.GetNoCopies());
  return true;
}

}  // namespace platform
