#include "harrowg9/engine/run_log.h"

#include <string>

#include "common/resource_strings.h"
#include "common/task_log.h"
#include "harrowg9/core/unclosed_run_logs.h"
#include "harrowg9/engine/run_outcome.h"
#include "harrowg9/tasks/run_journal.h"
#include "harrowg9/tasks/task_job.h"
#include "records/history_record.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kBackupCompleted = 48021;
constexpr platform::UINT kBackedUpSuccessfully = 48020;
constexpr platform::UINT kLeftOutLine = 48600;
constexpr platform::UINT kStoredChangedLine = 48620;
constexpr int kCanceled = 9;

// The closing line's text for one of the ZIP engine's codes, else null.
const char* EngineResultText(int code) {
  const zipengine::ResultText* result = zipengine::FindResultText(code, true);
  return result != nullptr ? result->text : nullptr;
}

// Pending lines, the closing line, and the closing line to the window. A stage that ends the
// run after an earlier one already said why (no connection, then the failed upload) adds no
// second closing line: the first names the cause.
template <typename WriteClosingLine>
void CloseRunLog(CTaskJob* job, WriteClosingLine writeClosingLine) {
  if (job == nullptr || !job->m_run.log || job->m_run.logClosed) return;
  job->m_run.logClosed = true;
  if (!ClaimRunLogClosing(job->m_run.log.get())) return;
  for (const std::string& line : job->m_run.pendingLines) LogJobLineColored(*job, line, kRunLogBlack);
  // The closing line keeps its result text; this line keeps the log from reading as a complete
  // success when items were left out.
  if (const unsigned leftOut = LeftOutItemCount(*job)) LogJobLine(*job, FormatResourceString(kLeftOutLine, leftOut));
  if (const unsigned changed = job->m_run.storedChangedCount) {
    LogJobLine(*job, FormatResourceString(kStoredChangedLine, changed));
  }
  const std::string line = writeClosingLine(*job->m_run.log);
  if (line.empty() || job->m_run.logWindow == 0) return;
  ShowRunLogLine(job->m_run.logWindow, line, kRunLogBlack);
}

}  // namespace

void LogRunLineTimed(CLog* log, platform::HWND window, std::string_view text, platform::COLORREF colour) {
  if (log == nullptr) return;
  ShowRunLogLine(window, log->WriteStampedLine(text), colour);
}

void LogJobLineColored(CTaskJob& job, std::string_view text, platform::COLORREF colour) {
  LogAndShow(job.m_run.log.get(), job.m_run.logWindow, text, colour);
}

void LogJobLine(CTaskJob& job, std::string_view text) { LogJobLineColored(job, text, kRunLogRed); }

void LogRunLine(CTaskJob& job, platform::UINT stringId, platform::COLORREF colour) {
  if (!job.m_run.log) return;
  ShowRunLogLine(job.m_run.logWindow, job.m_run.log->WriteStampedResource(stringId), colour);
}

void LogRunErrorLine(CTaskJob& job, platform::UINT stringId) { LogRunLine(job, stringId, kRunLogRed); }

void ReportRunError(int codeOrStringId, CTaskJob* job) {
  CloseRunLog(job, [codeOrStringId](CLog& log) {
    if (codeOrStringId == 0) return log.WriteFormattedResource(kBackupCompleted, kBackedUpSuccessfully);
    if (const char* text = EngineResultText(codeOrStringId)) return log.WriteFormatted(kBackupCompleted, text);
    return log.WriteFormattedResource(kBackupCompleted, static_cast<platform::UINT>(codeOrStringId));
  });
}

void ReportRunFailure(std::string_view text, CTaskJob* job) {
  CloseRunLog(job, [text](CLog& log) { return log.WriteFormatted(kBackupCompleted, text); });
}

void ReportArchiveRunEnd(int historyStatus, CTaskJob* job) {
  if (historyStatus == kHistoryStatusCatalogIncomplete) {
    ReportRunFailure(GetRunStatusText(historyStatus), job);
  } else {
    ReportRunError(0, job);
  }
}

std::unique_ptr<UnclosedRunLog> ListUnclosedRunLog(CTaskJob& job) {
  return std::make_unique<UnclosedRunLog>(job.m_run.log.get(), kBackupCompleted, EngineResultText(kCanceled));
}

}  // namespace harrowg9
