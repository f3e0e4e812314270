/*
 * Reads task members in six stored layouts and writes the newest one. ParseTaskMember finds the
 * layout by its magic, checks the fixed size and hands over to one of two parsers. Each parser
 * reads the fixed fields by offset, then follows the variable tail with a MemberCursor: code,
 * comment, areas that depend on the layout, and the sources last. SerializeTaskMember writes an
 * AB61 member whatever layout the input names, and derives the tail lengths from the parts
 * themselves.
 */
#include "records/task_record.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "records/little_endian.h"

namespace {

namespace off = task_record_offsets;

// Pairs a record offset with its member; ParseCurrentLayout and SerializeTaskMember share the
// table, so one entry serves both directions.
struct WordField {
  std::size_t offset;
  std::uint32_t TaskRecord::*member;
};

// The 32-bit fields of the current layout, in record order.
constexpr WordField kWordFields[] = {
    {off::kSourceKind, &TaskRecord::sourceKind},
    {off::kBatchBackup, &TaskRecord::batchBackup},
    {off::kTypeAndVersions, &TaskRecord::typeAndVersions},
    {off::kOldListFlag, &TaskRecord::oldListFlag},
    {off::kAfterFilterEnable, &TaskRecord::afterFilterEnable},
    {off::kAfterDay, &TaskRecord::afterDay},
    {off::kAfterMonth, &TaskRecord::afterMonth},
    {off::kAfterYear, &TaskRecord::afterYear},
    {off::kCompressionLevel, &TaskRecord::compressionLevel},
    {off::kUseTemporary, &TaskRecord::useTemporary},
    {off::kFolderName, &TaskRecord::folderName},
    {off::kEmailNotification, &TaskRecord::emailNotification},
    {off::kLocateByVolumeLabel, &TaskRecord::locateByVolumeLabel},
    {off::kMove, &TaskRecord::move},
    {off::kMultiVolume, &TaskRecord::multiVolume},
    {off::kIncludeSubfolders, &TaskRecord::includeSubfolders},
    {off::kSkipLockedFiles, &TaskRecord::skipLockedFiles},
    {off::kArchiveFilesOnly, &TaskRecord::archiveFilesOnly},
    {off::kTurnOffArchiveBit, &TaskRecord::turnOffArchiveBit},
    {off::kFilterMode, &TaskRecord::filterMode},
    {off::kMd5, &TaskRecord::md5},
    {off::kNoCompletionMessage, &TaskRecord::noCompletionMessage},
    {off::kCodeLength, &TaskRecord::codeLength},
    {off::kCommentLength, &TaskRecord::commentLength},
    {off::kMedia, &TaskRecord::media},
    {off::kOldListCount, &TaskRecord::oldListCount},
    {off::kEject, &TaskRecord::eject},
    {off::kAutoBurn, &TaskRecord::autoBurn},
    {off::kScheduleOn, &TaskRecord::scheduleOn},
    {off::kEndDateFlag, &TaskRecord::endDateFlag},
    {off::kScheduleKind, &TaskRecord::scheduleKind},
    {off::kRemoteKind, &TaskRecord::remoteKind},
    {off::kRemovableTarget, &TaskRecord::removableTarget},
    {off::kRemoteBlockSize, &TaskRecord::remoteBlockSize},
    {off::kFinalize, &TaskRecord::finalize},
    {off::kArchiveFormat, &TaskRecord::archiveFormat},
    {off::kDiscTarget, &TaskRecord::discTarget},
    {off::kOldSkip, &TaskRecord::oldSkip},
    {off::kOldListWide, &TaskRecord::oldListWide},
    {off::kOldSkip2, &TaskRecord::oldSkip2},
    {off::kMethod, &TaskRecord::method},
    {off::kRunInUserSession, &TaskRecord::runInUserSession},
    {off::kPromptBeforeRun, &TaskRecord::promptBeforeRun},
    {off::kTray, &TaskRecord::tray},
    {off::kNotifyDays, &TaskRecord::notifyDays},
    {off::kIncludeEmptyFolder, &TaskRecord::includeEmptyFolder},
    {off::kOverwrite, &TaskRecord::overwrite},
    {off::kRecorderIndex, &TaskRecord::recorderIndex},
    {off::kVerify, &TaskRecord::verify},
    {off::kSpeed, &TaskRecord::speed},
    {off::kVss, &TaskRecord::vss},
};

// Where the four oldest layouts keep a field, in the order ABS3, AB31, AB4, AB50; 0 = absent.
struct LegacyWordField {
  std::uint32_t TaskRecord::*member;
  // Indexed by the numeric value of the member's layout, so the columns must follow the enum.
  // Offset 0 is free to mean absent because the magic stands there.
  std::size_t offsets[4];
};

// For example, folderName is read at 288 in ABS3 and at 292 in the other three. useTemporary has
// no place in ABS3 and AB31, so there it keeps the value a new TaskMember gives it.
constexpr LegacyWordField kLegacyWordFields[] = {
    {&TaskRecord::typeAndVersions, {4, 4, 4, 4}},
    {&TaskRecord::afterFilterEnable, {8, 8, 8, 8}},
    {&TaskRecord::afterDay, {12, 12, 12, 12}},
    {&TaskRecord::afterMonth, {16, 16, 16, 16}},
    {&TaskRecord::afterYear, {20, 20, 20, 20}},
    {&TaskRecord::compressionLevel, {24, 24, 24, 24}},
    {&TaskRecord::useTemporary, {0, 0, 288, 288}},
    {&TaskRecord::folderName, {288, 292, 292, 292}},
    {&TaskRecord::move, {300, 304, 304, 304}},
    {&TaskRecord::multiVolume, {304, 308, 308, 308}},
    {&TaskRecord::includeSubfolders, {308, 312, 312, 312}},
    {&TaskRecord::skipLockedFiles, {312, 316, 316, 316}},
    {&TaskRecord::archiveFilesOnly, {316, 320, 320, 320}},
    {&TaskRecord::turnOffArchiveBit, {320, 324, 324, 324}},
    {&TaskRecord::filterMode, {324, 328, 328, 328}},
    {&TaskRecord::noCompletionMessage, {1364, 1368, 1368, 1368}},
    {&TaskRecord::codeLength, {0, 0, 1636, 1636}},
    {&TaskRecord::commentLength, {0, 0, 1640, 1640}},
};
// These tables use the same column order. From here on ABS3 keeps its fields four bytes before the
// other layouts: exclude at 328 instead of 332, include at 840 instead of 844.
constexpr std::size_t kLegacyExclude[4] = {328, 332, 332, 332};
constexpr std::size_t kLegacyInclude[4] = {840, 844, 844, 844};
constexpr std::size_t kLegacyNoProgress[4] = {1360, 1364, 1364, 1364};
constexpr std::size_t kLegacyTargetPath[4] = {1372, 1376, 1376, 1376};
// "AB50" only: a list of 4-byte entries behind the comment, announced by a flag and a count.
constexpr std::size_t kAB50ListFlag = 1652;
// Both words lie beyond the 1652 fixed bytes of AB31 and AB4, so they may be read only after the
// layout is known to be AB50.
constexpr std::size_t kAB50ListCount = 1656;

// The array's size is also the stored field's width, so resizing an array in TaskRecord changes
// how many bytes are read. The caller must make sure that offset + N lies inside bytes. The last
// byte is forced to NUL, which costs an unterminated field its final character.
template <std::size_t N>
void ReadFixedText(std::span<const std::uint8_t> bytes, std::size_t offset, std::array<char, N>& field) {
  std::memcpy(field.data(), bytes.data() + offset, N);
  field[N - 1] = '\0';
}

// Copies all N bytes as they are; ReadFixedText sets the closing NUL when the field is read back.
template <std::size_t N>
void WriteFixedText(std::span<std::uint8_t> bytes, std::size_t offset, const std::array<char, N>& field) {
  std::memcpy(bytes.data() + offset, field.data(), N);
}

// Reads member bytes in order; every take is bounded by what is left.
class MemberCursor {
 public:
  // The position must not exceed the size, or the subtractions in the methods below would wrap.
  // Both parsers pass the fixed size, which ParseTaskMember has already compared with the member.
  MemberCursor(std::span<const std::uint8_t> bytes, std::size_t position) : bytes_(bytes), position_(position) {}
  // Takes 64 bits so that a count multiplied by an entry size arrives whole. It is compared with
  // the bytes left rather than added to the position, which rules out overflow; on failure the
  // position stays put.
  bool Skip(std::uint64_t count) {
    if (count > bytes_.size() - position_) return false;
    position_ += static_cast<std::size_t>(count);
    return true;
  }
  // `length` bytes holding a text with its NUL; the text is what comes before the first NUL.
  bool Text(std::uint32_t length, std::optional<std::string>& text) {
    // Length 0 means the text is absent: it stays unset, and that counts as success. Length 1 with
    // a NUL gives a present, empty text.
    if (length == 0) return true;
    if (length > bytes_.size() - position_) return false;
    const char* start = reinterpret_cast<const char*>(bytes_.data() + position_);
    // The stored length moves the cursor even when the text ends sooner: six bytes "ab", NUL,
    // "xyz" give "ab" and advance by 6.
    text = std::string(start, strnlen(start, length));
    position_ += length;
    return true;
  }
  // Unlike Text, this keeps NUL bytes and has no absent state: length 0 succeeds and leaves out
  // empty.
  bool Bytes(std::uint32_t length, std::vector<std::uint8_t>& out) {
    if (length > bytes_.size() - position_) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + length));
    position_ += length;
    return true;
  }
  // The rest of the member up to its first NUL.
  std::string Rest() const {
    // No length is stored for this part, so the member's end serves as the limit. A missing NUL is
    // accepted, and with nothing left the result is empty. The cursor does not move, so this has
    // to be the last read.
    const char* start = reinterpret_cast<const char*>(bytes_.data() + position_);
    return std::string(start, strnlen(start, bytes_.size() - position_));
  }

 private:
  // A view only: the member's bytes must outlive the cursor.
  std::span<const std::uint8_t> bytes_;
  std::size_t position_;
};

