/*
 * Decides which option pages a task gets: first it rules pages out by source, format and target,
 * then it collects the rest in a fixed order. The job goes on owning the pages, so the returned
 * pointers are good only as long as it keeps them.
 */
#include "harrowg9/wizards/task_option_pages.h"

#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_cd.h"
#include "harrowg9/dialogs/config_compress_filter_page.h"
#include "harrowg9/dialogs/config_compress_page.h"
#include "harrowg9/dialogs/config_date_filter_page.h"
#include "harrowg9/dialogs/config_folder_page.h"
#include "harrowg9/dialogs/config_ftp3.h"
#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/dialogs/config_overwrite_page.h"
#include "harrowg9/dialogs/config_removable_media.h"
#include "harrowg9/tasks/task_job.h"

namespace harrowg9 {

namespace {

constexpr int kFormatZip = 0;
constexpr int kFormatBackupFile = 1;
constexpr int kFormatCopies = 2;

}  // namespace

// A new zip task of backup type 0 on a plain local target gets advanced, folder, compress,
// compress filter and date filter; with edit set, the folder page is missing.
std::vector<COptionPage*> TaskOptionPages(CTaskJob& job, bool edit) {
  bool noFolder = edit;
  bool noCompression = false;
  bool noOverwrite = false;
  const bool systemState = job.m_nSourceKind == kSourceKindSystemState;
  // Tested before the format, which therefore has no say for a system-state task.
  if (systemState) {
    job.m_pAdvanced->m_bSystemStateTask = 1;
    noFolder = noCompression = noOverwrite = true;
  } else if (job.m_nArchiveFormat == kFormatCopies) {
    noCompression = true;
    // Plain copies keep the overwrite page only if the target is neither disc, remote nor
    // removable.
    if (job.m_bDiscTarget || job.m_nRemoteKind || job.m_bRemovableTarget) noOverwrite = true;
  } else if (job.m_nArchiveFormat == kFormatZip) {
    noOverwrite = true;
  } else if (job.m_nArchiveFormat == kFormatBackupFile) {
    noFolder = noOverwrite = true;
  }

  std::vector<COptionPage*> pages{job.m_pAdvanced.get()};
  if (!noFolder) pages.push_back(job.m_pFolder.get());
  if (!noCompression) pages.push_back(job.m_pCompress.get());
  if (!systemState) pages.push_back(job.m_pCompressFilter.get());
  if (!systemState && job.m_nBackupType == 0) pages.push_back(job.m_pDateFilter.get());
  if (!noOverwrite) pages.push_back(job.m_pOverwrite.get());
  if (job.m_bDiscTarget) pages.push_back(job.m_pCD.get());
  if (!systemState && job.m_bRemovableTarget) pages.push_back(job.m_pRemovableMedia.get());
  if (job.m_nRemoteKind) {
    pages.push_back(job.m_pFTP3.get());
    pages.push_back(job.m_pFTP4.get());
  }
  // Set even when the compress page was left out, so every job must have one.
  job.m_pCompress->m_bDiscOrRemovableTarget = job.m_bDiscTarget || job.m_bRemovableTarget ? 1 : 0;
  return pages;
}

}  // namespace harrowg9
