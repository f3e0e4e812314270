#include "falkwren/server/dialog_runners.h"

namespace falkwren {

namespace {

DialogRunners& Runners() {
  static DialogRunners runners;
  return runners;
}

}  // namespace

void SetDialogRunners(DialogRunners runners) { Runners() = std::move(runners); }

const DialogRunners& CurrentDialogRunners() { return Runners(); }

}  // namespace falkwren
