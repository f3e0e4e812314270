/*
 * Builds the restore wizard and carries it through to its result. Each constructor fills one data
 * record, which the pages then share, and adds the pages that suit the way the wizard was started.
 * Run shows the sheet, or goes straight to the system-state restore when the page sequence came
 * out empty. After a finished sheet it starts a restore itself only for the system-state kind,
 * because a task with that source gets no status page that could do it.
 */
#include "harrowg9/wizards/restore_wizard.h"

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/runner/start_restore_request.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/wizards/restore_code_page.h"
#include "harrowg9/wizards/restore_file_page.h"
#include "harrowg9/wizards/restore_location_page.h"
#include "harrowg9/wizards/restore_overwrite_page.h"
#include "harrowg9/wizards/restore_start_page.h"
#include "harrowg9/wizards/restore_wizard_messages.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kSheetCaption = 48315;
constexpr platform::UINT kWizardCaption = 65531;
constexpr platform::UINT kCatalogNotLoadedText = 4026;
constexpr platform::UINT kWrongCodeText = 516;
constexpr int kSystemStateKind = 8;

}  // namespace

// An encrypted ordinary task gives start, code, files, location, overwrite and status; an
// unencrypted system-state catalog gives an empty list.
std::vector<platform::UINT> RestorePageSequence(RestoreStart start, int sourceKind, bool encrypted) {
  std::vector<platform::UINT> pages;
  if (start == RestoreStart::kTask) pages.push_back(kRestoreStartTemplate);
  // An archive file comes without task info, so AddPages passes encrypted as false for it; the
  // start alone brings in the code page.
  if (encrypted || start == RestoreStart::kArchiveFile) pages.push_back(kRestoreCodeTemplate);
  if (start == RestoreStart::kArchiveFile || sourceKind != kSystemStateKind)
    pages.insert(pages.end(), {kRestoreFilesTemplate, kRestoreLocationTemplate, kRestoreOverwriteTemplate,
                               kRestoreStatusTemplate});
  return pages;
}

// The info must be set, as the body reads it without a test. It reads info_, because the parameter
// has already been moved from.
RestoreWizard::RestoreWizard(RestoreWizardContext context, std::unique_ptr<TaskScriptInfo> info,
                             const std::string& scriptPath, const std::string& taskName,
                             std::shared_ptr<CCatalogItem> catalog)
    : context_(context), info_(std::move(info)), sheet_(kSheetCaption, context.mainWindow) {
  data_.Reset();
  data_.remoteKind = info_->remoteKind;
  data_.removableOrDisc = info_->removableTarget | info_->discTarget;
  data_.taskScript = scriptPath;
  data_.taskName = taskName;
  data_.backupFormat = info_->archiveFormat;
  data_.taskTarget = info_->volumeLabel;
  data_.catalogPath = info_->lastCatalogPath;
  if (info_->sourceKind == kSystemStateKind) data_.restoreKind = kSystemStateKind;
  // A chosen catalog replaces the task's last catalog path and becomes the single session of the
  // record.
  if (catalog) {
    data_.catalogPath = catalog->m_strCatalogPath;
    data_.sessionCount = 1;
    data_.sessionListings = {catalog->m_pArchiveListing};
    // The move comes last, since the lines above still read the catalog; from here on
    // data_.catalogItem tells the two starts apart.
    data_.catalogItem = std::move(catalog);
  }
  AddPages(data_.catalogItem ? RestoreStart::kCatalog : RestoreStart::kTask);
}

// info_ stays null here, which AddPages reads as source kind 0 and no encryption.
RestoreWizard::RestoreWizard(RestoreWizardContext context, std::shared_ptr<ArchiveListing> listing,
                             const std::string& archivePath, int format)
    : context_(context), sheet_(kSheetCaption, context.mainWindow) {
  data_.Reset();
  data_.sessionCount = 1;
  data_.sessionListings = {std::move(listing)};
  data_.backupFormat = format;
  data_.sourceArchive = archivePath;
  AddPages(RestoreStart::kArchiveFile);
}

RestoreWizard::~RestoreWizard() {
  // The pages leave the sheet before it goes.
  pages_.clear();
}

