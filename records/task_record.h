#pragma once
// The task record: the one member ("myabs.tmp") of a task script. Written only in the current
// layout "AB61" (a fixed part of 2624 bytes, then code, comment, remote-site block and source
// list); read in that layout and in the five older ones, whose fields are mapped onto the same
// named fields. The stored form goes through SerializeTaskMember / ParseTaskMember only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class TaskRecordLayout { ABS3, AB31, AB4, AB50, AB60, AB61 };

constexpr std::size_t kTaskRecordSize = 2624;       // "AB61"
constexpr std::size_t kTaskRecordAB60Size = 2580;   // "AB60": the same layout cut short
// Readers of the batch flag and source kind look only this far into a record.
constexpr std::size_t kTaskRecordHeadSize = 816;

constexpr std::size_t kTaskTargetPathSize = 260;
constexpr std::size_t kTaskVolumeLabelSize = 30;
constexpr std::size_t kTaskFilterTextSize = 512;
constexpr std::size_t kTaskScheduleKeySize = 256;
constexpr std::size_t kTaskSchedulePatternSize = 48;

// What a task writes (archiveFormat): a ZIP archive, the program's own ".hgz" archive, or plain
// copies of the files.
constexpr int kZipArchive = 0;
constexpr int kBackupFile = 1;
constexpr int kPlainCopies = 2;

// Byte offsets of the fixed part of "AB61" (and "AB60" below 2580).
namespace task_record_offsets {
constexpr std::size_t kMagic = 0;
constexpr std::size_t kSourceKind = 4;
constexpr std::size_t kBatchBackup = 8;
constexpr std::size_t kTypeAndVersions = 544;
constexpr std::size_t kTargetPath = 548;
constexpr std::size_t kOldListFlag = 808;
constexpr std::size_t kAfterFilterEnable = 816;
constexpr std::size_t kAfterDay = 820;
constexpr std::size_t kAfterMonth = 824;
constexpr std::size_t kAfterYear = 828;
constexpr std::size_t kCompressionLevel = 832;
constexpr std::size_t kVolumeLabel = 1066;
constexpr std::size_t kUseTemporary = 1096;
constexpr std::size_t kFolderName = 1100;
constexpr std::size_t kEmailNotification = 1104;
constexpr std::size_t kLocateByVolumeLabel = 1108;
constexpr std::size_t kMove = 1112;
constexpr std::size_t kMultiVolume = 1116;
constexpr std::size_t kIncludeSubfolders = 1120;
constexpr std::size_t kSkipLockedFiles = 1124;
constexpr std::size_t kArchiveFilesOnly = 1128;
constexpr std::size_t kTurnOffArchiveBit = 1132;
constexpr std::size_t kFilterMode = 1136;
constexpr std::size_t kExclude = 1140;
constexpr std::size_t kInclude = 1652;
constexpr std::size_t kMd5 = 2172;
constexpr std::size_t kNoCompletionMessage = 2176;
constexpr std::size_t kCodeLength = 2180;
constexpr std::size_t kCommentLength = 2184;
constexpr std::size_t kMedia = 2192;
constexpr std::size_t kOldListCount = 2196;
constexpr std::size_t kEject = 2200;
constexpr std::size_t kAutoBurn = 2204;
constexpr std::size_t kScheduleOn = 2208;
constexpr std::size_t kScheduleKey = 2212;
constexpr std::size_t kScheduleTime = 2468;
constexpr std::size_t kScheduleDate = 2470;
constexpr std::size_t kEndDateFlag = 2472;
constexpr std::size_t kEndDate = 2476;
constexpr std::size_t kFourthDate = 2478;
constexpr std::size_t kScheduleKind = 2480;
constexpr std::size_t kSchedulePattern = 2484;
constexpr std::size_t kRemoteKind = 2532;
constexpr std::size_t kRemovableTarget = 2536;
constexpr std::size_t kRemoteBlockSize = 2544;
constexpr std::size_t kFinalize = 2548;
constexpr std::size_t kArchiveFormat = 2552;
constexpr std::size_t kDiscTarget = 2556;
constexpr std::size_t kOldSkip = 2560;
constexpr std::size_t kOldListWide = 2568;
constexpr std::size_t kOldSkip2 = 2572;
constexpr std::size_t kMethod = 2576;
constexpr std::size_t kRunInUserSession = 2580;
constexpr std::size_t kPromptBeforeRun = 2584;
constexpr std::size_t kTray = 2588;
constexpr std::size_t kNotifyDays = 2592;
constexpr std::size_t kIncludeEmptyFolder = 2596;
constexpr std::size_t kOverwrite = 2600;
constexpr std::size_t kRecorderIndex = 2604;
constexpr std::size_t kVerify = 2608;
constexpr std::size_t kSpeed = 2612;
constexpr std::size_t kVss = 2620;
}  // namespace task_record_offsets

static_assert(task_record_offsets::kTargetPath + kTaskTargetPathSize == task_record_offsets::kOldListFlag);
static_assert(task_record_offsets::kExclude + kTaskFilterTextSize == task_record_offsets::kInclude);
static_assert(task_record_offsets::kScheduleKey + kTaskScheduleKeySize == task_record_offsets::kScheduleTime);
static_assert(task_record_offsets::kSchedulePattern + kTaskSchedulePatternSize ==
              task_record_offsets::kRemoteKind);