bool ParseCurrentLayout(std::span<const std::uint8_t> bytes, TaskMember& member) {
  const std::size_t fixedSize = TaskRecordFixedSize(member.layout);
  TaskRecord& record = member.record;
  for (const WordField& field : kWordFields) {
    // Where a layout's fixed part is shorter, bytes beyond it already belong to the tail. Such
    // fields are skipped and keep their initial values.
    if (field.offset + 4 > fixedSize) continue;
    record.*field.member = GetLittleEndian<std::uint32_t>(bytes.data() + field.offset);
  }
  // The older current layout had no notification flag at this place.
  if (member.layout == TaskRecordLayout::AB60) record.emailNotification = 0;
  // The texts, dates and pattern are read without a size test of their own, so their offsets must
  // fit inside the AB60 fixed part as well as the AB61 one.
  ReadFixedText(bytes, off::kTargetPath, record.targetPath);
  ReadFixedText(bytes, off::kVolumeLabel, record.volumeLabel);
  ReadFixedText(bytes, off::kExclude, record.exclude);
  ReadFixedText(bytes, off::kInclude, record.include);
  ReadFixedText(bytes, off::kScheduleKey, record.scheduleKey);
  record.scheduleTime = GetLittleEndian<std::uint16_t>(bytes.data() + off::kScheduleTime);
  record.scheduleDate = GetLittleEndian<std::uint16_t>(bytes.data() + off::kScheduleDate);
  record.endDate = GetLittleEndian<std::uint16_t>(bytes.data() + off::kEndDate);
  record.fourthDate = GetLittleEndian<std::uint16_t>(bytes.data() + off::kFourthDate);
  std::memcpy(record.schedulePattern.data(), bytes.data() + off::kSchedulePattern, kTaskSchedulePatternSize);

  MemberCursor cursor(bytes, fixedSize);
  // Tail parts carry no positions, so each must be consumed in stored order, even those whose
  // content is dropped. A length that runs past the end fails the whole member.
  if (!cursor.Text(record.codeLength, member.code) || !cursor.Text(record.commentLength, member.comment)) return false;
  if (!cursor.Bytes(record.remoteBlockSize, member.remoteBlock)) return false;
  // Entries take 8 bytes when oldListWide is set and 4 otherwise, so a count of 3 skips 24 or 12.
  // The cast comes before the multiplication: 0x40000000 entries of 4 bytes would wrap to 0 in 32
  // bits and skip nothing.
  if (record.oldListFlag != 0 &&
      !cursor.Skip(static_cast<std::uint64_t>(record.oldListCount) * (record.oldListWide ? 8 : 4)))
    return false;
  // These two areas have no flag; a size of 0 skips nothing.
  if (!cursor.Skip(record.oldSkip) || !cursor.Skip(record.oldSkip2)) return false;
  member.sources = cursor.Rest();
  return true;
}

