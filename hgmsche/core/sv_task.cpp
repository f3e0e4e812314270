/*
 * Turns one task into its two stored forms and back: named keys in a section of the schedule file,
 * and an unnamed sequence of strings and 32-bit numbers in a binary archive. In the file form
 * numbers pass through the text helpers at the top, which keep all 32 bits, so a negative value
 * survives a save and a load. The writer and reader of a form must agree, by key in one and by
 * position in the other. secondText is in neither, so loading leaves it as it was.
 */
#include "hgmsche/core/sv_task.h"

#include <cctype>
#include <limits>

namespace hgmsche {

// -1 is written as 4294967295, and ParseFileNumber brings it back to -1.
std::string FormatFileNumber(std::int32_t value) { return std::to_string(static_cast<std::uint32_t>(value)); }

std::string FormatFileTime(std::int64_t value) { return std::to_string(value); }

std::int64_t ParseFileTime(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  const bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  std::uint64_t magnitude = 0;
  constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();
  // Testing before multiplying keeps the result within the signed 64-bit range: past
  // 922337203685477579 another digit sets the largest value, and further digits keep it there. So
  // the negation below cannot overflow.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    magnitude = magnitude > (kLimit - 9) / 10 ? kLimit : magnitude * 10 + static_cast<unsigned>(text[at] - '0');
  const auto value = static_cast<std::int64_t>(magnitude);
  return negative ? -value : value;
}

std::int32_t ParseFileNumber(const std::string& text) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ParseFileTime(text)));
}

int CSvTask::LoadFromIni(const std::string& section, const CIniFile& file) {
  const auto number = [&](const char* key) { return ParseFileNumber(file.GetValue(section, key)); };
  description = file.GetValue(section, "Description");
  command = file.GetValue(section, "Command");
  parameters = file.GetValue(section, "Parameters");
  folder = file.GetValue(section, "Folder");
  windowStyle = number("WindowStyle");
  wait = number("Wait");
  endTask = number("EndTask");
  endTaskHrs = number("EndTaskHrs");
  endTaskMins = number("EndTaskMins");
  cancel = number("Cancel");
  deleteAfterRun = number("Delete");
  status = file.GetValue(section, "Status");
  return 1;
}

int CSvTask::SaveToIni(const std::string& section, CIniFile& file) const {
  file.AddValue(section, "Description", description);
  file.AddValue(section, "Command", command);
  file.AddValue(section, "Parameters", parameters);
  file.AddValue(section, "Folder", folder);
  file.AddValue(section, "WindowStyle", FormatFileNumber(windowStyle));
  file.AddValue(section, "Wait", FormatFileNumber(wait));
  file.AddValue(section, "EndTask", FormatFileNumber(endTask));
  file.AddValue(section, "EndTaskHrs", FormatFileNumber(endTaskHrs));
  file.AddValue(section, "EndTaskMins", FormatFileNumber(endTaskMins));
  file.AddValue(section, "Cancel", FormatFileNumber(cancel));
  file.AddValue(section, "Delete", FormatFileNumber(deleteAfterRun));
  file.AddValue(section, "Status", status);
  return 1;
}

void CSvTask::Serialize(ArchiveWriter& archive) const {
  archive.WriteString(description);
  archive.WriteString(command);
  archive.WriteString(parameters);
  archive.WriteString(folder);
  for (const std::int32_t value : {windowStyle, wait, endTask, endTaskHrs, endTaskMins, cancel, deleteAfterRun})
    archive.WriteInt32(value);
  archive.WriteString(status);
}

// Reads in the exact order the writer uses, since the archive holds no names; a field added to one
// must be added to the other at the same place. Failure is looked at once, at the end, so on false
// the task may be partly overwritten.
bool CSvTask::Serialize(ArchiveReader& archive) {
  archive.ReadString(description);
  archive.ReadString(command);
  archive.ReadString(parameters);
  archive.ReadString(folder);
  for (std::int32_t* value : {&windowStyle, &wait, &endTask, &endTaskHrs, &endTaskMins, &cancel, &deleteAfterRun})
    archive.ReadInt32(*value);
  archive.ReadString(status);
  return !archive.Failed();
}

}  // namespace hgmsche
