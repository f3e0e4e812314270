#pragma once
// Start-up's splash screen, for the program's main (which includes no wx header): our picture,
// centred on the screen, its text in the lower left.
#include <memory>
#include <string>

#include "harrowg9/shell/splash_screen.h"

namespace harrowg9 {

std::unique_ptr<SplashScreen> ShowStartupSplash(const std::string& text);

}  // namespace harrowg9