bool ParseLegacyLayout(std::span<const std::uint8_t> bytes, TaskMember& member) {
  // Valid as a column only for the four oldest layouts; ParseTaskMember sends AB60 and AB61 to the
  // other parser.
  const std::size_t index = static_cast<std::size_t>(member.layout);
  TaskRecord& record = member.record;
  for (const LegacyWordField& field : kLegacyWordFields) {
    if (field.offsets[index] != 0)
      record.*field.member = GetLittleEndian<std::uint32_t>(bytes.data() + field.offsets[index]);
  }
  record.noProgress = GetLittleEndian<std::uint32_t>(bytes.data() + kLegacyNoProgress[index]);
  ReadFixedText(bytes, kLegacyExclude[index], record.exclude);
  ReadFixedText(bytes, kLegacyInclude[index], record.include);
  ReadFixedText(bytes, kLegacyTargetPath[index], record.targetPath);

  MemberCursor cursor(bytes, TaskRecordFixedSize(member.layout));
  // ABS3 and AB31 store neither length, so there the values of a new TaskMember decide whether
  // anything is read.
  if (!cursor.Text(record.codeLength, member.code) || !cursor.Text(record.commentLength, member.comment)) return false;
  // The layout is tested first, which keeps the other layouts from reading their tail as a flag
  // and a count. A count of 5 skips 20 bytes.
  if (member.layout == TaskRecordLayout::AB50 && GetLittleEndian<std::uint32_t>(bytes.data() + kAB50ListFlag) != 0 &&
      !cursor.Skip(static_cast<std::uint64_t>(GetLittleEndian<std::uint32_t>(bytes.data() + kAB50ListCount)) * 4))
    return false;
  member.sources = cursor.Rest();
  return true;
}

}  // namespace

