#pragma once
// The window of a kit burn that someone watches: the burn's logic tells it what to show and asks
// it whether the user wants the burn stopped. A program with windows installs the factory; a
// burn nobody watches, or one in a program without windows, has none.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

class KitBurnWindow {
 public:
  virtual ~KitBurnWindow() = default;
  virtual void ShowDisc(const KitBurnDiscView& disc) = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // While the kit works the window follows its progress, and its Close button asks to stop.
  virtual void SetBusy(bool busy) = 0;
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
