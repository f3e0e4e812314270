#pragma once
// The task log: the text file a backup run, a catalog command or a set transfer writes for one
// task. No file is held open between lines: each line is appended with one write and the file
// closed again, so the log can be read, copied or deleted while a run goes on, and lines of two
// processes writing the same log never mix. Lines end with CR LF; text is the program's code
// page, without a byte-order mark. A log that cannot be written skips that line silently.
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

class CLog {
 public:
  static constexpr platform::DWORD kDefaultLimitKilobytes = 100000;

  // A limit of 0 means kDefaultLimitKilobytes. Nothing is opened yet.
  CLog(std::string_view path, platform::DWORD limitKilobytes, platform::BOOL askWhenFull);
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;
  virtual ~CLog() = default;

  // Whether AskToClearWhenFull may put its question to the user: only interactive runs whose
  // messages are not suppressed may. Off until the owner says so, so an unattended or
  // service-child run never waits for an answer.
  void SetMayAskUser(bool mayAsk) { m_mayAskUser = mayAsk; }

  void SetPath(std::string_view path) { m_path = std::string(path); }
  const std::string& GetPath() const { return m_path; }
  platform::ULONGLONG GetLimit() const { return m_limitBytes; }

  // The text and CR LF; an empty text writes nothing.
  void WriteText(std::string_view text);
  // "MM/DD/YY HH:MM:SS  " (local time now), the text and CR LF; returns the line without its
  // CR LF, or the text unchanged when it is empty (nothing is written then).
  std::string WriteStampedLine(std::string_view text);
  std::string WriteStampedResource(platform::UINT stringId);
  // The string-table format of `formatId` with its two "%s" filled by the text and the local
  // date and time now; returns the line without its CR LF.
  std::string WriteFormatted(platform::UINT formatId, std::string_view text);
  std::string WriteFormattedResource(platform::UINT formatId, platform::UINT textId);

  // Empties the log file; FALSE without a path or when it cannot be opened.
  platform::BOOL Clear();
  // Once per object, when asking is due and the log is longer than the limit: asks whether to
  // clear it (when the user may be asked) or writes a line saying it was kept.
  void AskToClearWhenFull();

 private:
  void AppendLine(std::string_view line);
  platform::ULONGLONG CurrentLength() const;

  std::string m_path;
  platform::ULONGLONG m_limitBytes;
  bool m_askWhenFull;
  bool m_mayAskUser = false;
};
