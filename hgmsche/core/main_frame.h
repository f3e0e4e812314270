#pragma once
// The scheduler's frame without a window: a message target on the UI thread that owns the
// window class other programs look for ("HGMScheduler9", "HGMScheduler9S" in system mode), so
// WM_COPYDATA requests of the main program and the uninstaller reach it here.
#include <functional>
#include <memory>
#include <string_view>

#include "hgmsche/core/sv_doc.h"
#include "platform/kernel/endpoint.h"
#include "platform/kernel/window_endpoint.h"
#include "platform/kernel/window_target.h"

namespace hgmsche {

inline constexpr std::string_view kUserSchedulerClass = "HGMScheduler9";
inline constexpr std::string_view kSystemSchedulerClass = "HGMScheduler9S";

std::string_view SchedulerWindowClass(bool systemMode);

// Answers a WM_COPYDATA request: (sender, record) -> the result the sender gets.
using CopyDataRequestHandler = std::function<platform::LRESULT(platform::WPARAM, const platform::COPYDATASTRUCT&)>;

class CMainFrame : public platform::MessageTarget {
 public:
  explicit CMainFrame(CSvDoc& document) : document_(document) {}
  ~CMainFrame() override;

  // Takes the mode's window class. False (with the last error of the endpoint) when another
  // scheduler of that mode holds it: this one is then a second instance.
  bool OpenClassEndpoint(bool systemMode);

  // Without a handler a request answers 0.
  void SetCopyDataRequestHandler(CopyDataRequestHandler handler) { copyDataHandler_ = std::move(handler); }

  // Opens the running mode's schedule file as the document; true when it was loaded.
  bool OpenScheduleAtStart();

 protected:
  // WM_CLOSE saves a modified document and ends the program's loop.
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  CSvDoc& document_;
  CopyDataRequestHandler copyDataHandler_;
  std::unique_ptr<platform::WindowEndpoint> endpoint_;
};

}  // namespace hgmsche
