/*
 * Prints by drawing each document into a PDF and handing the file to a spooler. CreateDC asks the
 * spooler about the printer and lays out the page; StartDoc opens the PDF and connects it to the
 * context's vector target; StartPage and EndPage bracket the pages; EndDoc finishes the file and
 * submits it, while AbortDoc throws it away. The contexts and the current spooler are guarded by
 * DrawLock, which has to be recursive because EndDoc calls EndPage, and EndPage calls AbortDoc,
 * with it held.
 */
#include "platform/draw/printing.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/draw/cairo_library.h"
#include "platform/draw/cups_library.h"
#include "platform/draw/device_context_internal.h"
#include "platform/draw/vector_target.h"
#include "platform/process/command_line.h"
#include "platform/process/process.h"
#include "platform/registry/ini_profile.h"

namespace platform {

using draw::DeviceContext;
using draw::DrawLock;

namespace draw {

// The print state of one printer context, kept from CreateDC on and reused for each document. A
// non-null surface means that a document is open, which is what StartDoc, StartPage, EndDoc and
// AbortDoc test.
class PrintJob {
 public:
  std::string printer;
  DEVMODE mode;
  std::string media;
  double sheetWidthPoints = 0;  // as laid on the device: landscape paper is wider than high
  double sheetHeightPoints = 0;
  ABORTPROC abortProc = nullptr;
  std::unique_ptr<AtomicFile> file;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // Set when the PDF is a temporary one for the spooler, and false when the caller named an output
  // file, which EndDoc then leaves in place.
  bool spooled = false;
  bool pageOpen = false;
  std::string title;

  ~PrintJob() { Close(); }
  // Finishing the surface writes the rest of the PDF through WriteToFile, so the file must still
  // exist at this point. The destructor meets this because its body runs before the members are
  // destroyed. The pointers are cleared so that closing twice does no harm.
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

constexpr double kMmPerInch = 25.4;

// The closure is the job's AtomicFile. A failed write puts the surface into an error state, which
// EndDoc looks for.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<AtomicFile*>(closure);
  return file->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Returns a reference that SetPrintSpooler assigns through, so callers hold DrawLock while they
// use it. The system spooler is made at the first call.
std::shared_ptr<PrintSpooler>& Spooler() {
  static std::shared_ptr<PrintSpooler> spooler = SystemPrintSpooler();
  return spooler;
}

// Asks CUPS about printers and prints through the lp command. Under a test root it reports no
// printers and submits nothing, and without the CUPS library the queries come back empty as well.
// Destinations and their details are owned by the caller in CUPS, so each query copies what it
// needs before freeing them.
class CupsSpooler final : public PrintSpooler {
 public:
  std::string DefaultPrinter() override {
    if (IsUnderTestRoot() || !draw::kCupsLibrary.Loaded()) return {};
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    std::string name = dest ? dest->name : "";
    if (dest) cupsFreeDests(1, dest);
    return name;
  }
  bool HasPrinter(const std::string& name) override {
    if (IsUnderTestRoot() || name.empty() || !draw::kCupsLibrary.Loaded()) return false;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (dest) cupsFreeDests(1, dest);
    return dest != nullptr;
  }
  // An empty result means that the borders are unknown, and CreateDC then uses the default ones.
  std::optional<draw::PaperMargins> Margins(const std::string& printer, const std::string& media) override {
    if (IsUnderTestRoot() || printer.empty() || !draw::kCupsLibrary.Loaded()) return std::nullopt;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!dest) return std::nullopt;
    std::optional<draw::PaperMargins> margins;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
      cups_size_t size{};
      if (cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, media.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
        // CUPS measures in hundredths of a millimetre.
        margins = draw::PaperMargins{size.left / 100.0, size.top / 100.0, size.right / 100.0, size.bottom / 100.0};
      }
      cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return margins;
  }
  // The printer's "InputSlot" as the user's options set it, else the IPP default media source.
  std::string PaperSource(const std::string& printer) override {
    if (IsUnderTestRoot() || printer.empty() || !draw::kCupsLibrary.Loaded()) return {};
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!dest) return {};
    std::string source;
    if (const char* slot = cupsGetOption("InputSlot", dest->num_options, dest->options)) source = slot;
    // The steps run from the cheapest to the dearest: the options come with the destination, while
    // the default needs its details copied first. An empty value counts as not set and moves on to
    // the next step.
    if (source.empty()) {
      if (const char* chosen = cupsGetOption(CUPS_MEDIA_SOURCE, dest->num_options, dest->options)) source = chosen;
    }
    if (source.empty()) {
      if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* fallback = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_SOURCE)) {
          if (const char* value = ippGetString(fallback, 0, nullptr)) source = value;
        }
        cupsFreeDestInfo(info);
      }
    }
    cupsFreeDests(1, dest);
    return source;
  }
  bool Submit(const PrintSubmission& job) override {
    if (IsUnderTestRoot()) return false;
    ProcessStartInfo info;
    info.commandLine = BuildCommandLine(LpArguments(job));
    // Both streams are collected by Communicate, which keeps lp's messages off this program's own
    // output.
    info.pipeOutput = info.pipeErrors = true;
    std::unique_ptr<Process> lp = Process::Start(info);
    std::string out, errors;
    const bool done = lp && lp->Communicate({}, &out, &errors) && lp->ExitCode() == 0;
    // The lp command has passed the document on to the scheduler by the time it exits, so the
    // temporary PDF can go, whether printing worked or not.
    std::remove(job.pdfPath.c_str());
    return done;
  }
};

