#pragma once
// Cabinet files and cabinet sets: probing, and a copy run that walks the members beginning in
// one cabinet and tells the caller about each through a notification callback, loading the
// following cabinets of the set when a member continues into them.
//
// A copy run (FDICopy) sends, in order:
//   kCabinetInfo     once, with the cabinet's set fields and next cabinet;
//   kPartialFile     for each member that began in an earlier cabinet (never written);
//   kCopyFile        for each member that begins here: return 0 to skip it, 1 with
//                    notice.sink set to have it written there, -1 to abort the run;
//   kCloseFileInfo   after a member was written completely: return 1, or -1 to abort;
//   kNextCabinet     when a member continues into the next cabinet and that cabinet could not
//                    be opened at notice.cabinetFolder + notice.nextCabinetName (first time:
//                    before looking). Return 0 to look again (the callee may change
//                    cabinetFolder), -1 to abort.
// Paths are Windows-form. The run fails with the last error set: ERROR_OPERATION_ABORTED
// when the callee aborted, ERROR_INVALID_DATA for damaged data or a cabinet that does not
// continue the set, or the sink's failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/win_types.h"
#include "platform/cab/member_sink.h"

namespace platform {

struct CabinetInfo {
  std::uint32_t cabinetSize = 0;
  std::uint16_t folderCount = 0;
  std::uint16_t fileCount = 0;
  std::uint16_t setId = 0;
  std::uint16_t cabinetIndex = 0;  // position in its set, from 0
  bool hasReserve = false;
  bool hasPrevious = false;
  bool hasNext = false;
};

enum class FdiNotification { kCabinetInfo, kPartialFile, kCopyFile, kCloseFileInfo, kNextCabinet };

struct FdiNotice {
  // kPartialFile, kCopyFile, kCloseFileInfo: the member.
  std::string memberName;  // as stored ('\' separators in practice)
  std::uint32_t memberSize = 0;
  WORD dosDate = 0;
  WORD dosTime = 0;
  WORD attributes = 0;
  // kCabinetInfo, kNextCabinet: where the set continues.
  std::string nextCabinetName;
  std::string nextDiskName;
  std::string cabinetFolder;  // ends in '\'
  // kCopyFile: set by the callee to have the member written; kCloseFileInfo: that sink.
  MemberSink* sink = nullptr;
};

using FdiNotify = std::function<int(FdiNotification, FdiNotice&)>;

// One decompressor; create one per operation (a CabinetReader kept between calls keeps its
// own). One thread at a time uses it.
class CabinetDecompressor;
struct CabinetDecompressorDelete {
  void operator()(CabinetDecompressor* decompressor) const;
};
using HFDI = std::unique_ptr<CabinetDecompressor, CabinetDecompressorDelete>;

// Null (last error set) when the library cannot be set up.
HFDI FDICreate();

// TRUE when the file at `cabinetPath` is a cabinet; its fields in `info`.
BOOL FDIIsCabinet(const HFDI& fdi, const std::string& cabinetPath, CabinetInfo& info);

// Runs through the cabinet `cabinetName` in `cabinetFolder` (which ends in '\').
BOOL FDICopy(const HFDI& fdi, const std::string& cabinetName, const std::string& cabinetFolder,
             const FdiNotify& notify);

BOOL FDIDestroy(HFDI& fdi);

}  // namespace platform
