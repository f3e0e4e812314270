// Feeds arbitrary bytes as a task-script member and as a job-file member (imported task files
// come from outside): every parse must stay inside the bytes, and what parses must serialize.
#include <cstddef>
#include <cstdint>
#include <span>

#include "records/job_record.h"
#include "records/task_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto member = ParseTaskMember(bytes)) SerializeTaskMember(*member);
  if (auto record = ParseJobRecord(bytes)) SerializeJobRecord(*record);
  ParseJobRecordHeader(bytes);
  return 0;
}
