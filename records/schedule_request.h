#pragma once
// The schedule request the main program sends a scheduler: add, edit, delete or check one
// script, or clear them all. It crosses processes as 1652 bytes (little-endian integers, texts
// NUL-terminated in fields of 256 bytes), so it goes through SerializeScheduleRequest and
// ParseScheduleRequest only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

constexpr std::size_t kScheduleRequestSize = 1652;
constexpr std::size_t kScheduleRequestTextSize = 256;
constexpr std::size_t kScheduleRequestDataSize = 48;

enum ScheduleRequestCommand : std::int32_t {
  kScheduleAdd = 0,
  kScheduleEdit = 1,
  kScheduleDelete = 2,
  kScheduleCheck = 3,
  kScheduleClearAll = 4,
};

// Dates and times are the FAT forms: date = day | month << 5 | (year - 1980) << 9, time =
// seconds / 2 | minutes << 5 | hours << 11.
struct ScheduleRequest {
  std::int32_t command = kScheduleAdd;
  std::string ownerKey;    // the owner's key word and user name; the script's Creator
  std::string scriptPath;  // the task-script path; the script's Description
  std::uint16_t startTime = 0;
  std::uint16_t startDate = 0;
  std::int32_t hasEndDate = 0;
  std::uint16_t endDate = 0;
  std::uint16_t endTime = 0;
  std::uint16_t lastBackupDate = 0;  // backup reminders
  std::int32_t scheduleType = 0;
  std::array<std::uint8_t, kScheduleRequestDataSize> scheduleData{};
  std::string taskDescription;
  std::string program;
  std::string parameters;  // the quoted task-script path
  std::string workingFolder;
  std::int32_t windowStyle = 0;
  std::int32_t wait = 0;
  std::int32_t endTask = 0;
  std::int32_t endHours = 0;
  std::int32_t endMinutes = 0;
  std::int32_t cancel = 0;
  std::int32_t deleteAfterRun = 0;
  std::int32_t prompt = 0;
  std::int32_t notify = 0;
  std::int32_t runAtLogon = 0;
};

// Byte offsets of the sent record; the gaps after 16-bit values are zero.
namespace schedule_request_offsets {
constexpr std::size_t kCommand = 0;
constexpr std::size_t kOwnerKey = 4;
constexpr std::size_t kScriptPath = 260;
constexpr std::size_t kStartTime = 516;
constexpr std::size_t kStartDate = 520;
constexpr std::size_t kHasEndDate = 524;
constexpr std::size_t kEndDate = 528;
constexpr std::size_t kEndTime = 530;
constexpr std::size_t kLastBackupDate = 532;
constexpr std::size_t kScheduleType = 536;
constexpr std::size_t kScheduleData = 540;
constexpr std::size_t kTaskDescription = 588;
constexpr std::size_t kProgram = 844;
constexpr std::size_t kParameters = 1100;
constexpr std::size_t kWorkingFolder = 1356;
constexpr std::size_t kWindowStyle = 1612;
constexpr std::size_t kWait = 1616;
constexpr std::size_t kEndTask = 1620;
constexpr std::size_t kEndHours = 1624;
constexpr std::size_t kEndMinutes = 1628;
constexpr std::size_t kCancel = 1632;
constexpr std::size_t kDeleteAfterRun = 1636;
constexpr std::size_t kPrompt = 1640;
constexpr std::size_t kNotify = 1644;
constexpr std::size_t kRunAtLogon = 1648;
}  // namespace schedule_request_offsets

static_assert(schedule_request_offsets::kScriptPath == schedule_request_offsets::kOwnerKey + kScheduleRequestTextSize);
static_assert(schedule_request_offsets::kScheduleData + kScheduleRequestDataSize ==
              schedule_request_offsets::kTaskDescription);
static_assert(schedule_request_offsets::kWorkingFolder + kScheduleRequestTextSize ==
              schedule_request_offsets::kWindowStyle);
static_assert(schedule_request_offsets::kRunAtLogon + 4 == kScheduleRequestSize);

// Writes the 1652-byte form. False (out unchanged) when a text does not fit its field with its
// NUL: a text is never cut, since a cut path names another file.
bool SerializeScheduleRequest(const ScheduleRequest& request, std::span<std::uint8_t, kScheduleRequestSize> out);

// Reads the form. False when fewer than 1652 bytes came or a text has no NUL inside its field;
// nothing is read beyond the record or a field.
bool ParseScheduleRequest(std::span<const std::uint8_t> bytes, ScheduleRequest& request);

// The first 32-bit value of a request, its command; -1 when fewer than 4 bytes came.
std::int64_t ScheduleRequestCommandOf(std::span<const std::uint8_t> bytes);