// The status page keeps a reference to data_ and the info pointer; both members are declared
// before pages_ and so outlive the pages.
void RestoreWizard::AddPages(RestoreStart start) {
  sheet_.SetCaption(kWizardCaption);
  sheet_.SetIcon(kProgramIconId);
  const TaskScriptInfo* info = info_.get();
  const int kind = info != nullptr ? info->sourceKind : 0;
  const bool encrypted = info != nullptr && info->codeLength != 0;
  // For an archive file the task item is dropped even if the context names one, so no page is
  // handed a task.
  const platform::HTREEITEM taskItem = start == RestoreStart::kArchiveFile ? 0 : context_.taskItem;
  for (const platform::UINT id : RestorePageSequence(start, kind, encrypted)) {
    std::unique_ptr<CMyPage> page;
    switch (id) {
      case kRestoreStartTemplate:
        page = std::make_unique<CExtractStartPage>(data_, info, context_.tree, taskItem);
        page->SetHeaderTexts(49, 50);
        break;
      case kRestoreCodeTemplate:
        page = std::make_unique<CExtractWizardPage4>(data_, info);
        page->SetHeaderTexts(58, 59);
        break;
      case kRestoreFilesTemplate:
        page = std::make_unique<CExtractWizardPage>(data_);
        page->SetHeaderTexts(51, 52);
        break;
      case kRestoreLocationTemplate:
        page = std::make_unique<CExtractWizardPage2>(data_, info, taskItem);
        page->SetHeaderTexts(53, 55);
        break;
      case kRestoreOverwriteTemplate:
        page = std::make_unique<CExtractWizardPage3>(data_);
        page->SetHeaderTexts(54, 56);
        break;
      // Only the status template arrives here, as the sequence yields no other id. The page gets
      // an altered copy, which leaves context_ as it was.
      default: {
        RestoreWizardContext context = context_;
        context.taskItem = taskItem;
        page = std::make_unique<CExtractWizardPage5>(data_, info, context);
        page->SetHeaderTexts(60, 61);
      }
    }
    // The sheet is given a raw pointer while pages_ owns the page. Moving the unique_ptr does not
    // move the page itself, so the pointer stays good.
    sheet_.AddPage(page.get());
    pages_.push_back(std::move(page));
  }
}

CMyPage* RestoreWizard::Page(platform::UINT templateId) const {
  for (const auto& page : pages_)
    if (page->TemplateId() == templateId) return page.get();
  return nullptr;
}

// Without a catalog or a tree the answer is 0 and nothing is shown; a listing that can't be loaded
// also gives 0, but with a message.
int RestoreWizard::StartSystemStateRestore() {
  if (!data_.catalogItem || !context_.tree) return 0;
  data_.currentListing = data_.catalogItem->m_pArchiveListing;
  ArchiveListing* listing = data_.currentListing.get();
  const bool loaded = listing != nullptr && listing->entryBlock != nullptr;
  // Entries already in memory are used as they are; otherwise they are read from the catalog file.
  // A null listing fails without an attempt to read.
  if (!loaded && (listing == nullptr || !ReadZifEntries(data_.catalogPath, *listing))) {
    if (listing != nullptr) listing->entriesPresent = 0;
    ShowWizardMessage(context_.mainWindow, kCatalogNotLoadedText, platform::MB_ICONERROR);
    return 0;
  }
  // The run takes the backup file from the request; a wizard on a task names it only through the
  // catalog, and without it the run had nothing to put back.
  if (data_.sourceArchive.empty()) data_.sourceArchive = listing->archivePath;
  return StartRestoreRequest(*context_.tree, context_.mainWindow, &data_, data_.catalogItem.get());
}

int RestoreWizard::Run() {
  if (!NeedsSheet()) return StartSystemStateRestore();
  const int result = sheet_.DoModal();
  if (result != ID_WIZFINISH || data_.restoreKind != kSystemStateKind) return result;
  // An empty code is refused even if the stored one is empty too. The sheet has closed by now, so
  // a mismatch only warns and the caller still gets ID_WIZFINISH.
  if (info_ && info_->codeLength != 0 && (data_.decryptionCode.empty() || data_.decryptionCode != info_->code)) {
    ShowWizardMessage(context_.mainWindow, kWrongCodeText, platform::MB_ICONWARNING);
    return result;
  }
  // The caller gets the sheet's result, whether or not this restore starts.
  StartSystemStateRestore();
  return result;
}

void RunRestoreWizardOnTree(RestoreWizardContext context, std::unique_ptr<TaskScriptInfo> info,
                            const std::string& scriptPath, const std::string& taskName,
                            std::shared_ptr<CCatalogItem> catalog) {
  // The wizard is a local, so its record and pages last only until Run has returned.
  RestoreWizard wizard(context, std::move(info), scriptPath, taskName, std::move(catalog));
  wizard.Run();
}

void RunRestoreWizardOnArchive(RestoreWizardContext context, std::shared_ptr<ArchiveListing> listing,
                               const std::string& archivePath, int format) {
  RestoreWizard wizard(context, std::move(listing), archivePath, format);
  wizard.Run();
}

}  // namespace harrowg9
