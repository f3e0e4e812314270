/*
 * Holds the process's single wizard context, built on first call.
 */
#include "harrowg9/wizards/task_wizard_context.h"

namespace harrowg9 {

TaskWizardContext& CurrentTaskWizardContext() {
  static TaskWizardContext context;
  return context;
}

}  // namespace harrowg9
