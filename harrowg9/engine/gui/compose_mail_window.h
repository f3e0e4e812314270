#pragma once
// The mailer's compose window, registered by the program's main (RegisterComposeMailWindow).
#include <string>
#include <vector>

namespace harrowg9 {

// Shows the compose dialog modally on the main thread; false when it could not be shown.
bool ShowComposeMailWindow(const std::vector<std::string>& posixPaths);

}  // namespace harrowg9