PrintSubmission SubmissionOf(const draw::PrintJob& job, const std::string& pdfPath) {
  PrintSubmission submission;
  submission.printer = job.printer;
  submission.pdfPath = pdfPath;
  submission.title = job.title;
  submission.media = job.media;
  // The copy count matters only when dmFields says it is set, and then it is at least one: a
  // dmCopies of 0 still prints a single copy.
  if (job.mode.dmFields & DM_COPIES) submission.copies = std::max<int>(1, job.mode.dmCopies);
  submission.collate = (job.mode.dmFields & DM_COLLATE) && job.mode.dmCollate == DMCOLLATE_TRUE;
  return submission;
}

// Gives null for an unknown handle and for a context that is not a printer's. The context is
// stored even when there is no job, so callers test the job before using it. The pointer belongs
// to the context, so DrawLock must stay held while it is in use.
draw::PrintJob* JobOf(HDC hdc, DeviceContext** context = nullptr) {
  DeviceContext* dc = draw::FindDC(hdc);
  if (context) *context = dc;
  return dc && dc->kind == draw::DcKind::Printer ? dc->job.get() : nullptr;
}

}  // namespace

std::shared_ptr<PrintSpooler> SystemPrintSpooler() { return std::make_shared<CupsSpooler>(); }

// Three collated copies on A4 become lp -d NAME -t TITLE -n 3 -o collate=true -o
// media=iso_a4_210x297mm FILE. Collating is mentioned only for more than one copy, since it has no
// meaning for one.
std::vector<std::string> LpArguments(const PrintSubmission& job) {
  std::vector<std::string> arguments = {"lp", "-d", job.printer};
  if (!job.title.empty()) arguments.insert(arguments.end(), {"-t", job.title});
  if (job.copies > 1) {
    arguments.insert(arguments.end(), {"-n", std::to_string(job.copies)});
    arguments.insert(arguments.end(), {"-o", job.collate ? "collate=true" : "collate=false"});
  }
  if (!job.media.empty()) arguments.insert(arguments.end(), {"-o", "media=" + job.media});
  arguments.push_back(job.pdfPath);
  return arguments;
}

FolderPrinter::FolderPrinter(std::string name, std::string folder, std::optional<draw::PaperMargins> margins)
    : name_(std::move(name)), folder_(std::move(folder)), margins_(margins) {}

bool FolderPrinter::HasPrinter(const std::string& name) { return strcasecmp(name.c_str(), name_.c_str()) == 0; }

std::string FolderPrinter::PaperSource(const std::string&) {
  std::lock_guard guard(lock_);
  return paperSource_;
}

void FolderPrinter::SetPaperSource(std::string source) {
  std::lock_guard guard(lock_);
  paperSource_ = std::move(source);
}

bool FolderPrinter::Submit(const PrintSubmission& job) {
  std::lock_guard guard(lock_);
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  // Jobs are numbered by the command lines kept so far, starting at job1.pdf. A failed move adds
  // no line, so its number is used again by the next job.
  const std::string target = folder_ + "/job" + std::to_string(commandLines_.size() + 1) + ".pdf";
  // This call sets the error afresh, so a folder that could not be created shows up here as a
  // failed move.
  std::filesystem::rename(job.pdfPath, target, error);
  if (error) return false;
  // The recorded command names the file at its new place, since the original path is gone after
  // the move.
  PrintSubmission kept = job;
  kept.pdfPath = target;
  commandLines_.push_back(BuildCommandLine(LpArguments(kept)));
  return true;
}

