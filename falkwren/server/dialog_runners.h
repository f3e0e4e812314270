#pragma once
// The writer's windows, installed by the part of the server that has them. Without a runner an
// operation that needs a window runs without one where it can (the burn) and otherwise answers
// as if its dialog had been cancelled.
#include <functional>

struct BurnRequest;

namespace falkwren {

struct DialogRunners {
  // Each returns the dialog's end: IDOK 1, IDCANCEL 2, or any other value.
  std::function<int(BurnRequest&)> burn;          // op 1, when the request is not hidden
  std::function<int(BurnRequest&)> erase;         // op 5
  std::function<int(BurnRequest&)> promptWithErase;  // op 6
  std::function<int(BurnRequest&)> deviceInformation;  // op 7
};

void SetDialogRunners(DialogRunners runners);
// The installed runners. The first call made while the process runs the window front end runs
// the loader (which loads the window library, and it installs its runners) beforehand.
const DialogRunners& CurrentDialogRunners();
void SetDialogRunnersLoader(std::function<void()> loader);

}  // namespace falkwren
