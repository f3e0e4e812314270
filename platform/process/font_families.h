#pragma once
// The font families installed on the machine, as fontconfig lists them.
#include <string>
#include <vector>

namespace platform {

// The families of fixed-pitch (monospaced) fonts, sorted, each once; empty when fontconfig's
// lister (fc-list) is missing or lists none.
std::vector<std::string> ListFixedPitchFontFamilies();

}  // namespace platform
