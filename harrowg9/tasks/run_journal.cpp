/*
 * Keeps the run history in one file: a 4-byte header holding the record size, then fixed-size
 * records in the order they were appended. Each operation opens and locks the journal through a
 * local object and releases it on return, so no handle or position survives between calls. Record
 * counts are worked out from the file's length, which is why appending first restores a valid
 * header and a whole number of records. Reading hands back raw record bytes, and run status codes
 * are turned into texts separately.
 */
#include "harrowg9/tasks/run_journal.h"

#include <array>
#include <iterator>
#include <new>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "platform/base/damaged_file.h"
#include "platform/base/file_lock.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"

namespace harrowg9 {
namespace {

constexpr char kJournalName[] = "harrowgleam.his";
constexpr std::uint64_t kHeaderSize = 4;

// The journal opened and locked for one operation; closing ends the lock.
class LockedJournal {
 public:
  // Appending creates a missing journal; reading does not, so a reader finds it not open.
  LockedJournal(bool forAppend) {
    const std::string path = GetHistoryFilePath();
    file_ = forAppend ? platform::CreateFile(path, platform::GENERIC_READ | platform::GENERIC_WRITE,
                                             platform::FILE_SHARE_READ, platform::OPEN_ALWAYS,
                                             platform::FILE_FLAG_OWNER_ONLY)
                      : platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ,
                                             platform::OPEN_EXISTING, 0);
    // A journal that could not be locked is closed again, so IsOpen() stands for both opened and
    // locked.
    if (file_ != platform::INVALID_FILE_HANDLE && !platform::LockWholeFile(file_, forAppend)) Close();
  }
  ~LockedJournal() { Close(); }
  // A copy would close the same handle a second time.
  LockedJournal(const LockedJournal&) = delete;
  LockedJournal& operator=(const LockedJournal&) = delete;

  bool IsOpen() const { return file_ != platform::INVALID_FILE_HANDLE; }
  platform::FileHandle Handle() const { return file_; }

  bool Size(std::uint64_t& size) const {
    platform::LONGLONG length = 0;
    if (!platform::GetFileSizeEx(file_, &length) || length < 0) return false;
    size = static_cast<std::uint64_t>(length);
    return true;
  }

  bool ReadAt(std::uint64_t offset, void* out, std::uint32_t count) const {
    platform::DWORD got = 0;
    return platform::SetFilePointerEx(file_, static_cast<platform::LONGLONG>(offset), nullptr, platform::FILE_BEGIN) &&
           platform::ReadFile(file_, out, count, &got) && got == count;
  }

  bool WriteAt(std::uint64_t offset, const void* data, std::uint32_t count) const {
    platform::DWORD written = 0;
    return platform::SetFilePointerEx(file_, static_cast<platform::LONGLONG>(offset), nullptr, platform::FILE_BEGIN) &&
           platform::WriteFile(file_, data, count, &written) && written == count;
  }

  bool CutAt(std::uint64_t length) const {
    // The end of the file is set at the file pointer, so the pointer has to be moved first.
    return platform::SetFilePointerEx(file_, static_cast<platform::LONGLONG>(length), nullptr, platform::FILE_BEGIN) &&
           platform::SetEndOfFile(file_);
  }

  // The header's record size; 0 for a journal too short to hold one.
  std::uint32_t RecordSize() const {
    std::uint8_t bytes[kHeaderSize];
    if (!ReadAt(0, bytes, sizeof bytes)) return 0;
    // Lowest byte first: 72, 2, 0, 0 is 72 + 2 x 256 = 584. The top byte is made unsigned before
    // the shift so that it cannot run into an int's sign bit.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  }

 private:
  void Close() {
    if (file_ != platform::INVALID_FILE_HANDLE) platform::CloseHandle(file_);
    // Reset so that the destructor does not close the handle again after a failed lock.
    file_ = platform::INVALID_FILE_HANDLE;
  }

  platform::FileHandle file_ = platform::INVALID_FILE_HANDLE;
};

}  // namespace

std::string GetHistoryFilePath() { return JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath), kJournalName); }

