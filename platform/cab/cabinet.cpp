/*
 * Runs cabinet extraction under the control of a callback. The handle owns the decompressor, and
 * each call opens a CabinetReader that borrows it, so the handle must stay alive throughout.
 * FDICopy offers the members in stored order and passes the sink of each accepted one to the
 * reader. When opening or extracting fails it returns FALSE without setting another last error,
 * which keeps the more exact one.
 */
#include "platform/cab/cabinet.h"

#include <memory>

#include "platform/base/last_error.h"
#include "platform/cab/cabinet_decompressor.h"
#include "platform/cab/cabinet_reader.h"

namespace platform {
namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

// Defined here because deleting needs the complete type, which the header only declares.
void CabinetDecompressorDelete::operator()(CabinetDecompressor* decompressor) const {
  delete decompressor;
}

HFDI FDICreate() {
  HFDI fdi(new CabinetDecompressor);
  if (!fdi->ready()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return fdi;
}

BOOL FDIIsCabinet(const HFDI& fdi, const std::string& cabinetPath, CabinetInfo& info) {
  const std::unique_ptr<CabinetReader> reader = CabinetReader::Open(fdi, cabinetPath);
  if (!reader) return FALSE;
  info = reader->info();
  return TRUE;
}

BOOL FDICopy(const HFDI& fdi, const std::string& cabinetName, const std::string& cabinetFolder,
             const FdiNotify& notify) {
  const std::unique_ptr<CabinetReader> reader =
      CabinetReader::Open(fdi, WithTrailingSeparator(cabinetFolder) + cabinetName);
  if (!reader) return FALSE;
  FdiNotice info = reader->CabinetNotice();
  if (notify(FdiNotification::kCabinetInfo, info) == -1) return Fail(ERROR_OPERATION_ABORTED);
  for (std::size_t n = 0; n < reader->memberCount(); ++n) {
    // Made anew for each member, so a sink set for one cannot carry over to the next.
    FdiNotice notice = reader->MemberNotice(n);
    if (reader->BeganInEarlierCabinet(n)) {
      if (notify(FdiNotification::kPartialFile, notice) == -1) return Fail(ERROR_OPERATION_ABORTED);
      continue;
    }
    const int answer = notify(FdiNotification::kCopyFile, notice);
    if (answer == -1) return Fail(ERROR_OPERATION_ABORTED);
    // A skipped member gets no kCloseFileInfo.
    if (answer == 0 || notice.sink == nullptr) continue;
    if (!reader->Extract(n, *notice.sink, notify)) return FALSE;
    if (notify(FdiNotification::kCloseFileInfo, notice) == -1) return Fail(ERROR_OPERATION_ABORTED);
  }
  return TRUE;
}

BOOL FDIDestroy(HFDI& fdi) {
  if (!fdi) return Fail(ERROR_INVALID_HANDLE);
  fdi.reset();
  return TRUE;
}

}  // namespace platform
