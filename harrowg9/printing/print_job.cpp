/*
 * Runs one printout as a sequence of virtual steps that a derived job can replace one by one.
 * Print drives them: the dialog fills a PRINTDLG reached through m_pSettings, that record supplies
 * the printer context and says whether an output file is needed, and the page rectangles are
 * computed before the document starts. GetPrinterDefaults is the other way to fill m_pSettings,
 * without showing a dialog.
 */
#include "harrowg9/printing/print_job.h"

#include <algorithm>

#include "common/resource_strings.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kPageDescription = 61508;
constexpr platform::UINT kPrintFileExtension = 61509;
constexpr platform::UINT kPrintFileName = 61510;
constexpr platform::UINT kPrintFileFilter = 61511;
constexpr platform::UINT kPrintFileTitle = 61512;

}  // namespace

GPrintInfo::GPrintInfo() : m_pPD(std::make_unique<CPrintDialog>()) {
  m_pPD->m_pd.nMinPage = 1;
  m_pPD->m_pd.nMaxPage = 0xFFFF;
}

GPrintJob::GPrintJob() = default;

// The context goes first because the settings record may lie inside the dialog deleted next. A
// dialog owned by m_pInfo is left to its unique_ptr; any other, as from an override of
// GetPrintDialog, is deleted here, so such an override gives up ownership.
GPrintJob::~GPrintJob() {
  if (m_pSettings != nullptr && m_pSettings->hDC != nullptr) {
    platform::DeleteDC(m_pSettings->hDC);
    m_pSettings->hDC = nullptr;
  }
  if (m_pPrintDialog != nullptr && (m_pInfo == nullptr || m_pPrintDialog != m_pInfo->m_pPD.get())) delete m_pPrintDialog;
}

int GPrintJob::Print() {
  m_pInfo = std::make_unique<GPrintInfo>();
  m_pPrintDialog = GetPrintDialog();
  if (m_pPrintDialog != nullptr) {
    if (!PreparePageRange()) return kNoPrinter;
    if (DoPrintDialog() != platform::IDOK) return kPrintCancelled;
  }
  if (!GetOutputFile(m_strOutputFile)) return kOutputFileCancelled;
  m_hPrinterDC = CreatePrinterDC();
  if (m_hPrinterDC == nullptr) return kNoPrinter;
  if (m_pSettings == nullptr || !m_pSettings->devMode || m_pSettings->deviceName.empty()) return kNoPrinter;
  PrepareDC();
  ComputePageRect();
  platform::DOCINFO info;
  FillDocInfo(info);
  BeforeStartDoc();
  if (!StartDocument(info)) return kNoPrinter;
  OutputPages();
  // A page the printer refused stops the printout: the half document is dropped.
  const bool aborting = !m_pInfo->m_bContinuePrinting;
  EndDocument(aborting);
  EndJobCleanup(aborting);
  return kPrinted;
}

CPrintDialog* GPrintJob::GetPrintDialog() { return m_pInfo ? m_pInfo->m_pPD.get() : nullptr; }

// Points m_pSettings at the info's own dialog record. An override of GetPrintDialog that supplies
// another dialog must see to m_pSettings itself, or Print ends with kNoPrinter. The default bounds
// give the range 1 to 65535; a maximum of 0 with a minimum of 1 is first raised to 1.
bool GPrintJob::PreparePageRange() {
  if (m_pInfo != nullptr && m_pPrintDialog == m_pInfo->m_pPD.get()) {
    PRINTDLG& pd = m_pPrintDialog->m_pd;
    pd.nMaxPage = std::max(pd.nMaxPage, pd.nMinPage);
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
    m_pSettings = &pd;
  }
  return true;
}

int GPrintJob::DoPrintDialog() {
  if (m_pInfo == nullptr || m_pPrintDialog != m_pInfo->m_pPD.get())
    return m_pPrintDialog != nullptr ? m_pPrintDialog->DoModal() : platform::IDCANCEL;
  const int result = m_pPrintDialog->DoModal();
  if (result == platform::IDOK) m_pInfo->m_strPageDesc = LoadResString(kPageDescription);
  return result;
}

