#pragma once
// What the task properties pages show, apart from any window: the program page's and the options
// page's values, their checks, and what each writes into the task.
#include <string>
#include <string_view>

#include "hgmsche/core/sv_task.h"

namespace hgmsche {

// The pages' controls.
enum : int {
  IDC_TASK_BROWSE = 1002,
  IDC_TASK_DESCRIPTION = 1003,
  IDC_TASK_FOLDER = 1005,
  IDC_TASK_FOLDER_PICK = 1007,
  IDC_TASK_HOURS_SPIN = 1008,
  IDC_TASK_WINDOW_STYLE = 1009,
  IDC_TASK_MINUTES_SPIN = 1010,
  IDC_TASK_PARAMETERS = 1011,
  IDC_TASK_STOP = 1038,
  IDC_TASK_COMMAND = 1041,
  IDC_TASK_WAIT = 1043,
  IDC_TASK_HOURS = 1044,
  IDC_TASK_MINUTES = 1045,
  IDC_TASK_CANCEL_SCRIPT = 1047,
  IDC_TASK_DELETE_SCRIPT = 1049,
};

struct ProgramPageForm {
  std::string description;
  std::string command;
  std::string parameters;
  std::string folder;
  int windowStyle = 0;  // 0 Normal, 1 Minimized, 2 Maximized, 3 Hidden
};

struct OptionsPageForm {
  bool wait = false;
  bool endTask = false;
  std::string hours = "0";
  std::string minutes = "0";
  bool cancel = false;
  bool deleteAfterRun = false;
};

// The outcome of a page's check: accepted, or the message shown and the control that takes the
// focus.
struct PageCheck {
  bool accepted = false;
  std::string message;
  int control = 0;
};

ProgramPageForm LoadProgramPage(const CSvTask& task);
// A command is accepted when it names a file that runs here: the program it stands for (the
// main program's and the other mapped names included) is a regular file with execute permission.
PageCheck CheckProgramPage(const ProgramPageForm& form);
// Description and Command without trailing blanks, Parameters, Folder and WindowStyle.
void StoreProgramPage(const ProgramPageForm& form, CSvTask& task);

// "Stop the task if it runs for:" is offered for every command but scripts (".bat" and ".com"
// names, any case), which cannot be timed out here.
bool StopTaskOffered(std::string_view command);
// The options page as it first shows for the task, whose scratch command text is the program
// page's command. For a command that cannot be stopped the box shows cleared, and OK clears
// EndTask; Cancel leaves the task as it was.
OptionsPageForm LoadOptionsPage(const CSvTask& task);
PageCheck CheckOptionsPage(const OptionsPageForm& form);
void StoreOptionsPage(const OptionsPageForm& form, CSvTask& task);

}  // namespace hgmsche
