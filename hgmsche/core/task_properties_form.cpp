/*
 * Moves a task's values between CSvTask and the two property pages, in a load, check and store
 * cycle for each page. Check gives either acceptance or a message with the control to focus. Store
 * does no checking of its own, so it belongs after an accepted Check of the same form. The task's
 * secondText links the pages: its extension decides whether the stop option can show as set.
 */
#include "hgmsche/core/task_properties_form.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "common/resource_strings.h"
#include "hgmsche/core/dialog_number.h"
#include "platform/base/path_map.h"
#include "platform/process/program_map.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kNoDurationText = 38003;
constexpr platform::UINT kNoTaskDescriptionText = 38004;
constexpr platform::UINT kBadCommandText = 38005;
constexpr platform::UINT kNotExecutableText = 38006;

// Cuts only spaces, not tabs; a text of nothing but spaces becomes empty.
std::string WithoutTrailingBlanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string LowerExtension(std::string_view command) {
  const std::size_t slash = command.find_last_of("\\/");
  const std::size_t dot = command.find_last_of('.');
  // A dot before the last slash belongs to a folder: C:\v1.2\tool has no extension, while
  // C:\My.Dir\Run.BAT gives .bat.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string extension(command.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool RegularFile(const std::string& path) {
  struct stat status{};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

PageCheck Refused(platform::UINT text, int control) { return {false, LoadResString(text), control}; }

}  // namespace

// A window style outside 0 to 3, such as 7, shows as 0, and storing the page unchanged then writes
// 0 to the task.
ProgramPageForm LoadProgramPage(const CSvTask& task) {
  return {task.description, task.command, task.parameters, task.folder,
          task.windowStyle >= 0 && task.windowStyle <= 3 ? task.windowStyle : 0};
}

PageCheck CheckProgramPage(const ProgramPageForm& form) {
  const std::string description = WithoutTrailingBlanks(form.description);
  const std::string command = WithoutTrailingBlanks(form.command);
  if (description.empty()) return Refused(kNoTaskDescriptionText, IDC_TASK_DESCRIPTION);
  if (command.empty()) return Refused(kBadCommandText, IDC_TASK_COMMAND);
  // A program that runs resolves; a file that is there but cannot run does not.
  const std::string program = platform::ResolveProgram(command);
  if (program.empty() || !RegularFile(program)) {
    // The text is tried both as typed and as a mapped path, only to choose the message: a file
    // that exists gets the not-executable text, anything else the bad-command text.
    const bool there = RegularFile(command) || RegularFile(platform::ToPosixPath(command));
    return Refused(there ? kNotExecutableText : kBadCommandText, IDC_TASK_COMMAND);
  }
  if (::access(program.c_str(), X_OK) != 0) return Refused(kNotExecutableText, IDC_TASK_COMMAND);
  const std::pair<const std::string*, int> texts[] = {{&description, IDC_TASK_DESCRIPTION},
                                                      {&command, IDC_TASK_COMMAND},
                                                      {&form.parameters, IDC_TASK_PARAMETERS},
                                                      {&form.folder, IDC_TASK_FOLDER}};
  // Lengths are measured on the trimmed description and command, as those are what get stored; the
  // first text over the limit takes the focus.
  for (const auto& [text, control] : texts)
    if (text->size() > kFieldTextLimit) return {false, TextTooLongMessage(), control};
  return {true, {}, 0};
}

void StoreProgramPage(const ProgramPageForm& form, CSvTask& task) {
  task.description = WithoutTrailingBlanks(form.description);
  task.command = WithoutTrailingBlanks(form.command);
  task.parameters = form.parameters;
  task.folder = form.folder;
  task.windowStyle = form.windowStyle;
}

bool StopTaskOffered(std::string_view command) {
  const std::string extension = LowerExtension(WithoutTrailingBlanks(std::string(command)));
  return extension != ".bat" && extension != ".com";
}

OptionsPageForm LoadOptionsPage(const CSvTask& task) {
  // Stored numbers are shown unclamped: 75 minutes appears as 75, and CheckOptionsPage refuses it
  // until it is changed.
  return {task.wait != 0, task.endTask != 0 && StopTaskOffered(task.secondText), std::to_string(task.endTaskHrs), std::to_string(task.endTaskMins),
          task.cancel != 0, task.deleteAfterRun != 0};
}

PageCheck CheckOptionsPage(const OptionsPageForm& form) {
  for (const auto& [text, high, control] : {std::tuple{&form.hours, 999, IDC_TASK_HOURS},
                                            std::tuple{&form.minutes, 59, IDC_TASK_MINUTES}}) {
    const NumberCheck check = CheckDialogNumber(*text, 0, high);
    if (!check.value) return {false, check.message, control};
  }
  // Both numbers passed the loop, so their values can be read. 0:00 is refused only with the stop
  // option set; 0:30 passes.
  if (form.endTask && *CheckDialogNumber(form.hours, 0, 999).value == 0 &&
      *CheckDialogNumber(form.minutes, 0, 59).value == 0)
    return Refused(kNoDurationText, IDC_TASK_HOURS);
  return {true, {}, 0};
}

void StoreOptionsPage(const OptionsPageForm& form, CSvTask& task) {
  task.wait = form.wait;
  task.endTask = form.endTask;
  // Reading the value without a test relies on CheckOptionsPage having accepted these texts with
  // the same ranges.
  task.endTaskHrs = *CheckDialogNumber(form.hours, 0, 999).value;
  task.endTaskMins = *CheckDialogNumber(form.minutes, 0, 59).value;
  task.cancel = form.cancel;
  task.deleteAfterRun = form.deleteAfterRun;
}

}  // namespace hgmsche