// Looks at the first four bytes only, with letters in any case. A result says nothing about the
// member being long enough, which ParseTaskMember checks separately.
std::optional<TaskRecordLayout> TaskRecordLayoutOf(std::span<const std::uint8_t> member) {
  if (member.size() < 4) return std::nullopt;
  auto upper = [&](std::size_t i) { return static_cast<char>(std::toupper(member[i])); };
  if (upper(0) != 'A') return std::nullopt;
  // Built from four separate characters, so the string has length 4 even when the last one is NUL.
  const std::string magic{upper(0), upper(1), upper(2), static_cast<char>(member[3] == 0 ? '\0' : upper(3))};
  if (magic == "ABS3") return TaskRecordLayout::ABS3;
  if (magic == "AB31") return TaskRecordLayout::AB31;
  // The explicit length keeps the closing NUL in the comparison; a plain "AB4" literal would make
  // a string of three characters and never match.
  if (magic == std::string("AB4\0", 4)) return TaskRecordLayout::AB4;
  if (magic == "AB50") return TaskRecordLayout::AB50;
  if (magic == "AB60") return TaskRecordLayout::AB60;
  if (magic == "AB61") return TaskRecordLayout::AB61;
  return std::nullopt;
}

// This size is also where the variable tail begins, so a wrong value here would shift every text
// behind the fixed part.
std::size_t TaskRecordFixedSize(TaskRecordLayout layout) {
  switch (layout) {
    case TaskRecordLayout::ABS3:
      return 1632;
    case TaskRecordLayout::AB31:
    case TaskRecordLayout::AB4:
      return 1652;
    case TaskRecordLayout::AB50:
      return 1664;
    case TaskRecordLayout::AB60:
      return kTaskRecordAB60Size;
    case TaskRecordLayout::AB61:
      return kTaskRecordSize;
  }
  return kTaskRecordSize;
}