std::vector<std::string> FolderPrinter::LpCommandLines() const {
  std::lock_guard guard(lock_);
  return commandLines_;
}

std::shared_ptr<FolderPrinter> FolderPrintSpooler(const std::string& printerName, const std::string& folder,
                                                  std::optional<draw::PaperMargins> margins) {
  return std::make_shared<FolderPrinter>(printerName, folder, margins);
}

// Null brings the system spooler back.
void SetPrintSpooler(std::shared_ptr<PrintSpooler> spooler) {
  std::lock_guard guard(DrawLock());
  Spooler() = spooler ? std::move(spooler) : SystemPrintSpooler();
}

// Returns a shared pointer, so the spooler stays alive for the caller even if another one is set
// meanwhile.
std::shared_ptr<PrintSpooler> CurrentPrintSpooler() {
  std::lock_guard guard(DrawLock());
  return Spooler();
}

std::string SystemProfilePath() { return ToWindowsPath(UserConfigDir() + "/win.ini"); }

// The device entry of win.ini wins over the spooler's default. Both have the form
// printer,driver,port, with the printer's name standing in for the port in the second case. An
// empty string means there is no default printer.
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
  // The DMRES quality codes are negative and name no resolution. The value must be positive from
  // here on, because the layout multiplies by it and StartDoc divides by it.
  if (job->mode.dmPrintQuality <= 0) job->mode.dmPrintQuality = 300;
  // The printer's own setting is asked for only when the caller chose no source; setting the flag
  // marks the field as filled in.
  if ((job->mode.dmFields & DM_DEFAULTSOURCE) == 0) {
    job->mode.dmDefaultSource = IsTractorSourceName(Spooler()->PaperSource(device)) ? DMBIN_TRACTOR : DMBIN_AUTO;
    job->mode.dmFields |= DM_DEFAULTSOURCE;
  }
  auto dc = draw::NewContext(draw::DcKind::Printer);
  const int dpi = job->mode.dmPrintQuality;
  const draw::Paper& paper = draw::PaperOf(job->mode.dmPaperSize);
  job->media = paper.media;
  const bool landscape = job->mode.dmOrientation == DMORIENT_LANDSCAPE;
  const double widthMm = landscape ? paper.heightMm : paper.widthMm;
  const double heightMm = landscape ? paper.widthMm : paper.heightMm;
  // PDF pages are measured in points, 72 to the inch, and device pixels in dots: A4's 210 mm are
  // about 595.3 points, and 2480 dots at 300 dpi.
  job->sheetWidthPoints = widthMm / kMmPerInch * 72;
  job->sheetHeightPoints = heightMm / kMmPerInch * 72;
  const auto dots = [dpi](double mm) { return static_cast<int>(std::lround(mm / kMmPerInch * dpi)); };
  draw::DeviceMetrics& m = dc->metrics;
  m.technology = DT_RASPRINTER;
  m.dpiX = m.dpiY = dpi;
  m.physicalWidth = dots(widthMm);
  m.physicalHeight = dots(heightMm);
  // Borders arrive for portrait paper and are turned together with the sheet. The drawing area is
  // what they leave: A4 at 300 dpi with quarter-inch borders of 75 dots is 2480 - 150 = 2330 wide
  // and 3508 - 150 = 3358 high.
  const auto layOut = [&](draw::PaperMargins margins) {
    if (landscape) margins = draw::LandscapeMargins(margins);
    m.offsetX = dots(margins.left);
    m.offsetY = dots(margins.top);
    m.horzRes = m.physicalWidth - m.offsetX - dots(margins.right);
    m.vertRes = m.physicalHeight - m.offsetY - dots(margins.bottom);
  };
  layOut(Spooler()->Margins(device, paper.media).value_or(draw::DefaultPaperMargins()));
  // A printer that claims borders leaving nothing printable is not believed.
  if (m.horzRes <= 0 || m.vertRes <= 0 || m.offsetX < 0 || m.offsetY < 0) layOut(draw::DefaultPaperMargins());
  m.bitsPixel = 24;
  m.rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
  // The target has no cairo context until StartDoc supplies one.
  dc->target = std::make_unique<draw::VectorTarget>(nullptr, m.horzRes, m.vertRes);
  dc->job = std::move(job);
  return draw::RegisterDC(std::move(dc));
}

