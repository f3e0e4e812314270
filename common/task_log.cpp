/*
 * Appends lines to a task's log file and offers to empty the log once it has grown past its limit.
 * The public writers build a complete line and hand it to AppendLine, which opens nothing itself
 * but passes the path and the bytes to the platform's append, so the path and two flags are the
 * state that matters between calls. The size check is separate from writing: lines keep being
 * appended beyond the limit until the owner calls AskToClearWhenFull.
 */
#include "common/task_log.h"

#include <cstdio>

#include "platform/base/file_append.h"
#include "platform/base/files.h"
#include "platform/base/locale.h"
#include "platform/base/string_table.h"
#include "platform/base/times.h"
#include "platform/ui/prompter.h"

using platform::BOOL;
using platform::FALSE;
using platform::TRUE;
using platform::UINT;

namespace {

constexpr UINT kLogFullQuestion = 48216;  // "Log file length has exceeded the maximum limit. ..."
constexpr UINT kProgramCaption = 48315;   // "Harrowgleam"
constexpr std::string_view kLogKeptLine =
    "Log file length has exceeded the maximum limit; the log was kept.";

// The year is cut to two digits and two blanks end the stamp, so 7 March 2026, 09:05:03 gives
// "03/07/26 09:05:03  ".
std::string StampNow() {
  platform::SYSTEMTIME now;
  platform::GetLocalTime(&now);
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%02u/%02u/%02u %02u:%02u:%02u  ", now.wMonth, now.wDay,
                now.wYear % 100, now.wHour, now.wMinute, now.wSecond);
  return stamp;
}

// The locale's date and time now, as the formatted lines end.
std::string LocaleDateTimeNow() {
  platform::SYSTEMTIME now;
  platform::GetLocalTime(&now);
  return platform::FormatDate(now, platform::DATE_SHORTDATE) + ' ' + platform::FormatTime(now, 0) +
         ' ';
}

// Fills the "%s" places of a string-table format in order ("%%" is a '%'); other '%' stay.
std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> texts) {
  // With the texts "a" and "b", "100%% of %s at %s" becomes "100% of a at b". A "%s" beyond the
  // last text is dropped, surplus texts are ignored, and an inserted text is not scanned again, so
  // a '%' inside it stays as it is.
  std::string line;
  auto next = texts.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      line += '%';
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next != texts.end()) line += *next++;
      ++i;
    } else {
      line += format[i];
    }
  }
  return line;
}

}  // namespace

// The kilobytes are widened to 64 bits before the multiplication, because 4194304 KB or more would
// overflow 32 bits. The default of 100000 KB gives 102400000 bytes.
CLog::CLog(std::string_view path, platform::DWORD limitKilobytes, BOOL askWhenFull)
    : m_path(path),
      m_limitBytes(platform::ULONGLONG(limitKilobytes ? limitKilobytes : kDefaultLimitKilobytes) *
                   1024),
      m_askWhenFull(askWhenFull != FALSE) {}

void CLog::AppendLine(std::string_view line) {
  if (m_path.empty()) return;
  // The line end joins the text before the append, so the two can't be separated by another
  // writer's line.
  std::string bytes(line);
  bytes += "\r\n";
  platform::AppendToFile(m_path, bytes);
}

void CLog::WriteText(std::string_view text) {
  if (!text.empty()) AppendLine(text);
}

std::string CLog::WriteStampedLine(std::string_view text) {
  if (text.empty()) return std::string(text);
  // The line is returned whether or not the append succeeded, so a caller can still show it.
  const std::string line = StampNow() + std::string(text);
  AppendLine(line);
  return line;
}

std::string CLog::WriteStampedResource(UINT stringId) {
  return WriteStampedLine(platform::LoadResString(stringId));
}

std::string CLog::WriteFormatted(UINT formatId, std::string_view text) {
  // The temporary date text lives until this whole statement ends, so the view of it stays valid
  // inside FillFormat. Unlike the other writers, this one appends a line even when the text is
  // empty.
  const std::string line =
      FillFormat(platform::LoadResString(formatId), {text, LocaleDateTimeNow()});
  AppendLine(line);
  return line;
}

std::string CLog::WriteFormattedResource(UINT formatId, UINT textId) {
  return WriteFormatted(formatId, platform::LoadResString(textId));
}

BOOL CLog::Clear() {
  if (m_path.empty()) return FALSE;
  // A log of the user's backups is theirs alone, as its appends make it.
  const platform::FileHandle file =
      platform::CreateFile(m_path, platform::GENERIC_READ | platform::GENERIC_WRITE,
                           platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE, platform::CREATE_ALWAYS,
                           platform::FILE_FLAG_OWNER_ONLY);
  // CloseHandle is reached only with a valid handle. CREATE_ALWAYS has already cut the file to
  // zero length by then, or created it when there was none.
  return file != platform::INVALID_FILE_HANDLE && platform::CloseHandle(file);
}

platform::ULONGLONG CLog::CurrentLength() const {
  const platform::FileHandle file = platform::CreateFile(
      m_path, platform::GENERIC_READ, platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE,
      platform::OPEN_EXISTING, 0);
  // A log that can't be opened counts as empty, which can never exceed the limit, so no question
  // is asked about it.
  if (file == platform::INVALID_FILE_HANDLE) return 0;
  platform::LONGLONG size = 0;
  if (!platform::GetFileSizeEx(file, &size)) size = 0;
  platform::CloseHandle(file);
  return static_cast<platform::ULONGLONG>(size);
}

void CLog::AskToClearWhenFull() {
  // A log exactly at the limit is not yet full. This return leaves the flag set, so a later call
  // checks again.
  if (!m_askWhenFull || CurrentLength() <= m_limitBytes) return;
  // Cleared before either outcome, so an answer of No is not followed by the same question at the
  // next call.
  m_askWhenFull = false;
  if (!m_mayAskUser) {
    WriteStampedLine(kLogKeptLine);
    return;
  }
  platform::MessageBoxRequest question;
  question.text = platform::LoadResString(kLogFullQuestion);
  question.caption = platform::LoadResString(kProgramCaption);
  question.type = platform::MB_YESNO;
  question.unattendedAnswer = platform::IDNO;
  if (platform::CurrentPrompter()->MessageBox(question) == platform::IDYES) Clear();
}