std::optional<TaskMember> ParseTaskMember(std::span<const std::uint8_t> bytes) {
  const std::optional<TaskRecordLayout> layout = TaskRecordLayoutOf(bytes);
  // The one size check for the fixed part: both parsers read their fixed offsets without testing
  // again.
  if (!layout || bytes.size() < TaskRecordFixedSize(*layout)) return std::nullopt;
  TaskMember member;
  member.layout = *layout;
  const bool current = *layout == TaskRecordLayout::AB60 || *layout == TaskRecordLayout::AB61;
  // A parser can fail after filling part of the member; the local copy is then dropped and the
  // caller gets nothing.
  if (!(current ? ParseCurrentLayout(bytes, member) : ParseLegacyLayout(bytes, member))) return std::nullopt;
  return member;
}

std::optional<std::vector<std::uint8_t>> SerializeTaskMember(const TaskMember& member) {
  // Works on a copy, because the lengths and flags below are recomputed and the caller's record
  // must stay as it is. Whatever lengths it held are overruled by the actual parts.
  TaskRecord record = member.record;
  for (const std::optional<std::string>* text : {&member.code, &member.comment}) {
    if (*text && text->value().find('\0') != std::string::npos) return std::nullopt;
  }
  // The sources are read back up to their first NUL, so an inner one would drop everything behind
  // it.
  if (member.sources.find('\0') != std::string::npos) return std::nullopt;
  // Counts the NUL that appendText adds: "key" gives 4, an empty code 1 and an absent one 0, the
  // three cases MemberCursor::Text tells apart.
  record.codeLength = member.code ? static_cast<std::uint32_t>(member.code->size() + 1) : 0;
  record.commentLength = member.comment ? static_cast<std::uint32_t>(member.comment->size() + 1) : 0;
  record.remoteBlockSize = static_cast<std::uint32_t>(member.remoteBlock.size());
  // A remote kind is stored only together with its block.
  if (member.remoteBlock.empty()) record.remoteKind = 0;
  // The old list and skip areas are only read, never written.
  record.oldListFlag = record.oldListCount = record.oldListWide = record.oldSkip = record.oldSkip2 = 0;

  // The fixed part is allocated whole and zeroed, so bytes that no field covers are stored as
  // zero. Each offset written below must fit within kTaskRecordSize.
  std::vector<std::uint8_t> bytes(kTaskRecordSize, 0);
  std::memcpy(bytes.data(), "AB61", 4);
  for (const WordField& field : kWordFields)
    PutLittleEndian<std::uint32_t>(bytes.data() + field.offset, record.*field.member);
  WriteFixedText(bytes, off::kTargetPath, record.targetPath);
  WriteFixedText(bytes, off::kVolumeLabel, record.volumeLabel);
  WriteFixedText(bytes, off::kExclude, record.exclude);
  WriteFixedText(bytes, off::kInclude, record.include);
  WriteFixedText(bytes, off::kScheduleKey, record.scheduleKey);
  PutLittleEndian<std::uint16_t>(bytes.data() + off::kScheduleTime, record.scheduleTime);
  PutLittleEndian<std::uint16_t>(bytes.data() + off::kScheduleDate, record.scheduleDate);
  PutLittleEndian<std::uint16_t>(bytes.data() + off::kEndDate, record.endDate);
  PutLittleEndian<std::uint16_t>(bytes.data() + off::kFourthDate, record.fourthDate);
  std::memcpy(bytes.data() + off::kSchedulePattern, record.schedulePattern.data(), kTaskSchedulePatternSize);

  // Adds the NUL that the stored lengths already include, so it must be used for each text of the
  // tail.
  auto appendText = [&bytes](const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  };
  // Same order as ParseCurrentLayout reads. With the old list and skip sizes zeroed above, nothing
  // stands between the remote block and the sources. Code "key", no comment, no block and sources
  // "a" add 4 + 2 bytes to the fixed part.
  if (member.code) appendText(*member.code);
  if (member.comment) appendText(*member.comment);
  bytes.insert(bytes.end(), member.remoteBlock.begin(), member.remoteBlock.end());
  // Written even when empty, so the member always ends in a NUL.
  appendText(member.sources);
  return bytes;
}
