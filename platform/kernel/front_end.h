#pragma once
// Which front end a program runs: windows when there is a display, otherwise the headless one
// (models instead of views, the rule-based prompter, log lines for progress). Decided in main,
// before wx is touched, because wx's initialisation fails without a display.

namespace platform {

enum class FrontEnd { Gui, Headless };

// True when DISPLAY or WAYLAND_DISPLAY names a display.
bool DisplayPresent();

// GUI when a display is present and the program does not insist on running headless.
FrontEnd ChooseFrontEnd(bool forceHeadless);

}  // namespace platform
