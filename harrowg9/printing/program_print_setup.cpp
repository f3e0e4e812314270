/*
 * Keeps one set of printer settings behind a mutex, hands out copies, and replaces it when the
 * user accepts the set-up prompt.
 */
#include "harrowg9/printing/program_print_setup.h"

#include <mutex>

#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

std::mutex setupLock;
platform::PrintSetupSettings programSetup;

}  // namespace

platform::PrintSetupSettings ProgramPrintSetup() {
  std::lock_guard lock(setupLock);
  return programSetup;
}

void SetProgramPrintSetup(const platform::PrintSetupSettings& settings) {
  std::lock_guard lock(setupLock);
  programSetup = settings;
}

bool RunProgramPrintSetup(platform::HWND owner) {
  platform::PrintSetupRequest request;
  request.owner = owner;
  // The lock is released once the copy is made, so other threads can read the settings while the
  // prompt waits.
  request.settings = ProgramPrintSetup();
  platform::PrintSetupSettings chosen = request.settings;
  if (!platform::CurrentPrompter()->PrintSetup(request, chosen)) return false;
  SetProgramPrintSetup(chosen);
  return true;
}

}  // namespace harrowg9
