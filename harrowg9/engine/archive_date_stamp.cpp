/*
 * Writes a run's local time into archive, catalog and target names, and finds a second for which
 * those names are still free. FreeVersionTime builds its trial names with the same helpers
 * AppendDateStamp uses, so both give the same form. A stamp has to be made from the path before it
 * is inserted, because its leading blank depends on how that path ends.
 */
#include "harrowg9/engine/archive_date_stamp.h"

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "platform/base/times.h"

namespace harrowg9 {
namespace {

constexpr int kDuplicateFiles = 2;

std::string StampText(std::int64_t time) {
  const platform::FILETIME local = LocalFileTimeOf(time);
  platform::SYSTEMTIME fields{};
  platform::FileTimeToSystemTime(&local, &fields);
  // Hyphens stand between the time fields because Windows file names cannot hold colons.
  return FormatText("(%04u-%02u-%02u_%02u-%02u-%02u)", fields.wYear, fields.wMonth, fields.wDay, fields.wHour,
                    fields.wMinute, fields.wSecond);
}

// The position of the extension's dot in the file name, or npos: a dot in a folder's name is no
// extension.
std::size_t ExtensionDot(const std::string& path) {
  // In D:\v1.2\Docs the last dot is at 5 and the last separator at 7, so there is no extension and
  // a stamp goes to the end.
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("\\/");
  return dot != std::string::npos && (separator == std::string::npos || dot > separator) ? dot : std::string::npos;
}

void InsertBeforeExtension(std::string& path, const std::string& stamp) {
  const std::size_t dot = ExtensionDot(path);
  path.insert(dot == std::string::npos ? path.size() : dot, stamp);
}

std::string StampFor(const std::string& path, std::int64_t time) {
  const bool endsInSeparator = !path.empty() && (path.back() == '\\' || path.back() == '/');
  return (path.empty() || endsInSeparator ? "" : " ") + StampText(time);
}

void StampPath(std::string& path, int archiveFormat, const std::string& stamp) {
  if (archiveFormat == kDuplicateFiles) {
    AppendPathComponent(path, stamp);
  } else {
    InsertBeforeExtension(path, stamp);
  }
}

}  // namespace

platform::FILETIME LocalFileTimeOf(std::int64_t time) {
  const platform::FILETIME utc = platform::FileTimeFromTimeT(time);
  platform::FILETIME local{};
  platform::FileTimeToLocalFileTime(&utc, &local);
  return local;
}

void AppendDateStamp(std::string& path, CTaskJob* job, std::int64_t time) {
  const std::string stamp = StampFor(path, time);
  StampPath(path, job != nullptr ? job->m_nArchiveFormat : 0, stamp);
  // Reuses the stamp made for `path`, blank included, and puts it before the extension even for
  // format 2.
  if (job != nullptr && !job->m_run.finalTarget.empty()) InsertBeforeExtension(job->m_run.finalTarget, stamp);
}

std::int64_t FreeVersionTime(const CTaskJob& job, const std::string& target, std::int64_t start) {
  if (job.m_nVersions <= 0) return start;
  // Bounded: past a minute of taken seconds the run keeps its start.
  for (std::int64_t time = start; time < start + 60; ++time) {
    std::string catalogName = job.m_strTaskName;
    // Without a job the stamp goes in as for an ordinary file and the run's final target stays
    // untouched, so trying names changes nothing.
    AppendDateStamp(catalogName, nullptr, time);
    if (GetPathKind(MakeCatalogFilePath(job.m_strTaskName, catalogName)) != PATH_MISSING) continue;
    std::string stampedTarget = target;
    StampPath(stampedTarget, job.m_nArchiveFormat, StampFor(target, time));
    // With an empty target the catalog's name alone decides.
    if (!target.empty() && GetPathKind(stampedTarget) != PATH_MISSING) continue;
    return time;
  }
  return start;
}

std::string MakeStagingArchivePath(const CTaskJob& job) {
  return JoinPath(job.m_run.workingFolder, GetFileNamePart(job.m_run.finalTarget));
}

}  // namespace harrowg9