bool GPrintJob::GetOutputFile(std::string& outputFile) {
  if (m_pSettings == nullptr || (m_pSettings->Flags & PD_PRINTTOFILE) == 0) return true;
  platform::FileDialogRequest request;
  request.save = true;
  request.defaultExtension = LoadResString(kPrintFileExtension);
  request.fileName = LoadResString(kPrintFileName);
  request.flags = platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT | platform::OFN_PATHMUSTEXIST;
  request.filter = LoadResString(kPrintFileFilter);
  request.title = LoadResString(kPrintFileTitle);
  platform::FileDialogResult result;
  if (!platform::CurrentPrompter()->FileDialog(request, result) || result.paths.empty()) return false;
  outputFile = result.paths.front();
  return true;
}

// Creates nothing: the context belongs to the settings record, and m_hPrinterDC just borrows it.
platform::HDC GPrintJob::CreatePrinterDC() { return m_pSettings != nullptr ? m_pSettings->hDC : nullptr; }

void GPrintJob::EndJobCleanup(bool aborting) {
  if (!aborting && m_pSettings != nullptr && m_pSettings->devMode) m_pSettings->devMode->dmCopies = 1;
}

// StartDoc gives a positive job id on success. On failure the cleanup runs here, since Print then
// returns without reaching its own.
bool GPrintJob::StartDocument(platform::DOCINFO& info) {
  if (platform::StartDoc(m_hPrinterDC, &info) > 0) return true;
  EndJobCleanup(true);
  EndDocument(true);
  return false;
}

void GPrintJob::EndDocument(bool aborting) {
  if (aborting)
    platform::AbortDoc(m_hPrinterDC);
  else
    platform::EndDoc(m_hPrinterDC);
  m_flags &= ~kJobPageOpen;
}

void GPrintJob::PrepareDC() { platform::SetMapMode(m_hPrinterDC, platform::MM_TEXT); }

void GPrintJob::ComputePageRect() {
  if (m_pInfo == nullptr || m_hPrinterDC == nullptr) return;
  m_rectPage = {0, 0, platform::GetDeviceCaps(m_hPrinterDC, platform::HORZRES),
                platform::GetDeviceCaps(m_hPrinterDC, platform::VERTRES)};
  platform::RECT draw = m_rectPage;
  platform::RECT margins{};
  if (GetMargins(margins)) {
    // Margins count in device pixels. On a page 400 wide, margins of 300 left and 200 right give
    // the edges 300 and 200, which the swap below puts in order as 200 and 300.
    draw = {draw.left + margins.left, draw.top + margins.top, draw.right - margins.right,
            draw.bottom - margins.bottom};
    if (draw.left > draw.right) std::swap(draw.left, draw.right);
    if (draw.top > draw.bottom) std::swap(draw.top, draw.bottom);
  }
  m_pInfo->m_rectDraw = draw;
  m_rectBody = draw;
  // A RECT is laid out as two POINTs, so both corners convert in one call, under the map mode
  // PrepareDC has set.
  platform::DPtoLP(m_hPrinterDC, reinterpret_cast<platform::POINT*>(&m_rectBody), 2);
}

bool GPrintJob::GetMargins(platform::RECT&) { return false; }

void GPrintJob::FillDocInfo(platform::DOCINFO& info) {
  info = platform::DOCINFO{};
  // The record points into m_strOutputFile, which must stay unchanged until StartDoc has run.
  if (!m_strOutputFile.empty()) info.lpszOutput = m_strOutputFile.c_str();
}

void GPrintJob::GetPrinterDefaults() {
  // Frees the context of an earlier call before its record is replaced.
  if (ownedSettings_ != nullptr && ownedSettings_->hDC != nullptr) platform::DeleteDC(ownedSettings_->hDC);
  GBogusPrintDialog dialog;
  dialog.DoModal();
  ownedSettings_ = std::make_unique<PRINTDLG>(dialog.m_pd);
  dialog.m_pd.hDC = nullptr;  // the copy owns the printer context now
  m_pSettings = ownedSettings_.get();
  m_flags |= kJobOwnsSettings;
}

}  // namespace harrowg9