bool IsTractorSourceName(const std::string& source) {
  std::string lower = source;
  // Going through unsigned char matters for bytes above 127: as negative values they would be
  // undefined input for tolower.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("tractor") != std::string::npos;
}

short GetPaperSource(HDC hdc) {
  std::lock_guard guard(DrawLock());
  const draw::PrintJob* job = JobOf(hdc);
  // Contexts without a print job answer DMBIN_AUTO too, as does a source other than the tractor.
  return job && job->mode.dmDefaultSource == DMBIN_TRACTOR ? DMBIN_TRACTOR : DMBIN_AUTO;
}

int StartDoc(HDC hdc, const DOCINFO* info) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = nullptr;
  draw::PrintJob* job = JobOf(hdc, &dc);
  // Only one document can be open on a context at a time.
  if (!job || job->surface) return SP_ERROR;
  std::string target;
  if (info && info->lpszOutput && *info->lpszOutput) {
    // A leading slash marks a path that is already in POSIX form; other paths are converted from
    // Windows form.
    target = info->lpszOutput[0] == '/' ? info->lpszOutput : ToPosixPath(info->lpszOutput);
    job->spooled = false;
  } else if (const std::string folder = SessionRuntimeDir(); !folder.empty()) {
    // The process id and the context's handle keep the temporary files of simultaneous jobs apart.
    target = folder + "/print-" + std::to_string(::getpid()) + "-" +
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
  // The size of one dot in points: 0.24 at 300 dpi.
  const double points = 72.0 / dc->metrics.dpiX;
  // The page is the paper itself; device pixels are whole dots on it, counted from the corner
  // of the printable area.
  job->surface = cairo_pdf_surface_create_for_stream(WriteToFile, job->file.get(), job->sheetWidthPoints,
                                                     job->sheetHeightPoints);
  cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_TITLE, job->title.c_str());
  job->cr = cairo_create(job->surface);
  // Scaling comes first so that the shift counts in dots: an offset of 75 dots at 300 dpi moves
  // the origin by 18 points, a quarter inch.
  cairo_scale(job->cr, points, points);
  cairo_translate(job->cr, dc->metrics.offsetX, dc->metrics.offsetY);
  static_cast<draw::VectorTarget*>(dc->target.get())->SetContext(job->cr);
  return 1;
}

// Only marks the page as open. Cairo needs no call to begin one: the first page is there with the
// surface, and each cairo_show_page leads to the next.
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
  // Cleared before the callback runs, so the page already counts as finished there. A zero answer
  // from the callback cancels the whole document, and SP_APPABORT tells the caller that it is
  // gone.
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
  // A page left open is finished for the caller. Its abort callback may cancel the document, which
  // is why the surface is tested again afterwards.
  if (job->pageOpen) EndPage(hdc);
  if (!job->surface) return SP_ERROR;
  const cairo_status_t status = cairo_surface_status(job->surface);
  // Closing writes the end of the PDF, so it has to come before the file is moved out of the job
  // and committed. The target must then let go of the cairo context that was just destroyed.
  job->Close();
  static_cast<draw::VectorTarget*>(dc->target.get())->SetContext(nullptr);
  std::unique_ptr<AtomicFile> file = std::move(job->file);
  if (status != CAIRO_STATUS_SUCCESS || !file->Commit()) return SP_ERROR;
  // Submitted only after the commit, when the finished PDF is at its target path for the spooler
  // to read.
  if (job->spooled && !Spooler()->Submit(SubmissionOf(*job, file->targetPath()))) return SP_ERROR;
  return 1;
}

int AbortDoc(HDC hdc) {
  std::lock_guard guard(DrawLock());
  DeviceContext* dc = nullptr;
  draw::PrintJob* job = JobOf(hdc, &dc);
  if (!job || !job->surface) return SP_ERROR;
  // Closed while the file still exists, because finishing the surface writes to it; only then is
  // the file discarded. The context itself stays usable, and StartDoc can open another document on
  // it.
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
  // Kept with the job rather than the document, so it also applies to later documents on this
  // context. Null removes it.
  job->abortProc = procedure;
  return 1;
}

}  // namespace platform
