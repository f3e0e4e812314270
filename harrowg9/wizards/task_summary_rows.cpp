/*
 * Builds the text rows that show a task's settings. FillTaskSummaryList reads the job and its
 * option pages without changing them, walks the settings in a fixed order and passes each text to
 * a Rows collector, which splits it into name and value. Many texts are string resources, picked
 * by a flag or by an id computed from a setting. A value outside the handled range falls to a
 * default text or leaves its row out, so the number of rows varies with the job.
 */
#include "harrowg9/wizards/task_summary_rows.h"

#include <ctime>

#include "common/quoted_texts.h"
#include "common/resource_strings.h"
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_cd.h"
#include "harrowg9/dialogs/config_compress_filter_page.h"
#include "harrowg9/dialogs/config_compress_page.h"
#include "harrowg9/dialogs/config_date_filter_page.h"
#include "harrowg9/dialogs/config_folder_page.h"
#include "harrowg9/dialogs/config_overwrite_page.h"
#include "harrowg9/dialogs/config_removable_media.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/path_macro_expansion.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/wizards/task_destination_text.h"
#include "platform/base/display_path.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kYes = 47983;
constexpr platform::UINT kNo = 47984;

std::string YesNo(int flag) { return LoadResString(flag ? kYes : kNo); }

std::string PickText(int flag, platform::UINT yes, platform::UINT no) { return LoadResString(flag ? yes : no); }

class Rows {
 public:
  // Splits at the first colon alone, so a path keeps its own: "Task: C:\a" gives the name "Task"
  // and the value " C:\a". A text without a colon becomes a name with an empty value.
  void Add(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
      rows_.push_back({text, ""});
    } else {
      rows_.push_back({text.substr(0, colon), text.substr(colon + 1)});
    }
  }
  void Add(platform::UINT id) { Add(LoadResString(id)); }
  // Moves the collected rows out, so it belongs at the very end of the filling.
  std::vector<TaskSummaryRow> Take() { return std::move(rows_); }

 private:
  std::vector<TaskSummaryRow> rows_;
};

// std::tm counts months from 0 and years from 1900, so 3, 5, 2024 is stored as tm_mon 2, tm_mday
// 5, tm_year 124. The %x form follows the C locale in force.
std::string ShortDate(int month, int day, int year) {
  std::tm date{};
  date.tm_mday = day;
  date.tm_mon = month - 1;
  date.tm_year = year - 1900;
  char text[64] = {};
  std::strftime(text, sizeof text, "%x", &date);
  return text;
}

void AddDiscRows(Rows& rows, const CTaskJob& job) {
  const CConfigCD& disc = *job.m_pCD;
  rows.Add(PickText(disc.m_bEraseDisc, 48168, 48382));
  // A negative index has no number to show and gets a fixed text instead.
  if (job.m_nRecorderIndex >= 0) {
    rows.Add(FormatResourceString(48220, static_cast<unsigned>(job.m_nRecorderIndex)));
  } else {
    rows.Add(48517);
  }
  // The speed ids run downwards: speed 0 loads 48244, 1 loads 48243 and 2 loads 48242. Any other
  // speed adds no row.
  if (disc.m_nSpeed >= 0 && disc.m_nSpeed <= 2)
    rows.Add(FormatResourceString(48262, LoadResString(48244 - static_cast<platform::UINT>(disc.m_nSpeed)).c_str()));
  rows.Add(PickText(disc.m_bFinalize, 75, 76));
  rows.Add(PickText(disc.m_bMultiSession, 77, 78));
  rows.Add(PickText(disc.m_bEject, 79, 80));
  rows.Add(PickText(disc.m_bAutoBurn, 81, 87));
  rows.Add(disc.m_nVerify == 1 ? 48265 : disc.m_nVerify == 2 ? 48521 : 48300);
  rows.Add(PickText(disc.m_bDiscMd5 == 1, 48523, 48522));
}

}  // namespace

