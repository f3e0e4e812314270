#pragma once
// The members of one cabinet, written one at a time. libmspack goes on from where the reader's
// previous member ended when the next one lies further on in the same folder, so writing the
// members in stored order decompresses each folder once; an earlier member starts its folder
// again. A copy run (FDICopy) goes through a reader; a caller that writes members over several
// calls keeps one between them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/cab/cabinet.h"
#include "platform/cab/cabinet_file_table.h"
#include "platform/cab/member_sink.h"

struct mscabd_cabinet;
struct mscabd_file;

namespace platform {

class CabinetReader {
 public:
  // The cabinet at a Windows-form path, read with `fdi`, which must outlive the reader. Null
  // with the last error set: ERROR_INVALID_DATA when it is no cabinet that can be read.
  static std::unique_ptr<CabinetReader> Open(const HFDI& fdi, const std::string& cabinetPath);
  ~CabinetReader();
  CabinetReader(const CabinetReader&) = delete;
  CabinetReader& operator=(const CabinetReader&) = delete;

  const CabinetInfo& info() const { return info_; }
  // What kCabinetInfo tells: where the set goes on.
  FdiNotice CabinetNotice() const;
  // The members of this cabinet, those that began in an earlier one included.
  std::size_t memberCount() const { return members_.size(); }
  // Name, size, time and attributes.
  FdiNotice MemberNotice(std::size_t index) const;
  bool BeganInEarlierCabinet(std::size_t index) const;

  // Writes a member that begins in this cabinet into `sink`. A member that goes on into the
  // next cabinets of the set loads them first, asking `notify` with kNextCabinet as the copy
  // run does. FALSE with the last error set: ERROR_INVALID_DATA for damaged data or a cabinet
  // that does not continue the set, ERROR_OPERATION_ABORTED when `notify` gave up, else the
  // sink's failure.
  BOOL Extract(std::size_t index, MemberSink& sink, const FdiNotify& notify);

  // Closes the files the reader holds open; each opens again where it was when next needed.
  // For a reader kept between calls, so that no disk stays busy meanwhile.
  void CloseFiles();

 private:
  class OpenSet;
  CabinetReader(CabinetDecompressor& decompressor, std::string folder);
  BOOL LoadContinuation(const std::string& memberName, const FdiNotify& notify);

  CabinetDecompressor& decompressor_;
  std::unique_ptr<OpenSet> set_;
  std::string folder_;  // where the next cabinet is looked for; ends in '\'
  CabinetInfo info_;
  std::vector<mscabd_file*> members_;
  std::vector<CabinetFileRecord> records_;
};

// The folder with a separator at its end, where cabinet names are appended.
std::string WithTrailingSeparator(std::string folder);

}  // namespace platform
