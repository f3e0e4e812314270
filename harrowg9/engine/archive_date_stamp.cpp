#include "harrowg9/engine/archive_date_stamp.h"

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/times.h"

namespace harrowg9 {
namespace {

constexpr int kDuplicateFiles = 2;

std::string StampText(std::int64_t time) {
  const platform::FILETIME local = LocalFileTimeOf(time);
  platform::SYSTEMTIME fields{};
  platform::FileTimeToSystemTime(&local, &fields);
  return FormatText("(%04u-%02u-%02u_%02u-%02u-%02u)", fields.wYear, fields.wMonth, fields.wDay, fields.wHour,
                    fields.wMinute, fields.wSecond);
}

// The position of the extension's dot in the file name, or npos: a dot in a folder's name is no
// extension.
std::size_t ExtensionDot(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("\\/");
  return dot != std::string::npos && (separator == std::string::npos || dot > separator) ? dot : std::string::npos;
}

void InsertBeforeExtension(std::string& path, const std::string& stamp) {
  const std::size_t dot = ExtensionDot(path);
  path.insert(dot == std::string::npos ? path.size() : dot, stamp);
}

}  // namespace

platform::FILETIME LocalFileTimeOf(std::int64_t time) {
  const platform::FILETIME utc = platform::FileTimeFromTimeT(time);
  platform::FILETIME local{};
  platform::FileTimeToLocalFileTime(&utc, &local);
  return local;
}

void AppendDateStamp(std::string& path, CTaskJob* job, std::int64_t time) {
  const bool endsInSeparator = !path.empty() && (path.back() == '\\' || path.back() == '/');
  const std::string stamp = (path.empty() || endsInSeparator ? "" : " ") + StampText(time);
  if (job != nullptr && job->m_nArchiveFormat == kDuplicateFiles) {
    AppendPathComponent(path, stamp);
  } else {
    InsertBeforeExtension(path, stamp);
  }
  if (job != nullptr && !job->m_run.finalTarget.empty()) InsertBeforeExtension(job->m_run.finalTarget, stamp);
}

std::string MakeStagingArchivePath(const CTaskJob& job) {
  return JoinPath(job.m_run.workingFolder, GetFileNamePart(job.m_run.finalTarget));
}

}  // namespace harrowg9