int AppendHistory(const HistoryRecord& record, std::string* setAsidePath) {
  if (record.taskName.empty()) return 0;
  std::array<std::uint8_t, kHistoryRecordSize> bytes;
  SerializeHistoryRecord(record, bytes);

  // Held until the function returns, so the size read next stays valid through the checks, the
  // cuts and the write.
  const LockedJournal journal(true);
  std::uint64_t size = 0;
  if (!journal.IsOpen() || !journal.Size(size)) return 0;
  // Records behind a header of another size would never be counted. The damaged journal is
  // copied, not moved: others may hold it open, waiting for the lock, and append to it next.
  if (size >= kHeaderSize && journal.RecordSize() != kHistoryRecordSize) {
    std::string aside = platform::CopyDamagedFileAside(GetHistoryFilePath());
    // Without a copy the damaged journal stays untouched and the new record is refused.
    if (aside.empty()) return 0;
    if (setAsidePath != nullptr) *setAsidePath = std::move(aside);
    // Sends the journal through the step below, which empties it and writes a new header.
    size = 0;
  }
  // Decided under the lock: another process may have written the header meanwhile.
  if (size < kHeaderSize) {
    const std::uint8_t header[kHeaderSize] = {kHistoryRecordSize & 0xFF, kHistoryRecordSize >> 8, 0, 0};
    if (!journal.CutAt(0) || !journal.WriteAt(0, header, sizeof header)) return 0;
    size = kHeaderSize;
  }
  // A record cut short by a crash is dropped, so every record stays at 4 + i x 584.
  const std::uint64_t whole = kHeaderSize + (size - kHeaderSize) / kHistoryRecordSize * kHistoryRecordSize;
  // With a size of 1500, (1500 - 4) / 584 is 2, so the journal is cut at 4 + 2 x 584 = 1172 and
  // the new record goes there.
  if (whole != size && !journal.CutAt(whole)) return 0;
  if (!journal.WriteAt(whole, bytes.data(), kHistoryRecordSize)) {
    // Removes what a partial write may have left; if this fails too, the next append drops the
    // remainder.
    journal.CutAt(whole);
    return 0;
  }
  return 1;
}

int CountHistoryRecords() {
  const LockedJournal journal(false);
  std::uint64_t size = 0;
  if (!journal.IsOpen() || !journal.Size(size) || size < kHeaderSize) return 0;
  const std::uint32_t recordSize = journal.RecordSize();
  // Also the result of a failed header read; it must not reach the division.
  if (recordSize == 0) return 0;
  return static_cast<int>((size - kHeaderSize) / recordSize);
}

// Returns the records from `firstIndex` through the last, not just one. `count` is their number,
// and stays 0 whenever the result is null.
std::unique_ptr<std::vector<std::uint8_t>> ReadHistoryRecord(int firstIndex, int& count) {
  count = 0;
  const LockedJournal journal(false);
  std::uint64_t size = 0;
  if (firstIndex < 0 || !journal.IsOpen() || !journal.Size(size) || size < kHeaderSize) return nullptr;
  const std::uint64_t records = (size - kHeaderSize) / kHistoryRecordSize;
  if (static_cast<std::uint64_t>(firstIndex) >= records) return nullptr;
  // With 5 records and `firstIndex` 3, two are wanted, read from offset 4 + 3 x 584 = 1756.
  const std::uint64_t wanted = records - static_cast<std::uint64_t>(firstIndex);
  // ReadAt takes a 32-bit length; the limit also keeps the count within an int.
  if (wanted * kHistoryRecordSize > UINT32_MAX) return nullptr;
  try {
    auto block = std::make_unique<std::vector<std::uint8_t>>(wanted * kHistoryRecordSize);
    if (!journal.ReadAt(kHeaderSize + static_cast<std::uint64_t>(firstIndex) * kHistoryRecordSize, block->data(),
                        static_cast<std::uint32_t>(block->size())))
      return nullptr;
    count = static_cast<int>(wanted);
    return block;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Works by path, without taking the journal's lock, and reports no result. The next append creates
// the file anew.
void DeleteHistoryFile() { platform::DeleteFile(GetHistoryFilePath()); }

std::string GetRunStatusText(int status) {
  // Indexed by status, so the order matters: 0 gives 48402 and 4 gives 48417. A status outside the
  // table gives an empty text.
  static constexpr platform::UINT kTexts[] = {48402, 48403, 48404, 48405, 48417, 48418, 48478, 48519};
  if (status < 0 || status >= static_cast<int>(std::size(kTexts))) return {};
  return LoadResString(kTexts[status]);
}

}  // namespace harrowg9
