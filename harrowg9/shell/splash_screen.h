#pragma once
// The picture that stands on the screen while start-up loads the catalogs, as start-up sees it:
// it shows a line of text and goes when start-up ends, also when start-up fails.
#include <functional>
#include <memory>
#include <string>

namespace harrowg9 {

class SplashScreen {
 public:
  virtual ~SplashScreen() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual void Hide() = 0;
};

// Shows a splash screen with its first text; null when none can be shown.
using SplashScreenFactory = std::function<std::unique_ptr<SplashScreen>(const std::string& text)>;

}  // namespace harrowg9
