#pragma once
// The window of a kit burn that someone watches: the burn's logic tells it what to show and asks
// it whether the user wants the burn stopped. A program with windows installs the factory; a
// burn nobody watches, or one in a program without windows, has none.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

// What the window shows of the writer and its disc.
struct KitBurnDiscView {
  std::string deviceName;
  int mediaCode = 0;
  std::string supportedTypes;  // the writer's write capabilities, joined with ", "
  std::int64_t selectedBytes = 0;
  std::int64_t freeBytes = 0;
  std::int64_t capacityBytes = 0;
};

// What goes onto the disc, as the window's folder tree and file list show it.
struct KitBurnTreeFolder {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files{};  // name on the disc, source path
  std::vector<KitBurnTreeFolder> folders{};
};

// What the user may change before a burn.
struct KitBurnChoices {
  std::vector<std::string> writers;  // the kit's writers, by name
  int writer = 0;
  std::string volumeLabel;
  std::string discPath;  // shown only
  int speed = 1;         // 0 high, 1 medium, 2 slow
  int finalize = 0;
  int eject = 0;
  int includeSessions = 1;
};

enum class KitBurnCommand { kBurn, kErase, kReload, kSelectWriter, kClose };

// A button the user pressed, with the choices as they stood.
struct KitBurnAction {
  KitBurnCommand command = KitBurnCommand::kClose;
  KitBurnChoices choices;
};

// What the controls allow while the burn waits for the user.
struct KitBurnControlState {
  bool enabled = false;  // the choices, the lists, Reload and Close
  bool erasable = false;
  bool canBurn = false;
};

class KitBurnWindow {
 public:
  virtual ~KitBurnWindow() = default;
  virtual void ShowDisc(const KitBurnDiscView& disc) = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // While the kit works the window follows its progress, and its Close button asks to stop.
  virtual void SetBusy(bool busy) = 0;
  // What a confirmed stop does; called on the window's thread.
  virtual void SetStopAction(std::function<void()> stop) = 0;
  virtual void ShowChoices(const KitBurnChoices& choices) = 0;
  virtual void ShowTree(const KitBurnTreeFolder& root) = 0;
  virtual void EnableControls(const KitBurnControlState& state) = 0;
  // Waits for the user's next button; closing the window is kClose.
  virtual KitBurnAction NextAction() = 0;
};

using KitBurnWindowFactory = std::function<std::unique_ptr<KitBurnWindow>(platform::HWND owner)>;

void SetKitBurnWindowFactory(KitBurnWindowFactory factory);
// Null without a factory.
std::unique_ptr<KitBurnWindow> OpenKitBurnWindow(platform::HWND owner);

// The names of the selected kit device's write capabilities, joined with ", ".
std::string KitSupportedTypesText();
// The kit's state names, as the status line shows them.
std::string KitStateText(int state);

}  // namespace harrowg9
