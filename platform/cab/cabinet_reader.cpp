/*
 * Opens one cabinet and writes its members, combining libmspack's member list with the folder
 * indexes read from the file records. Open pairs the two lists by position, so an index means the
 * same member in both. Extract looks at the folder index to see whether later cabinets must be
 * appended first; LoadContinuation does that, asking the callback where they are and remembering
 * the folder it last gave. Output runs through the decompressor's MspackIo, which holds the
 * caller's sink just while one member is extracted.
 */
#include "platform/cab/cabinet_reader.h"

#include <filesystem>
#include <list>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/cab/cabinet_decompressor.h"

namespace platform {

// The cabinets of a reader. libmspack keeps each cabinet's file name while it is open, and
// closing the first cabinet closes every cabinet appended to it.
class CabinetReader::OpenSet {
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
      // A cabinet that was not appended is not reached by closing the first one, so it has to be
      // closed here.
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
  // A list, because adding a name must not move the earlier ones whose pointers libmspack holds.
  // Members are destroyed after the destructor's body, so the names outlive the closing of the
  // cabinets.
  std::list<std::string> names_;
  mscabd_cabinet* first_ = nullptr;
  mscabd_cabinet* last_ = nullptr;
};

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Packs years since 1980, month and day into 7, 4 and 5 bits: 2024-03-15 gives 44 << 9 | 3 << 5 |
// 15 = 0x586F.
WORD DosDate(const mscabd_file& file) {
  return static_cast<WORD>(((file.date_y - 1980) << 9) | (file.date_m << 5) | file.date_d);
}
// Seconds have five bits and are stored halved, so an odd second is rounded down: 13:45:30 gives
// 13 << 11 | 45 << 5 | 15 = 0x6DAF.
WORD DosTime(const mscabd_file& file) {
  return static_cast<WORD>((file.time_h << 11) | (file.time_m << 5) | (file.time_s / 2));
}

// Constructing a std::string from a null pointer is undefined, so a missing name becomes an empty
// one.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// An empty folder stays empty; a separator added to it would turn a relative name into one at the
// root.
std::string WithTrailingSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

CabinetReader::CabinetReader(CabinetDecompressor& decompressor, std::string folder)
    : decompressor_(decompressor), set_(std::make_unique<OpenSet>(decompressor.get())), folder_(std::move(folder)) {}

// Defined here, where OpenSet is complete, as the unique_ptr to it requires.
CabinetReader::~CabinetReader() = default;

std::unique_ptr<CabinetReader> CabinetReader::Open(const HFDI& fdi, const std::string& cabinetPath) {
  if (!fdi) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const std::size_t separator = cabinetPath.find_last_of("\\/");
  // "a\b.cab" gives the folder "a\"; a bare "b.cab" gives ".\", so the set's next cabinets are
  // looked for in the current directory.
  const std::string folder = separator == std::string::npos ? ".\\" : cabinetPath.substr(0, separator + 1);
  const std::string posixPath = ToPosixPath(cabinetPath);
  if (posixPath.empty()) return nullptr;
  std::unique_ptr<CabinetReader> reader(new CabinetReader(*fdi, WithTrailingSeparator(folder)));
  std::optional<std::vector<CabinetFileRecord>> records = ReadCabinetFileTable(posixPath);
  if (!records || !reader->set_->OpenFirst(posixPath)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  reader->records_ = std::move(*records);
  // This cabinet's members, taken before any later cabinet joins the list.
  const mscabd_cabinet& cabinet = *reader->set_->first();
  for (mscabd_file* file = cabinet.files; file != nullptr; file = file->next) reader->members_.push_back(file);
  // With differing counts an index could pair a member with another one's folder index, so the
  // cabinet is refused.
  if (reader->members_.size() != reader->records_.size()) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  CabinetInfo& info = reader->info_;
  info.cabinetSize = cabinet.length;
  for (const mscabd_folder* folder = cabinet.folders; folder != nullptr; folder = folder->next) ++info.folderCount;
  info.fileCount = static_cast<std::uint16_t>(reader->members_.size());
  info.setId = cabinet.set_id;
  info.cabinetIndex = cabinet.set_index;
  info.hasReserve = (cabinet.flags & MSCAB_HDR_RESV) != 0;
  info.hasPrevious = (cabinet.flags & MSCAB_HDR_PREVCAB) != 0;
  info.hasNext = (cabinet.flags & MSCAB_HDR_NEXTCAB) != 0;
  return reader;
}

FdiNotice CabinetReader::CabinetNotice() const {
  FdiNotice notice;
  notice.nextCabinetName = Text(set_->first()->nextname);
  notice.nextDiskName = Text(set_->first()->nextinfo);
  notice.cabinetFolder = folder_;
  return notice;
}

FdiNotice CabinetReader::MemberNotice(std::size_t index) const {
  const mscabd_file& file = *members_.at(index);
  FdiNotice notice;
  notice.memberName = file.filename;
  notice.memberSize = file.length;
  notice.dosDate = DosDate(file);
  notice.dosTime = DosTime(file);
  notice.attributes = static_cast<WORD>(file.attribs);
  return notice;
}

bool CabinetReader::BeganInEarlierCabinet(std::size_t index) const {
  return platform::BeganInEarlierCabinet(records_.at(index).folderIndex);
}

BOOL CabinetReader::Extract(std::size_t index, MemberSink& sink, const FdiNotify& notify) {
  // The size check comes first, as BeganInEarlierCabinet throws for an index out of range. A
  // member begun earlier has its first data in a cabinet this reader has not opened.
  if (index >= members_.size() || BeganInEarlierCabinet(index)) return Fail(ERROR_INVALID_PARAMETER);
  mscabd_file* member = members_[index];
  // Must come before the extraction, which needs the cabinets holding the rest of the member's
  // data to be appended already.
  if (GoesOnInNextCabinet(records_[index].folderIndex) && !LoadContinuation(member->filename, notify)) return FALSE;
  MspackIo& io = decompressor_.io();
  io.SetSink(&sink);
  const int result = decompressor_.get()->extract(decompressor_.get(), member, kSinkOutputName);
  // Read before SetSink clears it: a full disk is the sink's failure, not damaged data.
  const bool sinkFailed = io.sinkFailed();
  io.SetSink(nullptr);
  if (result == MSPACK_ERR_OK) return TRUE;
  // When the sink failed, the last error is left alone so that the caller sees the sink's own
  // reason.
  if (!sinkFailed) SetLastError(ERROR_INVALID_DATA);
  return FALSE;
}

void CabinetReader::CloseFiles() { decompressor_.io().CloseFiles(); }

// Loads cabinets of the set until the member no longer goes on into a further one.
BOOL CabinetReader::LoadContinuation(const std::string& memberName, const FdiNotify& notify) {
  // Each round appends one cabinet. For a member spread over three, the second cabinet lists it as
  // continued both ways and the third only from the previous one, so the loop ends after two
  // rounds.
  for (bool goesOn = true; goesOn;) {
    mscabd_cabinet* last = set_->last();
    // The member is marked as going on, so a last cabinet that names no successor contradicts its
    // own records.
    if ((last->flags & MSCAB_HDR_NEXTCAB) == 0 || last->nextname == nullptr) return Fail(ERROR_INVALID_DATA);
    FdiNotice notice;
    notice.nextCabinetName = last->nextname;
    notice.nextDiskName = Text(last->nextinfo);
    notice.cabinetFolder = folder_;
    std::string posixPath;
    // The callback is asked before the first look and again after each miss. The notice is kept
    // between rounds, so a changed folder stays in it; there is no limit on the tries, and -1 is
    // the callback's way out.
    for (;;) {
      if (notify(FdiNotification::kNextCabinet, notice) == -1) return Fail(ERROR_OPERATION_ABORTED);
      // Kept in the reader, so the search for further cabinets starts from the folder given last.
      folder_ = WithTrailingSeparator(notice.cabinetFolder);
      posixPath = ToPosixPath(folder_ + notice.nextCabinetName);
      // With an error_code the check does not throw; a path that cannot be examined counts as not
      // found and the callback is asked again.
      std::error_code error;
      if (!posixPath.empty() && std::filesystem::is_regular_file(posixPath, error)) break;
    }
    const std::optional<std::vector<CabinetFileRecord>> records = ReadCabinetFileTable(posixPath);
    // Opened only once its records could be read, since they are needed below to tell whether the
    // member ends here.
    mscabd_cabinet* next = records ? set_->Open(posixPath) : nullptr;
    if (next == nullptr || !set_->Append(next)) return Fail(ERROR_INVALID_DATA);
    goesOn = false;
    // Other members may continue as well, so the name has to match too.
    for (const CabinetFileRecord& record : *records)
      if (record.folderIndex == kCabinetFolderContinuedBoth && record.name == memberName) goesOn = true;
  }
  return TRUE;
}

}  // namespace platform
