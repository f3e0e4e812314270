#pragma once
// Where a run's progress is shown: the progress window (gui/progress_dialog.h) when the program
// has windows, one line on the terminal when it has none (headless_progress_display.h). The
// progress object (double_progress.h) keeps the run's figures itself and tells its display what
// to show, in call order; no call waits for the display.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

// One line of the detail list: its "Type" text and icon (0-5, in the order of the list's
// icons), the three other columns, and its colour (0 black, 1 red, 2 blue).
struct ProgressDetailLine {
  std::string type;
  int icon = 0;
  std::string site;
  std::string code;
  std::string message;
  int colour = 0;
};

inline constexpr int kDetailColumns = 4;
inline constexpr int kDetailColumnOrderSlots = 8;

// The detail list's column widths and order, as the profile keeps them.
struct DetailColumnLayout {
  std::array<int, kDetailColumns> widths{100, 100, 100, 400};
  std::array<int, kDetailColumnOrderSlots> order{0, 1, 2, 3, 4, 5, 6, 7};
};

// "Status"/"status tab", "status tab %u" and "status array %u"; the defaults above when not stored.
DetailColumnLayout ReadDetailColumnLayout();

class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;

  // The handle the progress messages (UM_RUN_LOG_LINE, UM_SET_TOTAL_FILES, UM_SET_FILE_PROGRESS)
  // arrive on; message boxes of the run are owned by it.
  virtual platform::HWND Handle() const = 0;

  virtual void SetStatusText(const std::string& text) = 0;
  // The item the run is at (a file it scans, names or stores), many times a second: a display
  // that keeps lines shows it only in place, never as lines of its own.
  virtual void SetItemText(const std::string& text) { SetStatusText(text); }
  // A line of the run's log (its start, warnings, its result): a display that keeps lines keeps
  // each one.
  virtual void AddRunLogLine(const std::string& text) { SetStatusText(text); }
  virtual void SetCaption(const std::string& text) = 0;
  // The small icon of the window's title bar, by icon resource id.
  virtual void SetSmallIcon(platform::UINT iconId) = 0;
  virtual void SetCounterText(const std::string& text) = 0;
  // Bars run 0..100; each has its percent text beside it.
  virtual void SetFileBar(int position) = 0;
  virtual void SetFilePercentText(const std::string& text) = 0;
  virtual void SetTotalBar(int position) = 0;
  virtual void SetTotalPercentText(const std::string& text) = 0;
  // The file bar with its percent text and its group.
  virtual void EnableFileBar(bool enabled) = 0;
  // Both bars alone (a cancelled run greys them).
  virtual void EnableBars(bool enabled) = 0;
  virtual void EnableCancel(bool enabled) = 0;
  // The busy indicator in place of the total bar, and of the file bar too when `coverFileBar`.
  virtual void ShowBusyIndicator(bool coverFileBar) = 0;
  virtual void HideBusyIndicator(bool uncoverFileBar) = 0;
  // Grows the window by the detail list, or shrinks it back (the list keeps its columns as the
  // user left them).
  virtual void ExpandDetails() = 0;
  virtual void CollapseDetails() = 0;
  // Appends a line; `separate`: two empty lines first when the list is not empty.
  virtual void AddDetailLine(const ProgressDetailLine& line, bool separate) = 0;
  virtual void Show(bool visible) = 0;
  virtual void BringToForeground() = 0;
  // Whether the counter, the bars and their percent texts are shown anywhere: a display that
  // shows none of them is spared making their texts for every file.
  virtual bool ShowsFigures() const { return true; }
};

// A display that shows nothing: the base of displays that show only part of a run's progress
// (the terminal line, test recorders), which override what they show.
class SilentProgressDisplay : public ProgressDisplay {
 public:
  platform::HWND Handle() const override { return 0; }
  void SetStatusText(const std::string&) override {}
  void SetCaption(const std::string&) override {}
  void SetSmallIcon(platform::UINT) override {}
  void SetCounterText(const std::string&) override {}
  void SetFileBar(int) override {}
  void SetFilePercentText(const std::string&) override {}
  void SetTotalBar(int) override {}
  void SetTotalPercentText(const std::string&) override {}
  void EnableFileBar(bool) override {}
  void EnableBars(bool) override {}
  void EnableCancel(bool) override {}
  void ShowBusyIndicator(bool) override {}
  void HideBusyIndicator(bool) override {}
  void ExpandDetails() override {}
  void CollapseDetails() override {}
  void AddDetailLine(const ProgressDetailLine&, bool) override {}
  void Show(bool) override {}
  void BringToForeground() override {}
};

// What the display needs to know when it is made.
struct ProgressDisplaySetup {
  DetailColumnLayout columns;
  bool fileBarDisabled = false;
  // Where the handle's messages go (the progress object's window procedure).
  std::function<platform::LRESULT(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam)> messages;
  // The Cancel button, the Esc key and closing the window.
  std::function<void()> cancel;
  // The "Details" button.
  std::function<void()> details;
};

// Makes a display, hidden; null when none can be made.
using ProgressDisplayFactory = std::function<std::unique_ptr<ProgressDisplay>(const ProgressDisplaySetup& setup)>;

// The factory progress objects use from now on; without one, the terminal line.
void SetProgressDisplayFactory(ProgressDisplayFactory factory);
std::unique_ptr<ProgressDisplay> MakeProgressDisplay(const ProgressDisplaySetup& setup);

}  // namespace harrowg9
