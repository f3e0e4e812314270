#pragma once
// The print dialog a job takes its printer from: the settings record it fills (printer,
// device mode, copies, pages, print to file) and the printer context it returns; the
// prompter shows it. The bogus dialog shows nothing and takes the printer defaults.
#include <optional>
#include <string>

#include "platform/draw/printing.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

enum : platform::DWORD {
  PD_ALLPAGES = 0x0,
  PD_SELECTION = 0x1,
  PD_PAGENUMS = 0x2,
  PD_NOSELECTION = 0x4,
  PD_NOPAGENUMS = 0x8,
  PD_COLLATE = 0x10,
  PD_PRINTTOFILE = 0x20,
  PD_RETURNDC = 0x100,
  PD_RETURNDEFAULT = 0x400,
  PD_HIDEPRINTTOFILE = 0x100000,
  PD_USEDEVMODECOPIESANDCOLLATE = 0x40000
};

struct PRINTDLG {
  platform::DWORD Flags = 0;
  platform::HDC hDC = nullptr;
  std::optional<platform::DEVMODE> devMode;
  std::string deviceName;  // the printer; empty: no device names
  int nFromPage = 0;
  int nToPage = 0;
  int nMinPage = 0;
  int nMaxPage = 0;
  int nCopies = 0;
};

// The default printer's name: the system profile's device entry, else the spooler's default.
std::string DefaultPrinterName();

class CPrintDialog {
 public:
  explicit CPrintDialog(platform::DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION,
                        platform::HWND owner = 0);
  virtual ~CPrintDialog() = default;
  CPrintDialog(const CPrintDialog&) = delete;
  CPrintDialog& operator=(const CPrintDialog&) = delete;

  // IDOK with the settings and a printer context (none when there is no printer), or IDCANCEL.
  virtual int DoModal();

  PRINTDLG m_pd;

 protected:
  // Fills the settings for the printer from the dialog's answer (or the defaults).
  void TakeSettings(const platform::PrintDialogSettings& chosen);

 private:
  platform::HWND owner_;
};

class GBogusPrintDialog : public CPrintDialog {
 public:
  GBogusPrintDialog();
  int DoModal() override;
};

}  // namespace harrowg9
