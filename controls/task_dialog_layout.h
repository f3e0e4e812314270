#pragma once
// The designed task dialog's texts and layout, without a window: every text resolved, measured
// through a measurer, and each control's rectangle in pixels from the top left of the client
// area. The window (controls/gui/task_dialog_window.h) creates its controls from this.
#include <array>
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/ui/task_dialog.h"

namespace harrowg9 {

enum class TaskDialogFont { Message, Large };

// DrawText's DT_CALCRECT in a box `width` wide: the size the text needs.
class TaskDialogTextMeasurer {
 public:
  virtual ~TaskDialogTextMeasurer() = default;
  virtual platform::SIZE Measure(const std::string& text, TaskDialogFont font, platform::UINT format, int width) = 0;
};

// The common buttons in the order they stand.
struct TaskDialogCommonButton {
  std::string text;
  platform::DWORD flag = 0;
  int id = 0;
};
using TaskDialogCommonButtons = std::array<TaskDialogCommonButton, 6>;
// "OK", "&Yes", "&No", "&Retry", "Cancel", "&Close", each replaced by string 11000 + its index
// when the string table holds one.
TaskDialogCommonButtons LoadButtonTexts();

// Every text the dialog shows; the shown forms have their link tags removed with hyperlinks on.
struct CXTaskDialogTexts {
  std::string windowTitle;
  std::string mainInstruction;
  std::string content, contentShown;
  std::string expandedInformation, expandedShown;
  std::string expandedControlText;   // "Hide &details <<" when none is given
  std::string collapsedControlText;  // "See &details >>" when none is given
  std::string verificationText;
  std::string footer, footerShown;
};

// Deletes every "</A>", then cuts each "<A HREF=" through the next ">" (upper case only).
std::string StripLinks(const std::string& text);
// programName: the title when the request has none.
CXTaskDialogTexts ResolveText(const platform::TaskDialogRequest& request, const std::string& programName);

enum class TaskDialogItemKind {
  PushButton = 1,
  Static = 3,
  CheckBox = 4,
  ProgressBar = 5,
  LinkText = 6,
  RadioButton = 7,
};

enum class TaskDialogRole {
  MainIcon,
  MainInstruction,
  Content,
  ExpandedInformation,
  ProgressBar,
  RadioButton,
  CommandLink,
  Button,  // a custom or common push button
  Expander,
  Verification,
  FooterIcon,
  Footer,
};

struct CXTaskDialogItem {
  TaskDialogItemKind kind = TaskDialogItemKind::Static;
  TaskDialogRole role = TaskDialogRole::Content;
  int id = -1;
  platform::RECT rect;  // pixels in the client area
  std::string text;
  bool hidden = false;
  bool group = false;  // starts a group of its own (radio groups, each push button of the row)
};

struct TaskDialogMetrics {
  int monitorWidth = 1024;  // the owner's monitor
  bool mainIcon = false;
  bool footerIcon = false;
};

struct CXTaskDialogLayout {
  std::vector<CXTaskDialogItem> items;  // in tab order
  std::array<int, 3> separators{-1, -1, -1};
  int clientWidth = 0;
  int clientHeight = 0;
  int defaultButton = -1;  // id, -1 when none
  bool expanded = false;
  // The ids handed to controls that have no id of their own.
  int mainIconId = -1, mainInstructionId = -1, contentId = -1, expandedInformationId = -1, progressBarId = -1,
      expanderId = -1, verificationId = -1, footerIconId = -1, footerId = -1;

  const CXTaskDialogItem* Find(int id) const;
  const CXTaskDialogItem* FindRole(TaskDialogRole role) const;
};

struct TaskDialogButtonSize {
  int width = 0, height = 0;  // one push button
  int expanderWidth = 0;
  int rowWidth = 0;  // every push button with 8 between
  int count = 0;
};

TaskDialogButtonSize MeasureButtons(const platform::TaskDialogRequest& request, const CXTaskDialogTexts& texts,
                                    const TaskDialogCommonButtons& common, TaskDialogTextMeasurer& measurer);
// A command link's height in a box `textWidth` wide: the first line in the large font, 25, and
// the rest below it; a single line is 20 higher than its text.
int MeasureCommandLink(const std::string& text, int textWidth, TaskDialogTextMeasurer& measurer);

// Texts are measured without limit: a long text makes the dialog higher, never cut.
CXTaskDialogLayout Layout(const platform::TaskDialogRequest& request, const CXTaskDialogTexts& texts,
                          const TaskDialogCommonButtons& common, bool expanded, const TaskDialogMetrics& metrics,
                          TaskDialogTextMeasurer& measurer);

}  // namespace harrowg9
