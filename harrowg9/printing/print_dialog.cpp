/*
 * Keeps the printer choices in m_pd and turns them into a device mode and a printer context.
 * CPrintDialog::DoModal asks the user through the prompter, while GBogusPrintDialog accepts the
 * defaults without asking; both end in TakeSettings, which picks the printer and replaces the
 * context.
 */
#include "harrowg9/printing/print_dialog.h"

#include <algorithm>
#include <cstring>

#include "harrowg9/printing/program_print_setup.h"
#include "platform/draw/device_context.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

// A first device mode takes the paper and orientation Print Setup left.
platform::DEVMODE ProgramPageMode() {
  const platform::PrintSetupSettings setup = ProgramPrintSetup();
  platform::DEVMODE mode;
  mode.dmFields = platform::DM_ORIENTATION | platform::DM_PAPERSIZE;
  mode.dmOrientation = setup.orientation;
  mode.dmPaperSize = setup.paperSize;
  return mode;
}

}  // namespace

std::string DefaultPrinterName() {
  const std::string entry = platform::DefaultPrinterDeviceEntry();
  // The printer's name is the part before the first comma; an entry without a comma is taken
  // whole.
  return entry.substr(0, entry.find(','));
}

CPrintDialog::CPrintDialog(platform::DWORD flags, platform::HWND owner) : owner_(owner) {
  m_pd.Flags = flags | PD_RETURNDC;
  m_pd.nCopies = 1;
}

int CPrintDialog::DoModal() {
  // With no printer there is nothing to choose: the job finds no printer context.
  if (DefaultPrinterName().empty()) {
    TakeSettings({});
    return platform::IDOK;
  }
  platform::PrintDialogRequest request;
  request.owner = owner_;
  request.settings.printerName = m_pd.deviceName.empty() ? ProgramPrintSetup().printerName : m_pd.deviceName;
  request.settings.copies = static_cast<short>(m_pd.devMode ? m_pd.devMode->dmCopies : std::max(m_pd.nCopies, 1));
  request.settings.collate = (m_pd.Flags & PD_COLLATE) != 0;
  request.settings.pageRange = (m_pd.Flags & PD_PAGENUMS) != 0;
  request.settings.fromPage = m_pd.nFromPage;
  request.settings.toPage = m_pd.nToPage;
  request.settings.printToFile = (m_pd.Flags & PD_PRINTTOFILE) != 0;
  request.minPage = m_pd.nMinPage;
  request.maxPage = m_pd.nMaxPage;
  request.pageNumbers = (m_pd.Flags & PD_NOPAGENUMS) == 0;
  request.allowPrintToFile = (m_pd.Flags & PD_HIDEPRINTTOFILE) == 0;
  // The answer starts as a copy of the request, so a field the prompter leaves alone keeps its
  // value. On cancel it is dropped and m_pd stays unchanged.
  platform::PrintDialogSettings chosen = request.settings;
  if (!platform::CurrentPrompter()->PrintDialog(request, chosen)) return platform::IDCANCEL;
  TakeSettings(chosen);
  return platform::IDOK;
}

void CPrintDialog::TakeSettings(const platform::PrintDialogSettings& chosen) {
  // The printer is the chosen one, else the one from Print Setup, else the system default.
  std::string printer = chosen.printerName.empty() ? ProgramPrintSetup().printerName : chosen.printerName;
  if (printer.empty()) printer = DefaultPrinterName();
  // The old context is deleted and cleared first, so a second call does not leak it and a return
  // without a printer leaves null.
  if (m_pd.hDC != nullptr) platform::DeleteDC(m_pd.hDC);
  m_pd.hDC = nullptr;
  // These three flags are cleared so that an option now switched off does not linger from an
  // earlier run.
  m_pd.Flags &= ~(PD_PRINTTOFILE | PD_PAGENUMS | PD_COLLATE);
  if (chosen.printToFile) m_pd.Flags |= PD_PRINTTOFILE;
  if (chosen.pageRange) m_pd.Flags |= PD_PAGENUMS;
  m_pd.nFromPage = chosen.fromPage;
  m_pd.nToPage = chosen.toPage;
  if (printer.empty()) {
    m_pd.devMode.reset();
    m_pd.deviceName.clear();
    return;
  }
  platform::DEVMODE mode = m_pd.devMode.value_or(ProgramPageMode());
  std::strncpy(mode.dmDeviceName, printer.c_str(), sizeof(mode.dmDeviceName) - 1);
  mode.dmFields |= platform::DM_COPIES | platform::DM_COLLATE;
  // The copy count goes to one place only. With the flag set, 3 copies become dmCopies 3 and
  // nCopies is untouched; without it, nCopies becomes 3. A count below 1 is raised to 1.
  if (m_pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) {
    mode.dmCopies = std::max<short>(chosen.copies, 1);
    mode.dmCollate = chosen.collate ? platform::DMCOLLATE_TRUE : platform::DMCOLLATE_FALSE;
  } else {
    m_pd.nCopies = std::max<short>(chosen.copies, 1);
    if (chosen.collate) m_pd.Flags |= PD_COLLATE;
  }
  m_pd.devMode = mode;
  m_pd.deviceName = printer;
  if (m_pd.Flags & PD_RETURNDC) m_pd.hDC = platform::CreateDC(nullptr, printer.c_str(), nullptr, &*m_pd.devMode);
}

GBogusPrintDialog::GBogusPrintDialog()
    : CPrintDialog(PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS | PD_NOSELECTION) {}

int GBogusPrintDialog::DoModal() {
  TakeSettings({});
  return platform::IDOK;
}

}  // namespace harrowg9
