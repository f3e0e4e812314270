#include "platform/draw/printing.h"

#include <cairo-pdf.h>
#include <cups/cups.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/draw/device_context_internal.h"
#include "platform/draw/vector_target.h"
#include "platform/process/process.h"
#include "platform/registry/ini_profile.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;

namespace draw {

struct PaperSize {
  double widthInches;
  double heightInches;
};

PaperSize PaperOf(short paper) {
  switch (paper) {
    case DMPAPER_A4: return {210 / 25.4, 297 / 25.4};
    case 5: return {8.5, 14};  // legal
    case 8: return {297 / 25.4, 420 / 25.4};  // A3
    case 11: return {148 / 25.4, 210 / 25.4};  // A5
    default: return {8.5, 11};
  }
}

class PrintJob {
 public:
  std::string printer;
  DEVMODE mode;
  PaperSize paper{};  // as laid on the device: landscape paper is wider than high
  ABORTPROC abortProc = nullptr;
  std::unique_ptr<AtomicFile> file;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  bool spooled = false;
  bool pageOpen = false;
  std::string title;

  ~PrintJob() { Close(); }
  void Close() {
    if (cr) cairo_destroy(cr);
    if (surface) {
      cairo_surface_finish(surface);
      cairo_surface_destroy(surface);
    }
    cr = nullptr;
    surface = nullptr;
  }
};

}  // namespace draw

namespace {

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<AtomicFile*>(closure);
  return file->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

std::shared_ptr<PrintSpooler>& Spooler() {
  static std::shared_ptr<PrintSpooler> spooler = SystemPrintSpooler();
  return spooler;
}

class CupsSpooler final : public PrintSpooler {
 public:
  std::string DefaultPrinter() override {
    if (IsUnderTestRoot()) return {};
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    std::string name = dest ? dest->name : "";
    if (dest) cupsFreeDests(1, dest);
    return name;
  }
  bool HasPrinter(const std::string& name) override {
    if (IsUnderTestRoot() || name.empty()) return false;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (dest) cupsFreeDests(1, dest);
    return dest != nullptr;
  }
  bool Submit(const std::string& printer, const std::string& pdfPath, const std::string& title) override {
    if (IsUnderTestRoot()) return false;
    ProcessStartInfo info;
    info.commandLine = "lp -d \"" + printer + "\" -t \"" + title + "\" \"" + pdfPath + "\"";
    info.pipeOutput = info.pipeErrors = true;
    std::unique_ptr<Process> lp = Process::Start(info);
    std::string out, errors;
    const bool done = lp && lp->Communicate({}, &out, &errors) && lp->ExitCode() == 0;
    std::remove(pdfPath.c_str());
    return done;
  }
};

class FolderSpooler final : public PrintSpooler {
 public:
  FolderSpooler(std::string name, std::string folder) : name_(std::move(name)), folder_(std::move(folder)) {}
  std::string DefaultPrinter() override { return name_; }
  bool HasPrinter(const std::string& name) override { return strcasecmp(name.c_str(), name_.c_str()) == 0; }
  bool Submit(const std::string&, const std::string& pdfPath, const std::string&) override {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::string target = folder_ + "/job" + std::to_string(++jobs_) + ".pdf";
    std::filesystem::rename(pdfPath, target, error);
    return !error;
  }

 private:
  std::string name_;
  std::string folder_;
  int jobs_ = 0;
};

draw::PrintJob* JobOf(HDC hdc, DeviceContext** context = nullptr) {
  DeviceContext* dc = draw::FindDC(hdc);
  if (context) *context = dc;
  return dc && dc->kind == draw::DcKind::Printer ? dc->job.get() : nullptr;
}

}  // namespace

std::shared_ptr<PrintSpooler> SystemPrintSpooler() { return std::make_shared<CupsSpooler>(); }

std::shared_ptr<PrintSpooler> FolderPrintSpooler(const std::string& printerName, const std::string& folder) {
  return std::make_shared<FolderSpooler>(printerName, folder);
}

void SetPrintSpooler(std::shared_ptr<PrintSpooler> spooler) {
  std::lock_guard guard(DrawLock());
  Spooler() = spooler ? std::move(spooler) : SystemPrintSpooler();
}

std::shared_ptr<PrintSpooler> CurrentPrintSpooler() {
  std::lock_guard guard(DrawLock());
  return Spooler();
}

std::string SystemProfilePath() { return ToWindowsPath(UserConfigDir() + "/win.ini"); }

std::string DefaultPrinterDeviceEntry() {
  char entry[512] = {};
  GetPrivateProfileString("windows", "device", "", entry, sizeof entry, SystemProfilePath().c_str());
  if (entry[0] != '\0') return entry;
  const std::string printer = CurrentPrintSpooler()->DefaultPrinter();
  return printer.empty() ? std::string() : printer + ",winspool," + printer;
}

HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODE* mode) {
  const bool display = (!device || !*device || strcasecmp(device, "DISPLAY") == 0) &&
                       (!driver || strcasecmp(driver, "DISPLAY") == 0 || !*driver);
  std::lock_guard guard(DrawLock());
  if (display) return draw::CreateScreenDC();
  (void)port;
  if (!Spooler()->HasPrinter(device)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto job = std::make_shared<draw::PrintJob>();
  job->printer = device;
  if (mode) job->mode = *mode;
  if (job->mode.dmPrintQuality <= 0) job->mode.dmPrintQuality = 300;
  auto dc = draw::NewContext(draw::DcKind::Printer);
  const int dpi = job->mode.dmPrintQuality;
  draw::PaperSize& paper = job->paper;
  paper = draw::PaperOf(job->mode.dmPaperSize);
  if (job->mode.dmOrientation == DMORIENT_LANDSCAPE) std::swap(paper.widthInches, paper.heightInches);
  draw::DeviceMetrics& m = dc->metrics;
  m.technology = DT_RASPRINTER;
  m.dpiX = m.dpiY = dpi;
  m.physicalWidth = m.horzRes = static_cast<int>(std::lround(paper.widthInches * dpi));
  m.physicalHeight = m.vertRes = static_cast<int>(std::lround(paper.heightInches * dpi));
  m.bitsPixel = 24;
  m.rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
  dc->target = std::make_unique<draw::VectorTarget>(nullptr, m.horzRes, m.vertRes);
  dc->job = std::move(job);
  return draw::RegisterDC(std::move(dc));
}

int StartDoc(HDC hdc, const DOCINFO* info) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = nullptr;
  draw::PrintJob* job = JobOf(hdc, &dc);
  if (!job || job->surface) return SP_ERROR;
  std::string target;
  if (info && info->lpszOutput && *info->lpszOutput) {
    target = info->lpszOutput[0] == '/' ? info->lpszOutput : ToPosixPath(info->lpszOutput);
    job->spooled = false;
  } else {
    target = SessionRuntimeDir() + "/print-" + std::to_string(::getpid()) + "-" +
             std::to_string(reinterpret_cast<std::uintptr_t>(hdc)) + ".pdf";
    job->spooled = true;
  }
  if (target.empty()) return SP_ERROR;
  job->title = info && info->lpszDocName ? info->lpszDocName : "";
  job->file = std::make_unique<AtomicFile>(target);
  if (!job->file->Open()) {
    job->file.reset();
    return SP_ERROR;
  }
  const double points = 72.0 / dc->metrics.dpiX;
  // The page is the paper itself; device pixels are whole dots on it.
  job->surface = cairo_pdf_surface_create_for_stream(WriteToFile, job->file.get(), job->paper.widthInches * 72,
                                                     job->paper.heightInches * 72);
  cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_TITLE, job->title.c_str());
  job->cr = cairo_create(job->surface);
  cairo_scale(job->cr, points, points);
  static_cast<draw::VectorTarget*>(dc->target.get())->SetContext(job->cr);
  return 1;
}

int StartPage(HDC hdc) {
  std::lock_guard guard(DrawLock());
  draw::PrintJob* job = JobOf(hdc);
  if (!job || !job->surface || job->pageOpen) return SP_ERROR;
  job->pageOpen = true;
  return 1;
}

int EndPage(HDC hdc) {
  std::lock_guard guard(DrawLock());
  draw::PrintJob* job = JobOf(hdc);
  if (!job || !job->pageOpen) return SP_ERROR;
  cairo_show_page(job->cr);
  job->pageOpen = false;
  if (job->abortProc && !job->abortProc(hdc, 0)) {
    AbortDoc(hdc);
    return SP_APPABORT;
  }
  return 1;
}

int EndDoc(HDC hdc) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = nullptr;
  draw::PrintJob* job = JobOf(hdc, &dc);
  if (!job || !job->surface) return SP_ERROR;
  if (job->pageOpen) EndPage(hdc);
  if (!job->surface) return SP_ERROR;
  const cairo_status_t status = cairo_surface_status(job->surface);
  job->Close();
  static_cast<draw::VectorTarget*>(dc->target.get())->SetContext(nullptr);
  std::unique_ptr<AtomicFile> file = std::move(job->file);
  if (status != CAIRO_STATUS_SUCCESS || !file->Commit()) return SP_ERROR;
  if (job->spooled && !Spooler()->Submit(job->printer, file->targetPath(), job->title)) return SP_ERROR;
  return 1;
}

int AbortDoc(HDC hdc) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = nullptr;
  draw::PrintJob* job = JobOf(hdc, &dc);
  if (!job || !job->surface) return SP_ERROR;
  job->Close();
  static_cast<draw::VectorTarget*>(dc->target.get())->SetContext(nullptr);
  job->pageOpen = false;
  if (job->file) job->file->Discard();
  job->file.reset();
  return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC procedure) {
  std::lock_guard guard(DrawLock());
  draw::PrintJob* job = JobOf(hdc);
  if (!job) return SP_ERROR;
  job->abortProc = procedure;
  return 1;
}

}  // namespace platform
