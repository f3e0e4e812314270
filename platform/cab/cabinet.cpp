#include "platform/cab/cabinet.h"

#include <filesystem>
#include <list>
#include <optional>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/cab/cabinet_file_table.h"
#include "platform/cab/mspack_io.h"

namespace platform {

class CabinetDecompressor {
 public:
  CabinetDecompressor() : decompressor_(mspack_create_cab_decompressor(io_.system())) {}
  ~CabinetDecompressor() {
    if (decompressor_ != nullptr) mspack_destroy_cab_decompressor(decompressor_);
  }
  CabinetDecompressor(const CabinetDecompressor&) = delete;
  CabinetDecompressor& operator=(const CabinetDecompressor&) = delete;

  bool ready() const { return decompressor_ != nullptr; }
  mscab_decompressor* get() { return decompressor_; }
  MspackIo& io() { return io_; }

 private:
  MspackIo io_;
  mscab_decompressor* decompressor_;
};

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

WORD DosDate(const mscabd_file& file) {
  return static_cast<WORD>(((file.date_y - 1980) << 9) | (file.date_m << 5) | file.date_d);
}
WORD DosTime(const mscabd_file& file) {
  return static_cast<WORD>((file.time_h << 11) | (file.time_m << 5) | (file.time_s / 2));
}

std::string WithTrailingSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

// The cabinets of one copy run. libmspack keeps each cabinet's file name while it is open,
// and closing the first cabinet closes every cabinet appended to it.
class OpenSet {
 public:
  explicit OpenSet(mscab_decompressor* decompressor) : decompressor_(decompressor) {}
  ~OpenSet() {
    if (first_ != nullptr) decompressor_->close(decompressor_, first_);
  }
  OpenSet(const OpenSet&) = delete;
  OpenSet& operator=(const OpenSet&) = delete;

  mscabd_cabinet* Open(const std::string& posixPath) {
    names_.push_back(posixPath);
    return decompressor_->open(decompressor_, names_.back().c_str());
  }
  bool OpenFirst(const std::string& posixPath) {
    first_ = last_ = Open(posixPath);
    return first_ != nullptr;
  }
  // Appends the next cabinet; false when it is not the set's continuation.
  bool Append(mscabd_cabinet* next) {
    if (decompressor_->append(decompressor_, last_, next) != MSPACK_ERR_OK) {
      decompressor_->close(decompressor_, next);
      return false;
    }
    last_ = next;
    return true;
  }
  mscabd_cabinet* first() const { return first_; }
  mscabd_cabinet* last() const { return last_; }

 private:
  mscab_decompressor* decompressor_;
  std::list<std::string> names_;
  mscabd_cabinet* first_ = nullptr;
  mscabd_cabinet* last_ = nullptr;
};

// Loads cabinets of the set until the member no longer goes on into a further one.
BOOL LoadContinuation(OpenSet& set, const std::string& memberName, std::string& folder,
                      const FdiNotify& notify) {
  for (bool goesOn = true; goesOn;) {
    mscabd_cabinet* last = set.last();
    if ((last->flags & MSCAB_HDR_NEXTCAB) == 0 || last->nextname == nullptr)
      return Fail(ERROR_INVALID_DATA);
    FdiNotice notice;
    notice.nextCabinetName = last->nextname;
    notice.nextDiskName = last->nextinfo != nullptr ? last->nextinfo : "";
    notice.cabinetFolder = folder;
    std::string posixPath;
    for (;;) {
      if (notify(FdiNotification::kNextCabinet, notice) == -1) return Fail(ERROR_OPERATION_ABORTED);
      folder = WithTrailingSeparator(notice.cabinetFolder);
      posixPath = ToPosixPath(folder + notice.nextCabinetName);
      std::error_code error;
      if (!posixPath.empty() && std::filesystem::is_regular_file(posixPath, error)) break;
    }
    const std::optional<std::vector<CabinetFileRecord>> records = ReadCabinetFileTable(posixPath);
    mscabd_cabinet* next = records ? set.Open(posixPath) : nullptr;
    if (next == nullptr || !set.Append(next)) return Fail(ERROR_INVALID_DATA);
    goesOn = false;
    for (const CabinetFileRecord& record : *records)
      if (record.folderIndex == kCabinetFolderContinuedBoth && record.name == memberName) goesOn = true;
  }
  return TRUE;
}

FdiNotice MemberNotice(const mscabd_file& file) {
  FdiNotice notice;
  notice.memberName = file.filename;
  notice.memberSize = file.length;
  notice.dosDate = DosDate(file);
  notice.dosTime = DosTime(file);
  notice.attributes = static_cast<WORD>(file.attribs);
  return notice;
}

}  // namespace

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
  if (!fdi) return Fail(ERROR_INVALID_HANDLE);
  const std::string posixPath = ToPosixPath(cabinetPath);
  if (posixPath.empty()) return FALSE;
  OpenSet set(fdi->get());
  if (!set.OpenFirst(posixPath)) return Fail(ERROR_INVALID_DATA);
  const mscabd_cabinet& cabinet = *set.first();
  info = CabinetInfo{};
  info.cabinetSize = cabinet.length;
  for (const mscabd_folder* folder = cabinet.folders; folder != nullptr; folder = folder->next) ++info.folderCount;
  for (const mscabd_file* file = cabinet.files; file != nullptr; file = file->next) ++info.fileCount;
  info.setId = cabinet.set_id;
  info.cabinetIndex = cabinet.set_index;
  info.hasReserve = (cabinet.flags & MSCAB_HDR_RESV) != 0;
  info.hasPrevious = (cabinet.flags & MSCAB_HDR_PREVCAB) != 0;
  info.hasNext = (cabinet.flags & MSCAB_HDR_NEXTCAB) != 0;
  return TRUE;
}

