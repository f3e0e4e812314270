#pragma once
// The restore wizard's builders: the record, the pages in their order for the way the wizard was
// started, the sheet ("Restore Wizard"), the run, and the clean-up. A system-state wizard ends
// with the restore started here; every other restore is started by the status page.
#include <memory>
#include <string>
#include <vector>

#include "controls/my_sheet.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/tasks/task_script_info.h"
#include "harrowg9/wizards/restore_status_wizard_page.h"

namespace harrowg9 {

// How the wizard was started.
enum class RestoreStart { kTask, kCatalog, kArchiveFile };

// The template ids of the pages, in order: start 30370, code 30371, files 30316, location 30317,
// overwrite 30383, status 30377. Empty: no wizard (an unencrypted system-state catalog).
std::vector<platform::UINT> RestorePageSequence(RestoreStart start, int sourceKind, bool encrypted);

class RestoreWizard {
 public:
  // On a task or one of its catalogs (`catalog` null on the task itself).
  RestoreWizard(RestoreWizardContext context, std::unique_ptr<TaskScriptInfo> info, const std::string& scriptPath,
                const std::string& taskName, std::shared_ptr<CCatalogItem> catalog);
  // On an archive file whose listing the caller opened.
  RestoreWizard(RestoreWizardContext context, std::shared_ptr<ArchiveListing> listing, const std::string& archivePath,
                int format);
  ~RestoreWizard();
  RestoreWizard(const RestoreWizard&) = delete;
  RestoreWizard& operator=(const RestoreWizard&) = delete;

  ExtractWizardData& Data() { return data_; }
  CMySheet& Sheet() { return sheet_; }
  // The page of a template id; null when the sequence has none.
  CMyPage* Page(platform::UINT templateId) const;

  // Runs the sheet; a finished system-state wizard then starts its restore. The sheet's result.
  int Run();
  // Without pages (an unencrypted system-state catalog): the restore starts at once.
  bool NeedsSheet() const { return !pages_.empty(); }
  // The system-state restore of the chosen catalog: 1 started.
  int StartSystemStateRestore();

 private:
  void AddPages(RestoreStart start);

  RestoreWizardContext context_;
  std::unique_ptr<TaskScriptInfo> info_;
  ExtractWizardData data_;
  CMySheet sheet_;
  std::vector<std::unique_ptr<CMyPage>> pages_;
};

// What the task tree's restore commands run: the wizard on a task (catalog null) or catalog, and
// on an archive file.
void RunRestoreWizardOnTree(RestoreWizardContext context, std::unique_ptr<TaskScriptInfo> info,
                            const std::string& scriptPath, const std::string& taskName,
                            std::shared_ptr<CCatalogItem> catalog);
void RunRestoreWizardOnArchive(RestoreWizardContext context, std::shared_ptr<ArchiveListing> listing,
                               const std::string& archivePath, int format);

}  // namespace harrowg9
