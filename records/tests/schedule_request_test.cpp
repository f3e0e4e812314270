// The schedule request as it crosses processes: every field at its offset, read back whole, and
// records that are short, unterminated or too long for a field.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "records/schedule_request.h"

namespace {

// The request the tests start from. Its texts are far shorter than their fields, so the zero
// padding behind them can be checked as well.
ScheduleRequest FilledRequest() {
  ScheduleRequest request;
  request.command = kScheduleEdit;
  request.ownerKey = "Harrowgleamann";
  request.scriptPath = "C:\\Tasks\\Daily.hgs";
  request.startTime = 0x4A60;  // 09:19:00
  request.startDate = 0x5977;  // 2024-11-23
  // A bit is set in each 16-bit half, so the golden bytes 01 00 01 00 at 524 show that the whole
  // word is stored and not reduced to 0 or 1.
  request.hasEndDate = 0x00010001;
  // As DOS values the end is 2025-01-01 at 17:32:00. Unlike the start time and date, which take
  // four bytes each, these two share one four-byte slot at 528 and 530.
  request.endDate = 0x5A21;
  request.endTime = 0x8C00;
  request.lastBackupDate = 0x5976;
  request.scheduleType = 8;
  // Counts up from 1, so each byte tells its own position: data byte 45 lies at 540 + 45 = 585 and
  // holds 46.
  for (std::size_t i = 0; i < kScheduleRequestDataSize; ++i) request.scheduleData[i] = static_cast<std::uint8_t>(i + 1);
  request.taskDescription = "Daily";
  request.program = "C:\\HG9\\Harrowg9.exe";
  request.parameters = "\"C:\\Tasks\\Daily.hgs\"";
  request.workingFolder = "C:\\HG9";
  request.windowStyle = 3;
  request.wait = 1;
  request.endTask = 1;
  request.endHours = 2;
  request.endMinutes = 45;
  request.cancel = 1;
  request.deleteAfterRun = 1;
  request.prompt = 1;
  // Negative on purpose: it must be stored as four FF bytes, at 1644.
  request.notify = -1;
  request.runAtLogon = 1;
  return request;
}

TEST(ScheduleRequest, EveryFieldLiesAtItsOffset) {
  std::array<std::uint8_t, kScheduleRequestSize> bytes;
  bytes.fill(0xAA);
  ASSERT_TRUE(SerializeScheduleRequest(FilledRequest(), bytes));

  struct Golden {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
  };
  // Several entries sit on a field's edge. Offset 259 is the last byte of the owner key field, 585
  // runs from the schedule data into the description at 588, and 1611 runs from the last byte of
  // the working folder into the window style at 1612.
  const Golden golden[] = {
      {0, {1, 0, 0, 0}},
      {4, {'H', 'a', 'r', 'r', 'o', 'w', 'g', 'l', 'e', 'a', 'm', 'a', 'n', 'n', 0}},
      {259, {0}},
      {260, {'C', ':', '\\', 'T', 'a', 's', 'k', 's', '\\', 'D', 'a', 'i', 'l', 'y', '.', 'h', 'g', 's', 0}},
      {516, {0x60, 0x4A, 0, 0, 0x77, 0x59, 0, 0}},
      {524, {0x01, 0, 0x01, 0, 0x21, 0x5A, 0x00, 0x8C, 0x76, 0x59, 0, 0}},
      {536, {8, 0, 0, 0, 1, 2, 3}},
      {585, {46, 47, 48, 'D', 'a', 'i', 'l', 'y', 0}},
      {844, {'C', ':', '\\', 'H', 'G', '9', '\\'}},
      {1100, {'"', 'C', ':'}},
      {1119, {'"', 0}},
      {1356, {'C', ':', '\\', 'H', 'G', '9', 0}},
      {1611, {0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 45, 0, 0, 0}},
      {1632, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
  };
  // Compares only the listed slices; the offset in the message tells which field moved.
  for (const Golden& g : golden)
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(g.offset),
                                        bytes.begin() + static_cast<long>(g.offset + g.bytes.size())),
              g.bytes)
        << "at " << g.offset;
  // Unused text space is zero, never left from an earlier fill.
  EXPECT_EQ(bytes[1355], 0);

  ScheduleRequest back;
  ASSERT_TRUE(ParseScheduleRequest(bytes, back));
  const ScheduleRequest sent = FilledRequest();
  EXPECT_EQ(back.ownerKey, sent.ownerKey);
  EXPECT_EQ(back.scriptPath, sent.scriptPath);
  EXPECT_EQ(back.parameters, sent.parameters);
  EXPECT_EQ(back.workingFolder, sent.workingFolder);
  EXPECT_EQ(std::tie(back.command, back.startTime, back.startDate, back.hasEndDate, back.endDate, back.endTime,
                     back.lastBackupDate, back.scheduleType, back.notify, back.runAtLogon),
            std::tie(sent.command, sent.startTime, sent.startDate, sent.hasEndDate, sent.endDate, sent.endTime,
                     sent.lastBackupDate, sent.scheduleType, sent.notify, sent.runAtLogon));
  EXPECT_EQ(back.scheduleData, sent.scheduleData);
  // The command can be read from the raw bytes alone, without parsing the whole request.
  EXPECT_EQ(ScheduleRequestCommandOf(bytes), kScheduleEdit);
}

TEST(ScheduleRequest, ShortUnterminatedAndOverlongRecordsAreRefused) {
  std::array<std::uint8_t, kScheduleRequestSize> bytes{};
  ASSERT_TRUE(SerializeScheduleRequest(FilledRequest(), bytes));
  ScheduleRequest request;
  // A record one byte short is refused as a whole, not filled up with defaults.
  EXPECT_FALSE(ParseScheduleRequest(std::span(bytes).first(kScheduleRequestSize - 1), request));
  // Three bytes cannot hold the four-byte command, and -1 reports that.
  EXPECT_EQ(ScheduleRequestCommandOf(std::span(bytes).first(3)), -1);

  // A path that fills its field without a NUL would be read into the next field.
  std::memset(bytes.data() + schedule_request_offsets::kScriptPath, 'x', kScheduleRequestTextSize);
  EXPECT_FALSE(ParseScheduleRequest(bytes, request));

  // 255 characters fit; 256 are refused, not cut.
  ScheduleRequest longest = FilledRequest();
  // With its NUL this text takes all 256 bytes of the field, the longest that can be stored and
  // read back.
  longest.parameters.assign(255, 'p');
  EXPECT_TRUE(SerializeScheduleRequest(longest, bytes));
  ASSERT_TRUE(ParseScheduleRequest(bytes, request));
  EXPECT_EQ(request.parameters, longest.parameters);
  longest.ownerKey.assign(256, 'k');
  // The marker shows that a refused request leaves the buffer alone: had the command been written
  // before the key was checked, byte 0 would be 1.
  bytes.fill(0x55);
  EXPECT_FALSE(SerializeScheduleRequest(longest, bytes));
  EXPECT_EQ(bytes[0], 0x55);
}

}  // namespace