static_assert(task_record_offsets::kVss + 4 == kTaskRecordSize);

// The fixed part. Fields an older layout lacks read as zero (texts empty), except where a
// field's comment says otherwise.
struct TaskRecord {
  std::uint32_t sourceKind = 0;
  std::uint32_t batchBackup = 0;
  // Backup type in the low 16 bits, versions to keep + 1 in the high 16 bits; older layouts
  // store their own type numbering with a zero high half.
  std::uint32_t typeAndVersions = 0;
  std::array<char, kTaskTargetPathSize> targetPath{};
  std::uint32_t oldListFlag = 0;
  std::uint32_t afterFilterEnable = 0;
  std::uint32_t afterDay = 0;
  std::uint32_t afterMonth = 0;
  std::uint32_t afterYear = 0;
  std::uint32_t compressionLevel = 0;
  std::array<char, kTaskVolumeLabelSize> volumeLabel{};
  std::uint32_t useTemporary = 0;
  std::uint32_t folderName = 0;
  std::uint32_t emailNotification = 0;
  std::uint32_t locateByVolumeLabel = 0;
  std::uint32_t move = 0;
  std::uint32_t multiVolume = 0;
  std::uint32_t includeSubfolders = 0;
  std::uint32_t skipLockedFiles = 0;
  std::uint32_t archiveFilesOnly = 0;
  std::uint32_t turnOffArchiveBit = 0;
  std::uint32_t filterMode = 0;
  std::array<char, kTaskFilterTextSize> exclude{};
  std::array<char, kTaskFilterTextSize> include{};
  std::uint32_t md5 = 0;
  std::uint32_t noCompletionMessage = 0;
  std::uint32_t codeLength = 0;     // with its NUL; 0 = no code
  std::uint32_t commentLength = 0;  // with its NUL; 0 = no comment
  std::uint32_t media = 0;
  std::uint32_t oldListCount = 0;
  std::uint32_t eject = 0;
  std::uint32_t autoBurn = 0;
  std::uint32_t scheduleOn = 0;
  std::array<char, kTaskScheduleKeySize> scheduleKey{};
  std::uint16_t scheduleTime = 0;  // DOS time
  std::uint16_t scheduleDate = 0;  // DOS date
  std::uint32_t endDateFlag = 0;
  std::uint16_t endDate = 0;       // DOS date
  std::uint16_t fourthDate = 0;    // DOS date
  std::uint32_t scheduleKind = 0;
  std::array<std::uint8_t, kTaskSchedulePatternSize> schedulePattern{};
  std::uint32_t remoteKind = 0;
  std::uint32_t removableTarget = 0;
  std::uint32_t remoteBlockSize = 0;
  std::uint32_t finalize = 0;
  std::uint32_t archiveFormat = 0;
  std::uint32_t discTarget = 0;
  std::uint32_t oldSkip = 0;
  std::uint32_t oldListWide = 0;
  std::uint32_t oldSkip2 = 0;
  std::uint32_t method = 0;
  std::uint32_t runInUserSession = 0;
  std::uint32_t promptBeforeRun = 0;
  std::uint32_t tray = 0;
  std::uint32_t notifyDays = 0;  // the reminder's day count, 0 when the reminder is off
  std::uint32_t includeEmptyFolder = 0;
  std::uint32_t overwrite = 0;
  std::uint32_t recorderIndex = 0;
  std::uint32_t verify = 0;
  std::uint32_t speed = 0;
  std::uint32_t vss = 0;
  // Only the four oldest layouts store it; the current one has no place for it.
  std::optional<std::uint32_t> noProgress;
};

// A whole member: the fixed part and the variable parts behind it.
struct TaskMember {
  TaskRecordLayout layout = TaskRecordLayout::AB61;
  TaskRecord record;
  std::optional<std::string> code;     // present when the record has one
  std::optional<std::string> comment;
  std::vector<std::uint8_t> remoteBlock;
  std::string sources;
};

// The layout a member begins with (magic compared without regard to case); none for any other.
std::optional<TaskRecordLayout> TaskRecordLayoutOf(std::span<const std::uint8_t> member);
// The fixed part's size in that layout.
std::size_t TaskRecordFixedSize(TaskRecordLayout layout);

// Reads a member of any layout. None when the magic is unknown, the fixed part is cut short, or
// a length in it points past the member's end. Texts are read up to their NUL (at most their
// field), code and comment whole.
std::optional<TaskMember> ParseTaskMember(std::span<const std::uint8_t> member);

// The "AB61" member of `member.record` with its code, comment, remote-site block and source list
// (the record's length and size fields are set from them). None, writing nothing, when a text
// does not fit its field.
std::optional<std::vector<std::uint8_t>> SerializeTaskMember(const TaskMember& member);

// Copies a text into a fixed field with its NUL; false, leaving the field alone, when it does
// not fit.
template <std::size_t N>
bool SetRecordText(std::array<char, N>& field, const std::string& text) {
  if (text.size() >= N || text.find('\0') != std::string::npos) return false;
  field.fill(0);
  text.copy(field.data(), text.size());
  return true;
}

// The text of a fixed field up to its NUL (the whole field when it has none).
template <std::size_t N>
std::string RecordText(const std::array<char, N>& field) {
  std::size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return std::string(field.data(), length);
}

