/*
 * Asks the shell for type names and icons, and has it open or print files. Icon names become small
 * numbers through one list shared by all threads under a mutex: IconIndex adds a name on first
 * sight, and SmallIconName turns the number back. Opening and printing try the associated program
 * first and then let the user choose one.
 */
#include "common/shell_open_helpers.h"

#include <mutex>

#include "common/path_helpers.h"
#include "common/picker_helpers.h"
#include "common/preview_classifier.h"
#include "common/resource_strings.h"
#include "platform/process/shell_execute.h"
#include "platform/process/shell_type_info.h"
#include "platform/ui/prompter.h"

namespace {

constexpr platform::UINT kPrintLaunchFailed = 469;

std::mutex iconMutex;
// Index n stands for iconNames[n - 1]. Names are only appended, so an index once handed out keeps
// its meaning.
std::vector<std::string> iconNames;

int IconIndex(const std::string& name) {
  if (name.empty()) return 0;
  std::lock_guard lock(iconMutex);
  for (std::size_t i = 0; i < iconNames.size(); ++i)
    if (iconNames[i] == name) return static_cast<int>(i) + 1;
  iconNames.push_back(name);
  return static_cast<int>(iconNames.size());
}

}  // namespace

std::string GetFileTypeName(const std::string& path) { return platform::GetFileTypeName(path); }

int GetSmallIconIndexByName(const std::string& path) {
  return IconIndex(platform::GetTypeIconNameByName(GetFileNamePart(path)));
}

int GetSmallIconIndex(const std::string& path) { return IconIndex(platform::GetTypeIconName(path)); }

std::string SmallIconName(int index) {
  std::lock_guard lock(iconMutex);
  // The lower bound is tested first, so the cast to an unsigned size never sees a negative index.
  if (index < 1 || static_cast<std::size_t>(index) > iconNames.size()) return {};
  return iconNames[index - 1];
}

platform::BOOL ShellOpenFile(platform::HWND window, const std::string& file, int, const std::vector<std::string>& parameters) {
  return platform::ShellExecute(window, "open", file, parameters);
}

int OpenWithAssociatedProgram(const std::string& file) {
  if (file.empty()) return 0;
  if (platform::ShellExecute(0, "open", file, {}, GetFolderPart(file))) return 1;
  return ShowOpenWithDialog(file) ? 1 : 0;
}

platform::BOOL ShowOpenWithDialog(const std::string& file) { return platform::ShellOpenWith(0, file); }

int PrintFileWithShell(const std::string& file) {
  ClassifyPreviewFile(file);
  if (platform::ShellExecute(0, "print", file, {}, GetFolderPart(file))) return 1;
  std::string program;
  // When no program is selected the launch is not tried, and the message below appears just as
  // after a failed launch.
  if (SelectApplicationFile(program, kSelectProgramToRun) && platform::ShellExecute(0, "print", program, {file}))
    return 1;
  platform::MessageBox(0, LoadResString(kPrintLaunchFailed), LoadResString(kApplicationTitle),
                       platform::MB_OK | platform::MB_ICONERROR);
  return 0;
}