BOOL FDICopy(const HFDI& fdi, const std::string& cabinetName, const std::string& cabinetFolder,
             const FdiNotify& notify) {
  if (!fdi) return Fail(ERROR_INVALID_HANDLE);
  std::string folder = WithTrailingSeparator(cabinetFolder);
  const std::string posixPath = ToPosixPath(folder + cabinetName);
  if (posixPath.empty()) return FALSE;
  const std::optional<std::vector<CabinetFileRecord>> records = ReadCabinetFileTable(posixPath);
  OpenSet set(fdi->get());
  if (!records || !set.OpenFirst(posixPath)) return Fail(ERROR_INVALID_DATA);
  mscabd_cabinet* cabinet = set.first();

  // This cabinet's members, taken before any later cabinet joins the list.
  std::vector<mscabd_file*> members;
  for (mscabd_file* file = cabinet->files; file != nullptr; file = file->next) members.push_back(file);
  if (members.size() != records->size()) return Fail(ERROR_INVALID_DATA);

  FdiNotice info;
  info.nextCabinetName = cabinet->nextname != nullptr ? cabinet->nextname : "";
  info.nextDiskName = cabinet->nextinfo != nullptr ? cabinet->nextinfo : "";
  info.cabinetFolder = folder;
  if (notify(FdiNotification::kCabinetInfo, info) == -1) return Fail(ERROR_OPERATION_ABORTED);

  for (std::size_t n = 0; n < members.size(); ++n) {
    const mscabd_file& member = *members[n];
    FdiNotice notice = MemberNotice(member);
    const std::uint16_t folderIndex = (*records)[n].folderIndex;
    if (BeganInEarlierCabinet(folderIndex)) {
      if (notify(FdiNotification::kPartialFile, notice) == -1) return Fail(ERROR_OPERATION_ABORTED);
      continue;
    }
    const int answer = notify(FdiNotification::kCopyFile, notice);
    if (answer == -1) return Fail(ERROR_OPERATION_ABORTED);
    if (answer == 0 || notice.sink == nullptr) continue;
    if (GoesOnInNextCabinet(folderIndex) && !LoadContinuation(set, member.filename, folder, notify))
      return FALSE;
    MspackIo& io = fdi->io();
    io.SetSink(notice.sink);
    const int result = fdi->get()->extract(fdi->get(), members[n], kSinkOutputName);
    // Read before SetSink clears it: a full disk is the sink's failure, not damaged data.
    const bool sinkFailed = io.sinkFailed();
    io.SetSink(nullptr);
    if (result != MSPACK_ERR_OK) {
      if (!sinkFailed) SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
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