// Works on the quotes in the source list: the text between the first two is the source shown. A
// list without a quote yields the heading alone.
std::string BuildSourceSummaryText(const CTaskJob& job) {
  std::string text = "Back up from: ";
  const std::string& sources = job.m_strSources;
  const std::size_t open = sources.find('"');
  if (open == std::string::npos) return text;
  const std::size_t close = sources.find('"', open + 1);
  // With no closing quote, the rest of the list is taken as the source.
  if (close == std::string::npos) return text + SourceForDisplay(sources.substr(open + 1));
  text += SourceForDisplay(sources.substr(open + 1, close - open - 1));
  // One more quote after the first pair is enough to count as a further source; its text is not
  // looked at.
  if (sources.find('"', close + 1) != std::string::npos) text += " and more";
  return text;
}

std::vector<TaskSummaryRow> FillTaskSummaryList(const TaskDestinationText& destination, const CTaskJob& job) {
  Rows rows;
  const bool systemState = job.m_nSourceKind == kSourceKindSystemState;
  const CConfigAdvancedPage& advanced = *job.m_pAdvanced;
  rows.Add("Task name: " + GetTaskNameFromPath(job.m_strScriptPath));
  rows.Add(BuildSourceSummaryText(job));
  // At most one target row is written, and the order decides: disc before removable media before
  // the remote kind. A remote kind outside 0 to 2 adds none.
  if (job.m_bDiscTarget) {
    rows.Add(48002);
  } else if (job.m_bRemovableTarget) {
    rows.Add(48115);
  } else if (job.m_nRemoteKind >= 0 && job.m_nRemoteKind <= 2) {
    rows.Add(job.m_nRemoteKind == 0 ? 48003 : job.m_nRemoteKind == 1 ? 48324 : 48325);
  }
  // A system-state job takes the text of format 1 whatever its own format says; otherwise 0 gives
  // 48005 and anything but 0 or 1 gives 48007.
  const platform::UINT format = systemState || job.m_nArchiveFormat == 1 ? 48006
                                : job.m_nArchiveFormat == 0              ? 48005
                                                                         : 48007;
  rows.Add(FormatResourceString(format, platform::ToDisplayPath(destination.Text()).c_str()));
  if (job.m_bDiscTarget || job.m_bRemovableTarget) {
    if (job.m_bLocateByVolumeLabel) {
      rows.Add(48502);
      // The label carries the number after the last volume, padded to three digits: label "HGM"
      // with last volume 4 reads "HGM 005".
      const std::string label = FormatText("%s %03u", job.m_strVolumeLabel.c_str(), job.m_nLastVolume + 1);
      rows.Add(FormatResourceString(48504, label.c_str()));
    } else {
      rows.Add(48503);
    }
  }
  if (!systemState) rows.Add(PickText(job.m_bIncludeSubfolders, 65152, 33));
  static constexpr platform::UINT kBackupTypes[] = {65162, 65160, 48188, 48414, 47995};
  // The range check keeps the index inside the five-entry table; a type outside it leaves out the
  // row, and the versions text with it.
  if (job.m_nBackupType >= 0 && job.m_nBackupType <= 4) {
    std::string type = LoadResString(kBackupTypes[job.m_nBackupType]);
    if (job.m_nVersions) type += LoadResString(65161);
    rows.Add(type);
  }
  rows.Add(FormatResourceString(48171, YesNo(job.m_bScheduleOn).c_str()));
  if (job.m_bScheduleOn) {
    rows.Add(FormatResourceString(48180, YesNo(job.m_bPromptBeforeRun).c_str()));
    rows.Add(FormatResourceString(48213, YesNo(job.m_bEmailNotification).c_str()));
    // The flag is negated: the row says yes when the task does not run in the user's session.
    rows.Add(FormatResourceString(204, YesNo(!job.m_bRunInUserSession).c_str()));
  }
  rows.Add(PickText(advanced.m_bResetArchiveBit, 48018, 48114));
  rows.Add(FormatResourceString(48175, YesNo(advanced.m_bSilent).c_str()));
  if (advanced.m_bNotify) {
    rows.Add(FormatResourceString(48174, std::to_string(advanced.m_nNotifyDays).c_str()));
  } else {
    rows.Add(48233);
  }
  rows.Add(FormatResourceString(48172, YesNo(advanced.m_bTrayMenu).c_str()));
  rows.Add(PickText(job.m_bEncrypt, 65340, 65410));
  if (job.m_nArchiveFormat != 2 && !systemState) {
    rows.Add(FormatText("%s %lu", LoadResString(65159).c_str(),
                        static_cast<unsigned long>(job.m_pCompress->m_nCompressionLevel)));
    rows.Add(PickText(job.m_pCompress->m_nTempFileMode != 0, 13, 34));
  }
  if (!systemState) {
    rows.Add(PickText(advanced.m_bMoveFiles, 65156, 48480));
    rows.Add(PickText(advanced.m_bOpenFileBackup, 48310, 48378));
    const int folders = job.m_pFolder->m_nFolderNames;
    rows.Add(folders == 1 ? 65153 : folders == 2 ? 65154 : 40);
    rows.Add(PickText(job.m_pFolder->m_bIncludeEmptyFolders, 48192, 48235));
  }
  // The overwrite choice is shown just for format 2 without a disc or remote target. Its ids are
  // consecutive, so choice 2 loads 48196; reordering those strings would show the wrong text.
  if (!systemState && job.m_nArchiveFormat == 2 && !job.m_bDiscTarget && !job.m_nRemoteKind) {
    const int overwrite = job.m_pOverwrite->m_nTargetFolder;
    if (overwrite >= 0 && overwrite <= 3) rows.Add(48194 + static_cast<platform::UINT>(overwrite));
  }
  if (!systemState) {
    const CConfigCompressFilterPage& filter = *job.m_pCompressFilter;
    if (filter.m_nFilterMode == 0) {
      rows.Add(48484);
    } else {
      // Mode 1 shows the exclusions, mode 2 the inclusions and mode 3 both. An empty list is
      // skipped, so mode 3 with both lists empty adds no filter row at all.
      if ((filter.m_nFilterMode == 1 || filter.m_nFilterMode == 3) && !filter.m_strExclude.empty())
        rows.Add(FormatResourceString(65163, QuotedPathsForDisplay(filter.m_strExclude).c_str()));
      if ((filter.m_nFilterMode == 2 || filter.m_nFilterMode == 3) && !filter.m_strInclude.empty())
        rows.Add(FormatResourceString(65164, QuotedPathsForDisplay(filter.m_strInclude).c_str()));
    }
  }
  // Backup types 1 to 3 get no date filter row, whatever the date page holds.
  if (!systemState && (job.m_nBackupType < 1 || job.m_nBackupType > 3)) {
    const CConfigDateFilterPage& date = *job.m_pDateFilter;
    if (date.m_bDateFilter) {
      rows.Add(FormatResourceString(65158, ShortDate(date.m_nAfterMonth, date.m_nAfterDay, date.m_nAfterYear).c_str()));
    } else {
      rows.Add(48483);
    }
  }
  // Disc rows are written for a system-state job as well, unlike the removable media row below.
  if (job.m_bDiscTarget) AddDiscRows(rows, job);
  if (!systemState && job.m_bRemovableTarget) {
    const int prepare = job.m_pRemovableMedia->m_nMediaPrepare;
    if (prepare >= 0 && prepare <= 2) rows.Add(48293 + static_cast<platform::UINT>(prepare));
  }
  rows.Add(FormatResourceString(65501, platform::ToDisplayPath(job.m_strScriptPath).c_str()));
  if (!job.m_strComment.empty()) rows.Add(FormatResourceString(65341, job.m_strComment.c_str()));
  return rows.Take();
}

}  // namespace harrowg9
