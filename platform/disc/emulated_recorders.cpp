/*
 * Sets up and changes emulated recorders and their media by editing the records that the emulated
 * device reads. A medium has to be declared before it can be inserted, because insertion refuses a
 * file without a medium record. Changes to a recorder are made under a StoreLock: the record is
 * loaded, altered and stored, and the read-back view is refreshed only once the store has
 * succeeded.
 */
#include "platform/disc/emulated_recorders.h"

#include "platform/base/drive_table.h"
#include "platform/base/last_error.h"
#include "platform/disc/emulated_store.h"
#include "platform/disc/media_file_probe.h"
#include "platform/disc/read_back_view.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

using namespace disc_detail;

// Record values are single lines.
bool OneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// Falls back to a write fault when no last error is set; DiscResultFromError would turn 0 into
// success.
DiscResult ErrorResult() { return DiscResultFromError(GetLastError() ? GetLastError() : ERROR_WRITE_FAULT); }

// Media files are named by absolute paths, so a record written in one folder is found from any.
std::string AbsolutePath(const std::string& path) {
  // The error_code form does not throw. Normalising works on the text alone, so "/m/x/../a.img"
  // becomes "/m/a.img" without looking at the disk.
  std::error_code error;
  return std::filesystem::absolute(path, error).lexically_normal().string();
}

}  // namespace

DiscResult DeclareEmulatedRecorder(const EmulatedRecorder& recorder, std::string* uniqueId) {
  uniqueId->clear();
  // Each value takes one line of the record, and a line break inside it would start another field.
  if (!OneLine(recorder.vendor) || !OneLine(recorder.product) || !OneLine(recorder.revision))
    return kDiscInvalidArgument;
  // Held from drawing the number to storing the record, so two callers cannot be given the same
  // id.
  StoreLock lock;
  RecorderRecord record;
  record.id = NextRecorderId(&record.sequence);
  if (record.id.empty()) return ErrorResult();
  const char letter = recorder.withoutLetter ? 0 : DeclareVirtualDrive({.type = DRIVE_CDROM, .label = {}}, recorder.letter);
  if (!letter && !recorder.withoutLetter) return DiscResultFromError(GetLastError());
  record.letter = letter;
  record.vendor = recorder.vendor;
  record.product = recorder.product;
  record.revision = recorder.revision;
  record.address = recorder.address;
  record.profiles = recorder.profiles;
  record.writeSpeedsKb = recorder.writeSpeedsKb;
  record.maxReadSpeedKb = recorder.maxReadSpeedKb;
  record.burnProof = recorder.burnProof;
  if (!StoreRecorderRecord(record)) {
    // Fetched before the letter is given back, since that call may change the last error. Without
    // giving it back, the drive table would keep a letter that no recorder owns.
    const DiscResult failed = ErrorResult();
    if (letter) RemoveVirtualDrive(letter);
    return failed;
  }
  *uniqueId = record.id;
  return kDiscOk;
}

DiscResult RemoveEmulatedRecorder(const std::string& uniqueId) {
  StoreLock lock;
  const std::optional<RecorderRecord> record = LoadRecorderRecord(uniqueId);
  if (!record) return kDiscNoRecorder;
  if (record->letter) RemoveVirtualDrive(record->letter);
  std::error_code error;
  // LoadRecorderRecord has already refused an empty id, one with a slash and one with a leading
  // dot, so this path is a folder directly below RecordersDir.
  std::filesystem::remove_all(RecorderDir(uniqueId), error);
  return error ? DiscResultFromError(ERROR_ACCESS_DENIED) : kDiscOk;
}

DiscResult DeclareEmulatedMedium(const std::string& file, const EmulatedMedium& medium) {
  if (file.empty() || medium.type == kMediaUnknown || medium.type > kMediaBdRe) return kDiscInvalidArgument;
  const std::string mediaFile = AbsolutePath(file);
  // Opened without O_TRUNC, so an existing file keeps its content; opening it for writing also
  // shows at once whether that is permitted.
  const int fd = ::open(mediaFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return DiscResultFromError(SetLastErrorFromErrno(errno));
  ::close(fd);
  MediumRecord record;
  record.type = medium.type;
  record.capacitySectors = medium.capacitySectors ? medium.capacitySectors : NominalCapacityOfMediaType(medium.type);
  record.writeProtected = medium.writeProtected;
  StoreLock lock;
  // The result is not looked at, because the store on the next line decides whether the
  // declaration succeeded.
  RefreshMediumRecord(mediaFile, &record);
  return StoreMediumRecord(mediaFile, record) ? kDiscOk : ErrorResult();
}

DiscResult InsertEmulatedMedium(const std::string& uniqueId, const std::string& file) {
  const std::string mediaFile = AbsolutePath(file);
  // Checked before the recorder's record is touched, so a refused file leaves the present medium
  // in place.
  if (!LoadMediumRecord(mediaFile)) return kDiscInvalidArgument;
  StoreLock lock;
  std::optional<RecorderRecord> record = LoadRecorderRecord(uniqueId);
  if (!record) return kDiscNoRecorder;
  record->mediaFile = mediaFile;
  record->trayOpen = false;
  if (!StoreRecorderRecord(*record)) return ErrorResult();
  RefreshReadBackView(*record);
  return kDiscOk;
}

DiscResult RemoveEmulatedMedium(const std::string& uniqueId) {
  StoreLock lock;
  std::optional<RecorderRecord> record = LoadRecorderRecord(uniqueId);
  if (!record) return kDiscNoRecorder;
  // Taking the medium out of an empty drive succeeds as well and closes an open tray.
  record->mediaFile.clear();
  record->trayOpen = false;
  if (!StoreRecorderRecord(*record)) return ErrorResult();
  RefreshReadBackView(*record);
  return kDiscOk;
}

}  // namespace platform
