/*
 * Closes a copy or move with its log line, and passes a set's files on to mail or to a disc
 * burner. Mail and burn share one form of file list, a single buffer of paths. Their log lines
 * depend on the result that comes back, while copy and move are logged unconditionally, so those
 * two are to be called after the transfer has succeeded.
 */
#include "harrowg9/backupsets/set_transfer_ends.h"

#include "common/resource_strings.h"
#include "harrowg9/backupsets/catalog_command_frame.h"
#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/mc_burn_dialog.h"
#include "harrowg9/engine/mapi_mailer.h"
#include "platform/ui/message_box.h"
#include "records/burn_request.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kCopyDoneText = 48528;
constexpr platform::UINT kBurnDoneText = 48535;
constexpr platform::UINT kKeepStructureText = 44036;
constexpr platform::UINT kCopyCompletedLine = 48130;
constexpr platform::UINT kMoveCompletedLine = 48131;
constexpr platform::UINT kBurnCompletedLine = 48132;
constexpr platform::UINT kSendCompletedLine = 48133;
constexpr char kDiscRoot[] = "\\";
constexpr platform::UINT kInformation = platform::MB_OK | platform::MB_ICONINFORMATION;

// NUL-separated and ended by an empty path.
std::string PathList(const std::vector<std::string>& files) {
  // The files "a" and "b" become a, NUL, b, NUL, NUL. The receiver gets a bare pointer, so the
  // empty path is what marks the end.
  std::string list;
  for (const std::string& file : files) list += file + '\0';
  return list + '\0';
}

}  // namespace

void FinishCopy(const CatalogCommandFrame& frame) {
  frame.ShowString(kCopyDoneText, kInformation);
  frame.Complete(kCopyCompletedLine, frame.TaskName());
}

// Unlike a copy, a move shows no box here.
void FinishMove(CatalogCommandFrame& frame) {
  frame.Release();
  frame.Complete(kMoveCompletedLine, frame.TaskName());
}

void MailSetFiles(const CatalogCommandFrame& frame, const std::vector<std::string>& files) {
  const std::string list = PathList(files);
  if (CMapiMailer::SendMailWithAttachments(list.c_str(), static_cast<int>(files.size())) != 0)
    frame.Complete(kSendCompletedLine, frame.TaskName());
}

void BurnSetFiles(const CatalogCommandFrame& frame, const std::vector<std::string>& files) {
  const int keepStructure =
      frame.ShowString(kKeepStructureText, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES ? 1 : 0;
  // Both branches keep a pointer into this string, so it has to outlive the burn.
  const std::string list = PathList(files);
  int burned = 0;
  // The two back ends take different job records, but both leave their result in a field named
  // burned, which decides the ending below.
  if (UsesDiscWriterServer()) {
    BurnRequest request;
    request.operation = kBurnDialog;
    request.discFolder = kDiscRoot;
    request.sourceList = list.c_str();
    request.keepFolderStructure = keepStructure;
    RunDiscWriterRequest(&request);
    burned = request.burned;
  } else {
    KitBurnJob job;
    job.automatic = 0;
    CMCDBDlg dialog(frame.Owner(), &job, list.c_str(), kDiscRoot, 0, nullptr, std::string(), keepStructure);
    dialog.DoModal();
    burned = job.burned;
  }
  // Zero means no disc was written, so neither the box nor the log line follows.
  if (burned == 0) return;
  frame.ShowString(kBurnDoneText, kInformation);
  frame.Complete(kBurnCompletedLine, frame.TaskName());
}

}  // namespace harrowg9
