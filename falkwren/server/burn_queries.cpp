// The operations that answer a question about the writers and their discs, or erase one,
// without a window.
#include <cstdio>

#include "falkwren/server/burn_dialog.h"
#include "falkwren/server/recorder_selection.h"
#include "platform/disc/disc_image.h"
#include "platform/ui/prompter.h"
#include "records/burn_request.h"

namespace falkwren {

namespace {

// Bytes in one sector. It is 64-bit, so the products below stay exact past 4 GB: 2298496 sectors *
// 2048 = 4707319808 bytes, which would not fit in 32 bits.
constexpr std::int64_t kSectorBytes = 2048;
// 50 MiB, or 25600 sectors. Only GetFreeSpaceByIndex holds it back; QueryDiscByDrive reports its
// bytes without it.
constexpr std::int64_t kFreeSpaceReserve = 52428800;

// The sectors an answer counts: a rewritable disc's whole capacity when asked for, else the free
// ones. The medium's session is imported first when asked (its result is not used).
bool CountedSectors(CDiscRecorderDevice& device, CDiscFormatData& writer, bool rewritable, int wholeCapacity,
                    int sessionImport, bool* blank, bool* imported, std::int64_t* sectors) {
  platform::MediumInfo medium;
  // On this failure none of the three outputs is written, so callers must set them beforehand.
  if (!writer.ReadMedium(&medium)) return false;
  *blank = medium.heuristicallyBlank;
  // A blank disc has nothing to import, so *imported then keeps the caller's value.
  if (sessionImport && !medium.heuristicallyBlank) {
    platform::DiscImage image;
    // The image is dropped at the end of the block; only the outcome is kept. Having no session to
    // import counts as imported, and any other failure still lets the count go on.
    const platform::DiscResult result = image.ImportFrom(*device.recorder());
    *imported = result == platform::kDiscOk || result == platform::kDiscNoSessionToImport;
  }
  *sectors = rewritable && wholeCapacity ? medium.totalSectors : medium.freeSectors;
  return true;
}

}  // namespace

// 0 stands for a writer that cannot be selected or set up as well as for a medium without a class,
// so a caller cannot tell these apart.
int CBurnCDDlg::GetMediaClassByIndex(int index) {
  std::unique_ptr<CDiscRecorderDevice> device = SelectWriterByIndex(index);
  if (!device) return 0;
  CDiscFormatData writer;
  if (!writer.Initialize(device.get(), kClientName)) return 0;
  return MapMediaTypeToClass(writer.CurrentPhysicalMediaType());
}

int CBurnCDDlg::IsRewritableByIndex(int index) {
  // The class returned below is dropped; the lookup is run for what it leaves in rewritable_.
  // Clearing it first keeps a lookup that ends early from repeating an earlier answer.
  rewritable_ = 0;
  GetMediaClassByIndex(index);
  return rewritable_;
}

int CBurnCDDlg::GetMediaClassByDrive(char letter) {
  std::unique_ptr<CDiscRecorderDevice> device = SelectRecorderByLetter(letter);
  // A recorder found by its letter may be a plain reader, so its profiles are checked before a
  // writer is set up on it.
  if (!device || !HasWritableProfile(*device)) return 0;
  CDiscFormatData writer;
  if (!writer.Initialize(device.get(), kClientName)) return 0;
  return MapMediaTypeToClass(writer.CurrentPhysicalMediaType());
}

int CBurnCDDlg::IsRewritableByDrive(char letter) {
  rewritable_ = 0;
  GetMediaClassByDrive(letter);
  return rewritable_;
}

int CBurnCDDlg::CountWritableRecorders() { return CountWriters(); }

std::string CBurnCDDlg::GetRecorderListText() {
  std::string list;
  ForEachOpenedRecorder([&](std::unique_ptr<CDiscRecorderDevice>& device) {
    if (!HasWritableProfile(*device)) return true;
    char item[600];
    std::snprintf(item, sizeof item, "%s [%s]", device->VolumePathText().c_str(), device->GetProductId().c_str());
    list += item;
    list += '|';
    return true;
  });
  return list;
}

std::int64_t CBurnCDDlg::GetFreeSpaceByIndex(int index, int wholeCapacity, int sessionImport) {
  std::unique_ptr<CDiscRecorderDevice> device = SelectWriterByIndex(index);
  if (!device) return 0;
  CDiscFormatData writer;
  if (!writer.Initialize(device.get(), kClientName)) return 0;
  if (MapMediaTypeToClass(writer.CurrentPhysicalMediaType()) == 0) return 0;
  bool blank = false;
  bool imported = false;
  std::int64_t sectors = 0;
  if (!CountedSectors(*device, writer, rewritable_ != 0, wholeCapacity, sessionImport, &blank, &imported, &sectors))
    return 0;
  const std::int64_t bytes = sectors * kSectorBytes;
  // 30000 sectors are 61440000 bytes and answer 9011200; 25600 sectors or fewer answer 0, never a
  // negative size.
  return bytes >= kFreeSpaceReserve ? bytes - kFreeSpaceReserve : 0;
}

// Answers through request_, which must not be null. Each early return leaves the fields not yet
// reached as the caller set them, so the caller must fill in defaults first.
void CBurnCDDlg::QueryDiscByDrive(char letter, int wholeCapacity, int sessionImport) {
  std::unique_ptr<CDiscRecorderDevice> device = SelectRecorderByLetter(letter);
  if (!device || !HasWritableProfile(*device)) return;
  CDiscFormatData writer;
  if (!writer.Initialize(device.get(), kClientName)) return;
  const int mediaClass = MapMediaTypeToClass(writer.CurrentPhysicalMediaType());
  // The class is stored only so that 0 remains as the answer for an unusable medium; any other
  // class is replaced by 1 below.
  request_->result = mediaClass;
  if (mediaClass == 0) return;
  request_->result = 1;
  request_->rewritable = rewritable_;
  bool blank = false;
  bool imported = false;
  std::int64_t sectors = 0;
  if (!CountedSectors(*device, writer, rewritable_ != 0, wholeCapacity, sessionImport, &blank, &imported, &sectors))
    return;
  // Blank is reported as -1, while the session flag uses 1.
  request_->blankDisc = blank ? -1 : 0;
  request_->sessionImported = imported ? 1 : 0;
  request_->freeBytes = sectors * kSectorBytes;
}

int CBurnCDDlg::EraseDiscByDrive(char letter, int fullErase) {
  std::unique_ptr<CDiscRecorderDevice> device = SelectRecorderByLetter(letter);
  if (!device) return 0;
  platform::MediumInfo medium;
  // A medium that cannot be queried answers 0 silently; the message box below is for an erase that
  // was tried and failed.
  if (!platform::DiscSucceeded(device->recorder()->QueryMedium(&medium))) return 0;
  const platform::DiscResult result = device->recorder()->Erase(fullErase != 0, {});
  if (platform::DiscSucceeded(result)) return 1;
  char text[120];
  std::snprintf(text, sizeof text, "%s (Error Code: %08x)", "EraseMedia failed", static_cast<unsigned>(result));
  platform::MessageBox(0, text, "Harrowgleam", platform::MB_OK);
  return 0;
}

}  // namespace falkwren
