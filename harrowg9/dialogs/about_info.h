#pragma once
// The About dialog's version line and the address its link opens.
#include <string>

namespace harrowg9 {

// "Harrowgleam Version <version> (Build <build>)" from the program's version and build texts.
std::string AboutVersionLine();
std::string MakerWebAddress();

}  // namespace harrowg9
