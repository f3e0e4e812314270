/*
 * Builds the page list for one wizard variant and runs it as a modal sheet. The constructor
 * chooses pages by variant and by the job's source and target, and Add gives each page its header
 * texts and takes ownership of it. Run then lends the pages to a sheet and reduces the sheet's
 * answer to finish or cancel. The choice is made once, at construction, so later changes to the
 * job neither add nor remove pages.
 */
#include "harrowg9/wizards/task_wizard.h"

#include "controls/my_sheet.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/wizards/add_wizard_code.h"
#include "harrowg9/wizards/add_wizard_destination.h"
#include "harrowg9/wizards/add_wizard_format.h"
#include "harrowg9/wizards/add_wizard_sources.h"
#include "harrowg9/wizards/add_wizard_start.h"
#include "harrowg9/wizards/add_wizard_type.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kSheetCaption = 48315;
constexpr UINT kBackupWizardTitle = 48457;
constexpr UINT kScheduleWizardTitle = 48500;

struct HeaderIds {
  UINT title;
  UINT subtitle;
};
constexpr HeaderIds kNewTaskStart{48540, 48445};
constexpr HeaderIds kWelcome{48491, 48492};
constexpr HeaderIds kSources{48453, 48454};
constexpr HeaderIds kFormat{48458, 48459};
constexpr HeaderIds kCode{48449, 48450};
constexpr HeaderIds kBackupType{48447, 48448};
constexpr HeaderIds kDestination{48489, 48490};
constexpr HeaderIds kSchedule{48451, 48452};
constexpr HeaderIds kSummary{48455, 48456};

}  // namespace

int TaskWizardResult(int sheetResult) { return sheetResult == static_cast<int>(ID_WIZFINISH) ? sheetResult : IDCANCEL; }

TaskWizard::TaskWizard(TaskWizardVariant variant, TaskDestinationText& destination, CTaskJob& job, int renameAllowed,
                       const TaskWizardPageMakers& makers)
    : variant_(variant) {
  const bool systemState = job.m_nSourceKind == kSourceKindSystemState;
  const auto addSchedule = [&] { Add(makers.schedule(job), kSchedule.title, kSchedule.subtitle); };
  switch (variant) {
    // A system-state job gets six pages here, other jobs eight, provided both makers return a
    // page.
    case TaskWizardVariant::NewTask:
      Add(std::make_unique<CAddWizardStart>(destination, job, 1, renameAllowed, 0), kNewTaskStart.title,
          kNewTaskStart.subtitle);
      if (!systemState) {
        Add(std::make_unique<CAddWizardPage0>(job), kSources.title, kSources.subtitle);
        Add(std::make_unique<CAddWizardPage00>(job), kFormat.title, kFormat.subtitle);
      }
      Add(std::make_unique<CAddWizardPage2>(job), kCode.title, kCode.subtitle);
      Add(std::make_unique<CAddWizardPage20>(job), kBackupType.title, kBackupType.subtitle);
      Add(std::make_unique<CAddWizardPage200>(destination, job, 0), kDestination.title, kDestination.subtitle);
      addSchedule();
      Add(makers.summary(destination, job, 0, 0), kSummary.title, kSummary.subtitle);
      break;
    case TaskWizardVariant::Edit:
      Add(std::make_unique<CAddWizardStart>(destination, job, 0, 0, 0), kWelcome.title, kWelcome.subtitle);
      if (!systemState) Add(std::make_unique<CAddWizardPage0>(job), kSources.title, kSources.subtitle);
      // Only disc, removable and remote targets bring the destination page into an edit; for other
      // targets the sheet goes from the sources straight to the schedule.
      if (job.m_bDiscTarget || job.m_bRemovableTarget || job.m_nRemoteKind)
        Add(std::make_unique<CAddWizardPage200>(destination, job, 1), kDestination.title, kDestination.subtitle);
      addSchedule();
      Add(makers.summary(destination, job, 1, 0), kSummary.title, kSummary.subtitle);
      break;
    case TaskWizardVariant::ScheduleOnly:
      Add(std::make_unique<CAddWizardStart>(destination, job, 0, 0, 1), kWelcome.title, kWelcome.subtitle);
      addSchedule();
      Add(makers.summary(destination, job, 0, 1), kSummary.title, kSummary.subtitle);
      break;
  }
}

TaskWizard::~TaskWizard() {
  // Pages go in reverse order, as they were built.
  while (!pages_.empty()) pages_.pop_back();
}

void TaskWizard::Add(std::unique_ptr<CMyPage> page, UINT titleId, UINT subtitleId) {
  // A maker may return null to leave its page out; the remaining pages keep their order.
  if (!page) return;
  page->SetHeaderTexts(titleId, subtitleId);
  pages_.push_back(std::move(page));
}

UINT TaskWizard::CaptionId() const {
  return variant_ == TaskWizardVariant::ScheduleOnly ? kScheduleWizardTitle : kBackupWizardTitle;
}

int TaskWizard::Run(HWND parent) {
  CMySheet sheet(kSheetCaption, parent);
  sheet.SetCaption(CaptionId());
  sheet.SetIcon(kProgramIconId);
  // The sheet receives plain pointers while pages_ keeps ownership, so the pages must stay alive
  // until DoModal returns. The sheet is a local and is gone before the wizard's pages are.
  for (const auto& page : pages_) sheet.AddPage(page.get());
  const int result = sheet.DoModal();
  // Any answer other than ID_WIZFINISH, such as -1, comes back as IDCANCEL, so callers have two
  // results to handle.
  return TaskWizardResult(result);
}

}  // namespace harrowg9
