/*
 * Packs a ScheduleRequest into its fixed 1652-byte form and reads it back. Three tables pair byte
 * offsets with members, and both directions walk the same tables, so a field entered there is
 * written and read alike. Only the schedule data is copied outside them. Writing checks its input
 * before touching the output, and reading fills a local request before replacing the caller's.
 * ScheduleRequestCommandOf looks at the command alone.
 */
#include "records/schedule_request.h"

#include <algorithm>
#include <cstring>

#include "records/little_endian.h"

namespace {

namespace off = schedule_request_offsets;

// The pointer to member lets one loop reach any text: request.*field.text is the string stored at
// that offset.
struct TextField {
  std::size_t offset;
  std::string ScheduleRequest::*text;
};

constexpr TextField kTextFields[] = {
    {off::kOwnerKey, &ScheduleRequest::ownerKey},
    {off::kScriptPath, &ScheduleRequest::scriptPath},
    {off::kTaskDescription, &ScheduleRequest::taskDescription},
    {off::kProgram, &ScheduleRequest::program},
    {off::kParameters, &ScheduleRequest::parameters},
    {off::kWorkingFolder, &ScheduleRequest::workingFolder},
};

struct IntField {
  std::size_t offset;
  std::int32_t ScheduleRequest::*value;
};

// Each entry carries its own offset, so the order of the table has no effect on the stored form.
constexpr IntField kIntFields[] = {
    {off::kCommand, &ScheduleRequest::command},
    {off::kHasEndDate, &ScheduleRequest::hasEndDate},
    {off::kScheduleType, &ScheduleRequest::scheduleType},
    {off::kWindowStyle, &ScheduleRequest::windowStyle},
    {off::kWait, &ScheduleRequest::wait},
    {off::kEndTask, &ScheduleRequest::endTask},
    {off::kEndHours, &ScheduleRequest::endHours},
    {off::kEndMinutes, &ScheduleRequest::endMinutes},
    {off::kCancel, &ScheduleRequest::cancel},
    {off::kDeleteAfterRun, &ScheduleRequest::deleteAfterRun},
    {off::kPrompt, &ScheduleRequest::prompt},
    {off::kNotify, &ScheduleRequest::notify},
    {off::kRunAtLogon, &ScheduleRequest::runAtLogon},
};

// These take two bytes. endDate at 528 and endTime at 530 touch, while startTime at 516 is
// followed by a two-byte gap.
struct WordField {
  std::size_t offset;
  std::uint16_t ScheduleRequest::*value;
};

constexpr WordField kWordFields[] = {
    {off::kStartTime, &ScheduleRequest::startTime},
    {off::kStartDate, &ScheduleRequest::startDate},
    {off::kEndDate, &ScheduleRequest::endDate},
    {off::kEndTime, &ScheduleRequest::endTime},
    {off::kLastBackupDate, &ScheduleRequest::lastBackupDate},
};

}  // namespace

bool SerializeScheduleRequest(const ScheduleRequest& request, std::span<std::uint8_t, kScheduleRequestSize> out) {
  // A separate pass before the fill, so a failure leaves out untouched. The longest text that fits
  // has 255 characters; 256 would leave no room for the NUL.
  for (const TextField& field : kTextFields)
    if ((request.*field.text).size() >= kScheduleRequestTextSize) return false;
  std::uint8_t* p = out.data();
  // Supplies the NUL behind each text and the zero gaps; the loops below write neither.
  std::fill(out.begin(), out.end(), 0);
  for (const TextField& field : kTextFields) {
    const std::string& text = request.*field.text;
    std::memcpy(p + field.offset, text.data(), text.size());
  }
  // The width written follows from the member's type, four bytes here and two in the next loop, so
  // changing a member's type changes the stored form.
  for (const IntField& field : kIntFields) PutLittleEndian(p + field.offset, request.*field.value);
  for (const WordField& field : kWordFields) PutLittleEndian(p + field.offset, request.*field.value);
  std::memcpy(p + off::kScheduleData, request.scheduleData.data(), kScheduleRequestDataSize);
  return true;
}

bool ParseScheduleRequest(std::span<const std::uint8_t> bytes, ScheduleRequest& request) {
  if (bytes.size() < kScheduleRequestSize) return false;
  const std::uint8_t* p = bytes.data();
  ScheduleRequest parsed;
  for (const TextField& field : kTextFields) {
    const char* text = reinterpret_cast<const char*>(p + field.offset);
    // The search stops at the field's end, so a result of 256 means there was no NUL.
    const std::size_t length = strnlen(text, kScheduleRequestTextSize);
    if (length == kScheduleRequestTextSize) return false;
    (parsed.*field.text).assign(text, length);
  }
  for (const IntField& field : kIntFields) parsed.*field.value = GetLittleEndian<std::int32_t>(p + field.offset);
  for (const WordField& field : kWordFields) parsed.*field.value = GetLittleEndian<std::uint16_t>(p + field.offset);
  std::memcpy(parsed.scheduleData.data(), p + off::kScheduleData, kScheduleRequestDataSize);
  // Reached only after every text has passed; on failure the caller's request keeps its old
  // values.
  request = std::move(parsed);
  return true;
}

// Needs only the first four bytes, so a result here does not mean that ParseScheduleRequest will
// accept the record.
std::int64_t ScheduleRequestCommandOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) return -1;
  return GetLittleEndian<std::int32_t>(bytes.data());
}
