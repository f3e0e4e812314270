/*
 * Keeps the records of recorders and media as small text files with one "key=value" on each line.
 * Loading goes from file to Fields to record and storing goes the other way, so the keys must
 * agree on both sides; a missing field reads as a default and does not fail the load. Recorders
 * have a folder each under RecordersDir, while a medium's record lies beside its media file. The
 * load and store functions take no lock themselves: a caller that changes a record holds a
 * StoreLock around both.
 */
#include "platform/disc/emulated_store.h"

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/state_root.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::disc_detail {

namespace {

namespace fs = std::filesystem;

using Fields = std::map<std::string, std::string>;

constexpr const char* kRecorderFile = "recorder";
// Lies beside the recorders' folders; LoadRecorderRecords passes over it because it is not a
// directory.
constexpr const char* kCounterFile = "next-id";

// Null means that the file could not be opened; an empty file gives an empty map.
std::optional<Fields> ReadFields(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Fields fields;
  std::string line;
  while (std::getline(in, line)) {
    // Split at the first equals sign, so "label=a=b" gives the value "a=b". A line without one is
    // skipped, and a repeated key keeps its last value.
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return fields;
}

// A value must not contain a line break, since ReadFields would end it there and take the rest for
// another line.
bool WriteFields(const std::string& path, const Fields& fields) {
  std::string text;
  for (const auto& [key, value] : fields) text += key + "=" + value + "\n";
  return WriteFileAtomically(path, text) != FALSE;
}

template <typename Number>
Number NumberField(const Fields& fields, const std::string& key, Number fallback = 0) {
  const auto found = fields.find(key);
  if (found == fields.end()) return fallback;
  Number value{};
  const char* end = found->second.data() + found->second.size();
  const auto parsed = std::from_chars(found->second.data(), end, value);
  // The whole text has to be a number that fits the type: "12x", an empty value, or "-1" for an
  // unsigned field gives the fallback.
  return parsed.ec == std::errc() && parsed.ptr == end ? value : fallback;
}

std::string TextField(const Fields& fields, const std::string& key) {
  const auto found = fields.find(key);
  return found == fields.end() ? std::string() : found->second;
}

template <typename Number>
std::string JoinNumbers(const std::vector<Number>& numbers) {
  std::string text;
  // The comma goes before each number but the first: 11080, 5540 and 2770 become
  // "11080,5540,2770". An empty list gives an empty text, which SplitNumbers reads back as an
  // empty list.
  for (const Number number : numbers) text += (text.empty() ? "" : ",") + std::to_string(number);
  return text;
}

template <typename Number>
std::vector<Number> SplitNumbers(const std::string& text) {
  std::vector<Number> numbers;
  std::istringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    Number value{};
    // Items that do not start with a number are dropped and the others keep their order:
    // "11080,,x,2770" gives 11080 and 2770.
    if (std::from_chars(item.data(), item.data() + item.size(), value).ec == std::errc())
      numbers.push_back(value);
  }
  return numbers;
}

const char* ConditionName(MediaCondition condition) {
  switch (condition) {
    case MediaCondition::Blank: return "blank";
    case MediaCondition::Written: return "written";
    case MediaCondition::Damaged: return "damaged";
    case MediaCondition::Unfinished: return "unfinished";
  }
  // Reached only by a value outside the enumeration.
  return "damaged";
}

MediaCondition ConditionOfName(const std::string& name) {
  if (name == "blank") return MediaCondition::Blank;
  if (name == "written") return MediaCondition::Written;
  if (name == "unfinished") return MediaCondition::Unfinished;
  // A missing or unknown name reads as damaged, so an incomplete record is not mistaken for a
  // blank medium.
  return MediaCondition::Damaged;
}

// The id is the one field a recorder cannot do without. The others fall back to zero, empty or
// false, and a tray that is not "open" counts as closed.
std::optional<RecorderRecord> RecorderOfFields(const Fields& fields) {
  RecorderRecord record;
  record.id = TextField(fields, "id");
  if (record.id.empty()) return std::nullopt;
  record.sequence = NumberField<unsigned>(fields, "sequence");
  const std::string letter = TextField(fields, "letter");
  record.letter = letter.size() == 1 ? letter[0] : 0;
  record.vendor = TextField(fields, "vendor");
  record.product = TextField(fields, "product");
  record.revision = TextField(fields, "revision");
  record.address = {NumberField<int>(fields, "bus"), NumberField<int>(fields, "target"),
                    NumberField<int>(fields, "lun")};
  record.profiles = SplitNumbers<WORD>(TextField(fields, "profiles"));
  record.writeSpeedsKb = SplitNumbers<DWORD>(TextField(fields, "write-speeds"));
  record.maxReadSpeedKb = NumberField<DWORD>(fields, "read-speed");
  record.burnProof = TextField(fields, "burn-proof") == "1";
  record.trayOpen = TextField(fields, "tray") == "open";
  record.mediaFile = TextField(fields, "medium");
  record.readSpeedKb = NumberField<DWORD>(fields, "current-read-speed");
  record.writeSpeedKb = NumberField<DWORD>(fields, "current-write-speed");
  record.view = TextField(fields, "view");
  return record;
}

Fields FieldsOfRecorder(const RecorderRecord& record) {
  Fields fields;
  fields["id"] = record.id;
  fields["sequence"] = std::to_string(record.sequence);
  // Left out when there is no letter; a missing field is read back as 0.
  if (record.letter) fields["letter"] = std::string(1, record.letter);
  fields["vendor"] = record.vendor;
  fields["product"] = record.product;
  fields["revision"] = record.revision;
  fields["bus"] = std::to_string(record.address.bus);
  fields["target"] = std::to_string(record.address.target);
  fields["lun"] = std::to_string(record.address.lun);
  fields["profiles"] = JoinNumbers(record.profiles);
  fields["write-speeds"] = JoinNumbers(record.writeSpeedsKb);
  fields["read-speed"] = std::to_string(record.maxReadSpeedKb);
  fields["burn-proof"] = record.burnProof ? "1" : "0";
  fields["tray"] = record.trayOpen ? "open" : "closed";
  fields["medium"] = record.mediaFile;
  fields["current-read-speed"] = std::to_string(record.readSpeedKb);
  fields["current-write-speed"] = std::to_string(record.writeSpeedKb);
  fields["view"] = record.view;
  return fields;
}

std::string MediumRecordPath(const std::string& mediaFile) { return mediaFile + ".medium"; }

}  // namespace

// For "/m/a.img" this is "/m/a.img.undo". The name depends on the media file alone, so an erase
// can find what an earlier write left.
std::string WriteUndoPath(const std::string& mediaFile) { return mediaFile + ".undo"; }

StoreLock::StoreLock() {
  // The lock file and the id counter both lie in this folder, so it is created before either is
  // used.
  EnsureFolder(RecordersDir());
  fd_ = ::open((RecordersDir() + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // Waits until the present holder lets go. The lock belongs to this one opening of the file, so a
  // second StoreLock in the same process, taken while the first is alive, would wait forever.
  if (fd_ >= 0) ::flock(fd_, LOCK_EX);
}

StoreLock::~StoreLock() {
  // Closing the descriptor releases the lock. The file stays, because deleting it would let a
  // waiting process and a newcomer lock two different files.
  if (fd_ >= 0) ::close(fd_);
}

std::string RecordersDir() { return MachineStateDir() + "/recorders"; }

std::string RecorderDir(const std::string& id) { return RecordersDir() + "/" + id; }

std::vector<RecorderRecord> LoadRecorderRecords() {
  std::vector<RecorderRecord> records;
  std::error_code error;
  // With the error_code form a missing folder gives an empty list instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(RecordersDir(), error)) {
    if (!entry.is_directory(error)) continue;
    const std::optional<Fields> fields = ReadFields(entry.path().string() + "/" + kRecorderFile);
    if (!fields) continue;
    if (std::optional<RecorderRecord> record = RecorderOfFields(*fields)) records.push_back(*record);
  }
  // Directories are listed in no fixed order. Sorting by sequence gives the order of declaration,
  // and puts "emulated-10" after "emulated-9", which sorting by name would not.
  std::sort(records.begin(), records.end(),
            [](const RecorderRecord& a, const RecorderRecord& b) { return a.sequence < b.sequence; });
  return records;
}

std::optional<RecorderRecord> LoadRecorderRecord(const std::string& id) {
  // The id becomes part of a path, so one that could lead out of the recorders' folder, such as
  // ".." or "a/b", is treated as unknown.
  if (id.empty() || id.find('/') != std::string::npos || id.starts_with(".")) return std::nullopt;
  const std::optional<Fields> fields = ReadFields(RecorderDir(id) + "/" + kRecorderFile);
  if (!fields) return std::nullopt;
  std::optional<RecorderRecord> record = RecorderOfFields(*fields);
  // A folder copied under another name still holds the old id; it is ignored so that one id cannot
  // be reached through two folders.
  if (record && record->id != id) return std::nullopt;
  return record;
}

bool StoreRecorderRecord(const RecorderRecord& record) {
  if (!EnsureFolder(RecorderDir(record.id))) return SetLastError(ERROR_ACCESS_DENIED), false;
  return WriteFields(RecorderDir(record.id) + "/" + kRecorderFile, FieldsOfRecorder(record));
}

// Call this with a StoreLock held, or two callers could read the same number. If the counter holds
// 4, then 5 is stored and "emulated-4" returned; without a readable counter numbering starts at 1.
std::string NextRecorderId(unsigned* sequence) {
  const std::string counter = RecordersDir() + "/" + kCounterFile;
  const std::optional<Fields> fields = ReadFields(counter);
  const unsigned next = fields ? NumberField<unsigned>(*fields, "next", 1) : 1;
  Fields stored;
  stored["next"] = std::to_string(next + 1);
  // The counter is stored before the number is handed out, so a number is not given again even if
  // the declaration fails later. On failure the id is empty and *sequence is left alone.
  if (!WriteFields(counter, stored)) return {};
  *sequence = next;
  return "emulated-" + std::to_string(next);
}

// Null when the medium has no record, which Probe reports as a damaged and unsupported medium.
std::optional<MediumRecord> LoadMediumRecord(const std::string& mediaFile) {
  const std::optional<Fields> fields = ReadFields(MediumRecordPath(mediaFile));
  if (!fields) return std::nullopt;
  MediumRecord record;
  record.type = NumberField<UINT>(*fields, "type");
  record.capacitySectors = NumberField<DWORD>(*fields, "capacity");
  record.writeProtected = TextField(*fields, "write-protected") == "1";
  record.closed = TextField(*fields, "closed") == "1";
  record.generation = NumberField<unsigned>(*fields, "generation");
  record.probedSize = NumberField<ULONGLONG>(*fields, "probed-size");
  // The fallback is the same -1 that CommitWrite and Erase set to have the file looked at again.
  record.probedTime = NumberField<LONGLONG>(*fields, "probed-time", -1);
  record.condition = ConditionOfName(TextField(*fields, "condition"));
  record.sessions = NumberField<DWORD>(*fields, "sessions");
  record.nextWritableAddress = NumberField<DWORD>(*fields, "next-writable-address");
  record.label = TextField(*fields, "label");
  return record;
}

// Replaces the whole record, so the caller passes one that was loaded or filled in completely; a
// field left at its default overwrites the stored value.
bool StoreMediumRecord(const std::string& mediaFile, const MediumRecord& record) {
  Fields fields;
  fields["type"] = std::to_string(record.type);
  fields["capacity"] = std::to_string(record.capacitySectors);
  fields["write-protected"] = record.writeProtected ? "1" : "0";
  fields["closed"] = record.closed ? "1" : "0";
  fields["generation"] = std::to_string(record.generation);
  fields["probed-size"] = std::to_string(record.probedSize);
  fields["probed-time"] = std::to_string(record.probedTime);
  fields["condition"] = ConditionName(record.condition);
  fields["sessions"] = std::to_string(record.sessions);
  fields["next-writable-address"] = std::to_string(record.nextWritableAddress);
  fields["label"] = record.label;
  return WriteFields(MediumRecordPath(mediaFile), fields);
}

}  // namespace platform::disc_detail
